#pragma once
// The frame both remapping dialogs share: a list of what a connection or
// reference is now and what it becomes, Change and Reset beside it, OK and
// Cancel below, F1 for the dialog's help topic.
#include "RemapRows.h"

#include <CDialog.h>

#include <functional>
#include <vector>

class KvlListCtrl;
class QPushButton;

class CRemapListDlg : public CDialog {
public:
  enum : int { IDC_LIST = 1184, IDC_CHANGE = 1011, IDC_RESET = 1012 };

  DWORD m_nHelpContext;  // the topic F1 opens; callers may set another
  KvlListCtrl* List() const { return m_list; }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
  CRemapListDlg(UINT idd, UINT originalHeading, UINT modifiedHeading, QWidget* parent);

  using StepFunction = std::function<void(UINT)>;
  // Runs the load under a progress window of `steps` steps, the wait cursor shown.
  void LoadWithProgress(UINT messageId, short steps, const std::function<void(const StepFunction&)>& load);
  // One row per text (the one row selected when there is one); buttons follow the selection.
  void ShowRows(UINT image, const std::vector<CString>& texts);
  void SetModifiedText(int row, const CString& text) { SetRemapText(*m_list, m_rows, row, text); }
  std::vector<int> SelectedListRows() const;

  virtual void OnChange() = 0;
  virtual void OnReset() = 0;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void OnSelectionChanged();

  KvlListCtrl* m_list;
  QPushButton* m_change;
  QPushButton* m_reset;
  RemapRows m_rows;
};
