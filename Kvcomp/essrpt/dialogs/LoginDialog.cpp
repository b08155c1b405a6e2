/*
 * Shows the server name, takes a user id and password, and has the report log in with them.
 * OnInitDialog fills in the user saved for this server, and OnOK makes the attempt through the
 * shared EssbaseReport. The report also holds the refusal message, which OnOK fetches after a
 * failed attempt to decide whether the user may try again.
 */
#include "LoginDialog.h"

#include "EssRptDialogTexts.h"
#include "EssRptModule.h"
#include "EssSavedLogins.h"
#include "EssbaseReport.h"

#include <DulWaitCursor.h>
#include <KvQtString.h>
#include <KvlMessageBox.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

LoginDialog::LoginDialog(EssbaseReport& report, const CString& server, QWidget* parent)
    : CDialog(IDD, parent), m_report(report), m_server(server),
      m_serverName(KvControl<QLabel>(this, IDC_SERVER)), m_user(KvControl<QLineEdit>(this, IDC_USER)),
      m_password(KvControl<QLineEdit>(this, IDC_PASSWORD))
{
    SetTextSource(&EssRptDialogTexts::Source());
    m_password->setEchoMode(QLineEdit::Password);
    auto* fields = new QGridLayout;
    fields->addWidget(KvControl<QLabel>(this, IDC_SERVER_LABEL), 0, 0);
    fields->addWidget(m_serverName, 0, 1);
    fields->addWidget(KvControl<QLabel>(this, IDC_USER_LABEL), 1, 0);
    fields->addWidget(m_user, 1, 1);
    fields->addWidget(KvControl<QLabel>(this, IDC_PASSWORD_LABEL), 2, 0);
    fields->addWidget(m_password, 2, 1);
    fields->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
}

BOOL LoginDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_serverName->setText(KvToQString(m_server));
    m_user->setText(KvToQString(EssSavedLogins::GetUserForServer(m_server)));
    (m_user->text().isEmpty() ? m_user : m_password)->setFocus();
    // FALSE tells the dialog framework that the focus was set here: on the user field when no user
    // is saved, otherwise on the password.
    return FALSE;
}

void LoginDialog::OnOK()
{
    const CString user = KvToCString(m_user->text());
    const CString password = KvToCString(m_password->text());
    bool loggedIn = false;
    {
        // The inner block ends the wait cursor and the window scope before a message box can open.
        DulWaitCursor wait;
        EssbaseReport::WindowScope scope(m_report, this);
        loggedIn = m_report.Login(m_server, user, password);
    }
    if (loggedIn) {
        EndDialog(IDOK);
        return;
    }
    // Must follow the failed Login, as the text comes from the report and not from the return
    // value.
    const CString message = m_report.TakeMessage();
    if (message.IsEmpty()) {
        EndDialog(IDCANCEL);
        return;
    }
    KvlMessageBox(this, message, EssRptModule::ApplicationName(), MB_OK | MB_ICONWARNING);
    // The rejected password is selected, so typing replaces it while the user id stays.
    m_password->selectAll();
    m_password->setFocus();
}
