// A new password for a login the server refused as expired (template
// 21518): typed twice, changed on the server through the report; OK hands
// the new password back to the caller.
#pragma once

#include <CDialog.h>

#include <mfc/CString.h>

class EssbaseReport;
class QLabel;
class QLineEdit;

class PasswordChangeDialog : public CDialog {
public:
    enum : UINT { IDD = 21518 };
    enum : int {
        IDC_SERVER = 1001,
        IDC_USER = 1002,
        IDC_NEW_PASSWORD = 1003,
        IDC_CONFIRM_PASSWORD = 1092,
        IDC_SERVER_LABEL = 1201,
        IDC_USER_LABEL = 1202,
        IDC_NEW_PASSWORD_LABEL = 1203,
        IDC_CONFIRM_PASSWORD_LABEL = 1204,
    };

    // password holds the old password and receives the new one on OK.
    PasswordChangeDialog(EssbaseReport& report, const CString& server, const CString& user, CString& password,
                         QWidget* parent);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void Warn(const QString& text);
    QLineEdit* PasswordEdit(int id);

    EssbaseReport& m_report;
    CString m_server;
    CString m_user;
    CString& m_password;
    QLabel* m_serverName;
    QLabel* m_userName;
    QLineEdit* m_newPassword;
    QLineEdit* m_confirmPassword;
};
