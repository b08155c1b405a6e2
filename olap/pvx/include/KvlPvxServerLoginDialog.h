// KvlPvxServerLoginDialog: asks a user and password for one analysis server
// and logs in with them; it stays open on a failed login, and IDOK means the
// server is connected.
#pragma once

#include "KvpvxExport.h"

#include <CDialog.h>
#include <mfc/CString.h>

class KvlPVXControlServer;
class QLabel;
class QLineEdit;

class KVPVX_EXPORT KvlPvxServerLoginDialog : public CDialog {
public:
    enum : UINT { IDD = 16902 };
    enum : int { IDC_SERVER = 16905, IDC_USER = 16906, IDC_PASSWORD = 16907, IDC_SERVER_LABEL = 16940,
                 IDC_USER_LABEL = 16941, IDC_PASSWORD_LABEL = 16942 };

    explicit KvlPvxServerLoginDialog(QWidget* parent = nullptr);

    KvlPVXControlServer* m_server = nullptr;
    CString m_user;
    CString m_password;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnHelp() override;

private:
    void OnChangeUser();  // OK only while there is a user
    int LoginWaiting();

    QLabel* m_serverText;
    QLineEdit* m_userEdit;
    QLineEdit* m_passwordEdit;
};
