#pragma once
// The resource editor's view (form 8201): a header (8501) above the list of
// profiles (8500) with popup menu 8211.
#include "CAdmResEditListCtrl.h"

#include <CAdmFormView.h>

class QLabel;

class CAdmResEditView : public CAdmFormView {
public:
  enum : UINT { IDD = 8201, kPopupMenu = 8211 };
  enum : int { IDC_LIST = 8500, IDC_HEADER = 8501 };
  explicit CAdmResEditView(QWidget* parent = nullptr);
  KvlListCtrl* GetMainControl() override { return m_list; }
  QWidget* GetHeaderControl() override;
  void OnInitialUpdate() override;
  CAdmResEditListCtrl* List() const { return m_list; }
  // Enter in the view edits the selection, as a double click does.
  std::function<void()> m_onEnter;

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  QLabel* m_header;
  CAdmResEditListCtrl* m_list;
};
