#pragma once
// The simpler data-source page of the import sheets (template 2204): it only
// picks a data source; it neither connects nor checks the user.
#include "PelExport.h"

#include <CPropertyPage.h>
#include <QImage>
#include <mfc/afx.h>

class KvlDatasourceListItem;
class KvlListCtrl;

class PEL_EXPORT PelSelectDatasourcePage : public CPropertyPage {
public:
  enum : UINT { IDD = 2204 };
  enum : int { IDC_LIST = 2513 };
  PelSelectDatasourcePage();
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;
  KvlListCtrl* List() const { return m_list; }

  UINT m_nBitmapId = 0;                                // drawn at the top left; 0: none
  KvlDatasourceListItem* m_pDatasourceItem = nullptr;  // preselected, then chosen; not owned

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  KvlListCtrl* m_list;
  QImage m_bitmap;
};
