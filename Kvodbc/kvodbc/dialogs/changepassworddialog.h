// The change-password dialog (template 1003), opened by the login dialog
// when the host refuses an expired password: data source and user id shown,
// the new password asked twice; OK signs on with the old and the new one.
#pragma once

#include "connectdialog.h"

class ChangePasswordDialog : public ConnectDialog {
public:
    enum : UINT { IDD = 1003 };
    enum : int {
        IDC_CONFIRMATION = 1009,
        IDC_DATA_SOURCE = 1010,
        IDC_USER = 1011,
        IDC_NEW_PASSWORD = 1012,
        IDC_DATA_SOURCE_LABEL = 1020,
        IDC_USER_LABEL = 1021,
        IDC_NEW_PASSWORD_LABEL = 1022,
        IDC_CONFIRMATION_LABEL = 1023,
        IDS_PASSWORDS_DIFFER = 48,
    };
    // typed: the user id and the expired password the login dialog was given.
    ChangePasswordDialog(KvoDlgLogin& login, const KvoDlgLogin& typed, QWidget* parent);

    QString m_newPassword;
    QString m_confirmation;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    bool Confirm() override;

private:
    KvoDlgLogin& m_login;
    const KvoDlgLogin& m_typed;
};
