/*
 * Signs a user on through the driver's connect callback. DoDataExchange moves the edits into
 * m_user and m_password, Confirm copies them into m_typed for the try, and KeepTyped hands them to
 * the request only after a successful sign-on. A refused try posts the diagnostics message and
 * returns false. The change-password message opens a second dialog that shares m_typed and, when
 * it ends with OK, finishes this one too.
 */
#include "logindialog.h"

#include "changepassworddialog.h"
#include "labelledrow.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cstring>

namespace {
constexpr int kShownChars = 10;  // what the host's user ids and passwords hold
constexpr int kFieldChars = 19;
} // namespace

LoginDialog::LoginDialog(KvoDlgLogin& login, QWidget* parent)
    : ConnectDialog(IDD, login.nextDiagnostic, login.context, parent), m_dataSource(QString::fromUtf8(login.dataSource ? login.dataSource : "")),
      m_user(QString::fromUtf8(login.user)), m_password(QString::fromUtf8(login.password)), m_login(login)
{
    auto* grid = new QGridLayout;  // the template's reading order, which Tab follows
    grid->addWidget(KvControl<QLabel>(this, IDC_DATA_SOURCE_LABEL), 0, 0);
    grid->addWidget(KvControl<QLabel>(this, IDC_DATA_SOURCE), 0, 1);
    AddLabelledRow(grid, KvControl<QLabel>(this, IDC_USER_LABEL), KvControl<QLineEdit>(this, IDC_USER));
    auto* password = KvControl<QLineEdit>(this, IDC_PASSWORD);
    password->setEchoMode(QLineEdit::Password);
    AddLabelledRow(grid, KvControl<QLabel>(this, IDC_PASSWORD_LABEL), password);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
}

BOOL LoginDialog::OnInitDialog()
{
    ConnectDialog::OnInitDialog();
    // The password when the user id is known, else the user id.
    auto* focus = GetDlgItem<QLineEdit>(m_user.isEmpty() ? IDC_USER : IDC_PASSWORD);
    focus->setFocus(Qt::OtherFocusReason);
    focus->selectAll();
    // As in MFC, FALSE says that the focus is already set; TRUE would let the framework choose the
    // control.
    return FALSE;
}

void LoginDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_DATA_SOURCE, m_dataSource);
    DDX_Text(pDX, IDC_USER, m_user);
    // A length check goes with the field exchanged just before it, so keep each DDX and DDV pair
    // together.
    DDV_MaxChars(pDX, m_user, kShownChars);
    DDX_Text(pDX, IDC_PASSWORD, m_password);
    DDV_MaxChars(pDX, m_password, kShownChars);
}

bool LoginDialog::Confirm()
{
    // Without a password the user id is dropped as well, unless the request says that it signs on
    // with a password.
    if (m_password.isEmpty() && !m_login.signsOnWithPassword)
        m_user.clear();
    // The request keeps its values until the sign-on is through, so that a
    // Cancel after a refused try hands nothing back.
    CopyDialogField(m_user, m_typed.user, kFieldChars);
    CopyDialogField(m_password, m_typed.password, kFieldChars);
    if (m_login.connect != nullptr) {
        ServerWait wait;
        if (!m_login.connect(m_login.context, m_typed.user, m_typed.password)) {
            PostPrivate(WM_SHOW_DIAGNOSTICS, true);
            return false;
        }
    }
    KeepTyped();
    return true;
}

void LoginDialog::KeepTyped()
{
    // Both sides are the same struct type, so the whole field fits, terminator included.
    std::memcpy(m_login.user, m_typed.user, sizeof m_typed.user);
    std::memcpy(m_login.password, m_typed.password, sizeof m_typed.password);
}

void LoginDialog::OnPrivateMessage(unsigned message)
{
    if (message != WM_CHANGE_PASSWORD)
        return;
    // Gets m_typed because m_login still holds the values from before the refused try.
    ChangePasswordDialog change(m_login, m_typed, this);
    change.SetTextSource(OwnTextSource());
    if (change.DoModal() != IDOK)
        return;
    KeepTyped();
    FinishConnected();
}
