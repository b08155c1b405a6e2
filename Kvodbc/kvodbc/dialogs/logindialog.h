// The login dialog (template 1000): data source shown, user id and masked
// password asked; OK signs on through the driver's callback and stays open,
// showing the diagnostics, when the sign-on fails.
#pragma once

#include "connectdialog.h"

class LoginDialog : public ConnectDialog {
public:
    enum : UINT { IDD = 1000 };
    enum : int {
        IDC_DATA_SOURCE = 1010,
        IDC_USER = 1011,
        IDC_PASSWORD = 1012,
        IDC_DATA_SOURCE_LABEL = 1020,
        IDC_USER_LABEL = 1021,
        IDC_PASSWORD_LABEL = 1022,
    };
    LoginDialog(KvoDlgLogin& login, QWidget* parent);

    QString m_dataSource;
    QString m_user;
    QString m_password;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool Confirm() override;
    // An expired password: the change-password dialog, then the end.
    void OnPrivateMessage(unsigned message) override;

private:
    void KeepTyped();
    KvoDlgLogin& m_login;
    KvoDlgLogin m_typed{};  // user id and password of the last try
};
