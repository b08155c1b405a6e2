/*
 * Asks for a user and password and logs in to the server from within the dialog, which closes with
 * IDOK only once Login succeeds. The caller must set m_server before opening it, as the title
 * text, the remembered user and the login all depend on it. The last successful user is kept in
 * the profile for each server; the password is not written there.
 */
#include "KvlPvxServerLoginDialog.h"

#include "KvlPVXControlServer.h"
#include "PvxDialogTexts.h"

#include <KvProfile.h>
#include <KvlShowCommonHelp.h>

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The server's name is part of the key, so each server remembers its own user.
QString LastUserEntry(const KvlPVXControlServer* server)
{
    return QString(kvpvx::kLastUserEntry) + QString::fromUtf8(static_cast<const char*>(server->ServerName()));
}

} // namespace

KvlPvxServerLoginDialog::KvlPvxServerLoginDialog(QWidget* parent)
    : CDialog(IDD, parent), m_serverText(KvControl<QLabel>(this, IDC_SERVER)),
      m_userEdit(KvControl<QLineEdit>(this, IDC_USER)), m_passwordEdit(KvControl<QLineEdit>(this, IDC_PASSWORD))
{
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout;
    form->addRow(KvControl<QLabel>(this, IDC_SERVER_LABEL), m_serverText);
    form->addRow(KvControl<QLabel>(this, IDC_USER_LABEL), m_userEdit);
    form->addRow(KvControl<QLabel>(this, IDC_PASSWORD_LABEL), m_passwordEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL, IDHELP}));
    connect(m_userEdit, &QLineEdit::textChanged, this, [this] { OnChangeUser(); });
}

BOOL KvlPvxServerLoginDialog::OnInitDialog()
{
    // A remembered user replaces the one the caller passed in. It has to be in m_user before
    // CDialog::OnInitDialog, which moves the members into the controls.
    const QString last = KvProfile::GetString(kvpvx::kPreviousValues, LastUserEntry(m_server));
    if (!last.isEmpty())
        m_user = last.toUtf8().constData();
    CDialog::OnInitDialog();
    m_serverText->setText(QString::fromUtf8(static_cast<const char*>(m_server->ServerName())));
    (m_user.IsEmpty() ? m_userEdit : m_passwordEdit)->setFocus();
    // Called directly because an edit that starts and stays empty sends no textChanged, and OK
    // would remain enabled.
    OnChangeUser();
    return FALSE;
}

void KvlPvxServerLoginDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_USER, m_user);
    DDX_Text(pDX, IDC_PASSWORD, m_password);
}

void KvlPvxServerLoginDialog::OnChangeUser()
{
    GetDlgItem(IDOK)->setEnabled(!m_userEdit->text().isEmpty());
}

// The wait cursor stays over the dialog while the server answers.
int KvlPvxServerLoginDialog::LoginWaiting()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    // OnOK has made sure the user is not empty, so Login does not open a second dialog from here.
    // With an empty password it tries the cached one if the cached user matches, ignoring case.
    const int result = m_server->Login(m_user, m_password);
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    // The window is brought forward again after being disabled for the call.
    activateWindow();
    return result;
}

void KvlPvxServerLoginDialog::OnOK()
{
    // The user is checked again here, so this does not rely on the OK button's state.
    if (m_userEdit->text().isEmpty() || !UpdateData(TRUE))
        return;
    if (LoginWaiting() != 0) {
        // The password is cleared in both the member and the control, while the user stays for
        // another try.
        m_password.Empty();
        m_passwordEdit->clear();
        m_passwordEdit->setFocus();
        return;
    }
    // Written only after a successful login, so a mistyped user is not offered next time.
    KvProfile::WriteString(kvpvx::kPreviousValues, LastUserEntry(m_server), QString::fromUtf8(static_cast<const char*>(m_user)));
    EndDialog(IDOK);
}

void KvlPvxServerLoginDialog::OnHelp()
{
    KvlShowCommonHelp(this, IDD);
}
