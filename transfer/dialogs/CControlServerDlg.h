#pragma once
// The choice of the control server: the data sources of the suite's own
// driver, the last control server preselected. OK (or a double click on a
// row) gives the chosen name.
#include "DataSourceList.h"

#include <CDialog.h>

class KvlListCtrl;

class CControlServerDlg : public CDialog {
public:
  enum : UINT { IDD = 109 };
  enum : int { IDC_DATA_SOURCES_LABEL = 1180, IDC_DATA_SOURCES = 1183 };

  explicit CControlServerDlg(QWidget* parent);
  // In: the data source to preselect; out: the one chosen.
  CString m_strDataSource;
  KvlListCtrl* List() const { return m_list; }

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

private:
  KvlListCtrl* m_list;
  DataSourceItems m_items;
};
