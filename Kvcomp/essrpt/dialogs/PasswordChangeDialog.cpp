/*
 * Asks for a new password twice and has the report log in with it while replacing the old one.
 * OnOK compares the entries, calls the report and writes the new password through the caller's
 * reference after success. Until then that reference supplies the old password for the login, and
 * a failure shows the report's message and leaves the dialog open.
 */
#include "PasswordChangeDialog.h"

#include "EssRptDialogTexts.h"
#include "EssRptModule.h"
#include "EssRptTexts.h"
#include "EssbaseReport.h"

#include <DulWaitCursor.h>
#include <KvQtString.h>
#include <KvlMessageBox.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// Server and user are copied, but password stays a reference, so the caller's string must outlive
// the dialog.
PasswordChangeDialog::PasswordChangeDialog(EssbaseReport& report, const CString& server, const CString& user,
                                           CString& password, QWidget* parent)
    : CDialog(IDD, parent), m_report(report), m_server(server), m_user(user), m_password(password),
      m_serverName(KvControl<QLabel>(this, IDC_SERVER)), m_userName(KvControl<QLabel>(this, IDC_USER)),
      m_newPassword(PasswordEdit(IDC_NEW_PASSWORD)), m_confirmPassword(PasswordEdit(IDC_CONFIRM_PASSWORD))
{
    SetTextSource(&EssRptDialogTexts::Source());
    auto* fields = new QGridLayout;
    fields->addWidget(KvControl<QLabel>(this, IDC_SERVER_LABEL), 0, 0);
    fields->addWidget(m_serverName, 0, 1);
    fields->addWidget(KvControl<QLabel>(this, IDC_USER_LABEL), 1, 0);
    fields->addWidget(m_userName, 1, 1);
    fields->addWidget(KvControl<QLabel>(this, IDC_NEW_PASSWORD_LABEL), 2, 0);
    fields->addWidget(m_newPassword, 2, 1);
    fields->addWidget(KvControl<QLabel>(this, IDC_CONFIRM_PASSWORD_LABEL), 3, 0);
    fields->addWidget(m_confirmPassword, 3, 1);
    fields->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
}

// Runs in the constructor's initializer list, before later members are set, so it must not use
// them.
QLineEdit* PasswordChangeDialog::PasswordEdit(int id)
{
    auto* edit = KvControl<QLineEdit>(this, id);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

BOOL PasswordChangeDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_serverName->setText(KvToQString(m_server));
    m_userName->setText(KvToQString(m_user));
    m_newPassword->setFocus();
    return FALSE;
}

void PasswordChangeDialog::Warn(const QString& text)
{
    // The temporary UTF-8 buffer lives until the call returns, which covers the time the box is
    // open.
    KvlMessageBox(this, text.toUtf8().constData(), EssRptModule::ApplicationName(), MB_OK | MB_ICONWARNING);
}

void PasswordChangeDialog::OnOK()
{
    // Exactly as typed: a slip of Caps Lock in one entry would leave the
    // user with a password they do not know.
    if (m_newPassword->text() != m_confirmPassword->text()) {
        Warn(LoadString(kEssRptPasswordsDiffer));
        // The first entry is kept and just the confirmation is selected for retyping.
        m_confirmPassword->selectAll();
        m_confirmPassword->setFocus();
        return;
    }
    const CString newPassword = KvToCString(m_newPassword->text());
    bool changed = false;
    {
        DulWaitCursor wait;
        changed = m_report.LoginWithNewPassword(m_server, m_user, m_password, newPassword);
    }
    if (!changed) {
        Warn(KvToQString(m_report.TakeMessage()));
        return;
    }
    // Assigned after the login succeeded, because the call above still needs the old value. After
    // a failure or Cancel the caller keeps the old password.
    m_password = newPassword;
    EndDialog(IDOK);
}
