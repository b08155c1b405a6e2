#pragma once
// The choice of one server, source or target, that must have a remote
// database name: the data sources (the suite driver's only for a target),
// the server or else the control server preselected. OK (or a double click)
// takes the row that passes the choice check.
#include "DataSourceList.h"

#include <CDialog.h>

class KvlListCtrl;

class CServerChoiceDlg : public CDialog {
public:
  enum : UINT { IDD = 121 };
  enum : int { IDC_CONTROL_LABEL = 1109, IDC_CONTROL_SERVER = 1110, IDC_SERVER_LABEL = 1111,
               IDC_REMOTE_LABEL = 1112, IDC_REMOTE_NAME = 1113, IDC_SERVERS = 1184 };

  // Reads the connected control server's name.
  explicit CServerChoiceDlg(QWidget* parent);
  // The server to preselect (when empty, the data source whose remote
  // database name is remoteDatabase), the name the server must have, the
  // kind of server and whether another name is refused.
  void Setup(const char* server, const char* remoteDatabase, BOOL isSource, BOOL strict);

  CString m_strServer;  // in: the server to preselect; out: the one chosen
  CString m_strServerLabel;
  CString m_strRemoteLabel;
  CString m_strRemoteDatabase;
  CString m_strControlServer;
  BOOL m_bIsSource = TRUE;
  BOOL m_bStrict = FALSE;
  KvlListCtrl* List() const { return m_list; }

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

private:
  KvlListCtrl* m_list;
  DataSourceItems m_items;
};
