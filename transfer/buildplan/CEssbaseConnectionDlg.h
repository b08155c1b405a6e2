#pragma once
// "Essbase Server Connection": the OLAP server, user id and password a
// build plan logs in with, and the user id and password of its SQL
// operations; OK only once the login was accepted.
#include "EssbaseClient.h"

#include <CDialog.h>

class CEssbaseConnectionDlg : public CDialog {
public:
  enum : UINT { IDD = 120, IDS_LOGIN_REFUSED = 160 };
  enum : int { IDC_SERVER = 1036, IDC_USER = 1034, IDC_PASSWORD = 1037, IDC_SQL_USER = 1035, IDC_SQL_PASSWORD = 1038,
               IDC_SERVER_LABEL = 1460, IDC_USER_LABEL = 1461, IDC_PASSWORD_LABEL = 1462, IDC_SQL_USER_LABEL = 1463,
               IDC_SQL_PASSWORD_LABEL = 1464, IDC_SQL_GROUP = 1465 };

  CEssbaseConnectionDlg(const EssbaseClient* client, EssHandle instance, QWidget* parent);

  CString m_strServer, m_strUser, m_strPassword, m_strSqlUser, m_strSqlPassword;
  // After IDOK: the login and the application and database pairs it answered.
  EssHandle m_context = 0;
  std::vector<EssDatabasePair> m_pairs;

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnCancel() override;

private:
  const EssbaseClient* m_client;
  EssHandle m_instance;
};

// Logs in; the pairs answered (the client's list read and freed). Message
// 160 with the status when refused.
bool EssLoginWith(const EssbaseClient& client, EssHandle instance, const CString& server, const CString& user,
                  const CString& password, EssHandle& context, std::vector<EssDatabasePair>& pairs);
// Message 160 with that reason code.
void ShowLoginRefused(long long status);
