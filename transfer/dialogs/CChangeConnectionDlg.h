#pragma once
// The change of one stored connection of definitions: a server from the
// caller's list, a user id and a password. With validation on, OK connects
// to the server's data source with them, reads the server's host library
// and closes only when the connection was made.
#include <CDialog.h>
#include <mfc/Arrays.h>

class QLineEdit;
class QListWidget;

class CChangeConnectionDlg : public CDialog {
public:
  enum : UINT { IDD = 146 };
  enum : int { IDC_SERVER_LABEL = 1008, IDC_SERVERS = 1009, IDC_USER_LABEL = 1033, IDC_USER = 1034,
               IDC_PASSWORD_LABEL = 1036, IDC_PASSWORD = 1037 };

  CChangeConnectionDlg(BOOL isSource, BOOL validate, QWidget* parent);

  CStringArray m_servers;  // offered, in this order; filled by the caller
  CString m_strServer;
  CString m_strUserId;
  CString m_strPassword;
  CString m_strHostLibrary;  // out: the server's host library once tested
  BOOL m_bIsSource;
  BOOL m_bValidate;
  BOOL m_bConnected = FALSE;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

private:
  // Connects with the typed values; TRUE when connected (the host library
  // read), else each diagnostic has been shown.
  BOOL TestConnection(const CString& dataSource);
  void ReadHostLibrary(void* hdbc);
  void ShowDiagnostics(void* henv, void* hdbc, const CString& dataSource);

  QListWidget* m_list;
  QLineEdit* m_password;
};
