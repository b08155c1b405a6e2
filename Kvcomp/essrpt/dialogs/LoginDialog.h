// The login to one OLAP server (template 21503): user id and password for
// the server it was opened for. OK logs the report in; a refusal with a
// message keeps the dialog open, one without a message ends it as cancelled.
#pragma once

#include <CDialog.h>

#include <mfc/CString.h>

class EssbaseReport;
class QLabel;
class QLineEdit;

class LoginDialog : public CDialog {
public:
    enum : UINT { IDD = 21503 };
    enum : int {
        IDC_SERVER = 1001,
        IDC_USER = 1002,
        IDC_PASSWORD = 1003,
        IDC_SERVER_LABEL = 1201,
        IDC_USER_LABEL = 1202,
        IDC_PASSWORD_LABEL = 1203,
    };

    LoginDialog(EssbaseReport& report, const CString& server, QWidget* parent);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    EssbaseReport& m_report;
    CString m_server;
    QLabel* m_serverName;
    QLineEdit* m_user;
    QLineEdit* m_password;
};
