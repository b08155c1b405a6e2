#pragma once
// The choice of a definition's source and target servers: every data source
// as source, those of the suite's own driver as target, the control server
// preselected. OK tests each server whose choice changed.
#include "DataSourceList.h"

#include <CDialog.h>

class KvlListCtrl;

class CServersDlg : public CDialog {
public:
  enum : UINT { IDD = 116 };
  enum : int { IDC_CONTROL_LABEL = 1109, IDC_CONTROL_SERVER = 1110, IDC_TARGETS = 1185, IDC_SOURCES = 1186,
               IDC_SOURCES_LABEL = 1187, IDC_TARGETS_LABEL = 1188 };

  // Reads the connected control server's name.
  explicit CServersDlg(QWidget* parent);
  CString m_strSource;  // in: the source to preselect (may be empty); out: the chosen source
  CString m_strTarget;  // out: the chosen target
  CString m_strControlServer;
  BOOL m_bSourceChanged = FALSE;
  BOOL m_bTargetChanged = FALSE;
  KvlListCtrl* SourceList() const { return m_sources; }
  KvlListCtrl* TargetList() const { return m_targets; }

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

private:
  void OnSelectionChanged(BOOL& changed);
  void EnableOK();

  KvlListCtrl* m_targets;
  KvlListCtrl* m_sources;
  DataSourceItems m_sourceItems;
  DataSourceItems m_targetItems;
};
