/*
 * Takes a new password twice and hands it back through m_login once both entries agree. If the
 * login supplies a changePassword callback, that must also succeed with the user and password
 * typed earlier; without one, the new password is only handed back. m_typed is only read, and
 * m_login.newPassword stays untouched when Confirm returns false.
 */
#include "changepassworddialog.h"

#include "labelledrow.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

#include <cstring>

namespace {
constexpr int kShownChars = 10;  // what the host's passwords hold
// Limit for the copies made in Confirm, separate from the 10 that the data exchange checks.
constexpr int kFieldChars = 19;

QLineEdit* PasswordEdit(QWidget* parent, int id)
{
    auto* edit = KvControl<QLineEdit>(parent, id);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}
} // namespace

ChangePasswordDialog::ChangePasswordDialog(KvoDlgLogin& login, const KvoDlgLogin& typed, QWidget* parent)
    : ConnectDialog(IDD, login.nextDiagnostic, login.context, parent), m_login(login), m_typed(typed)
{
    auto* dataSource = KvControl<QLabel>(this, IDC_DATA_SOURCE);
    // A null data source name is shown as empty text.
    dataSource->setText(QString::fromUtf8(login.dataSource ? login.dataSource : ""));
    auto* user = KvControl<QLabel>(this, IDC_USER);
    user->setText(QString::fromUtf8(typed.user));
    auto* grid = new QGridLayout;  // the template's reading order
    grid->addWidget(KvControl<QLabel>(this, IDC_DATA_SOURCE_LABEL), 0, 0);
    grid->addWidget(dataSource, 0, 1);
    grid->addWidget(KvControl<QLabel>(this, IDC_USER_LABEL), 1, 0);
    grid->addWidget(user, 1, 1);
    AddLabelledRow(grid, KvControl<QLabel>(this, IDC_NEW_PASSWORD_LABEL), PasswordEdit(this, IDC_NEW_PASSWORD));
    AddLabelledRow(grid, KvControl<QLabel>(this, IDC_CONFIRMATION_LABEL), PasswordEdit(this, IDC_CONFIRMATION));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
}

BOOL ChangePasswordDialog::OnInitDialog()
{
    ConnectDialog::OnInitDialog();
    GetDlgItem<QLineEdit>(IDC_NEW_PASSWORD)->setFocus(Qt::OtherFocusReason);
    // FALSE says that the focus has already been set, so the dialog does not move it to its first
    // control.
    return FALSE;
}

void ChangePasswordDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NEW_PASSWORD, m_newPassword);
    // Each length check directly follows its own field's exchange, so that a failure points at the
    // right control.
    DDV_MaxChars(pDX, m_newPassword, kShownChars);
    DDX_Text(pDX, IDC_CONFIRMATION, m_confirmation);
    DDV_MaxChars(pDX, m_confirmation, kShownChars);
}

// Works on the members, so the data exchange must have run before it.
bool ChangePasswordDialog::Confirm()
{
    char newPassword[KVODLG_FIELD];
    char confirmation[KVODLG_FIELD];
    CopyDialogField(m_newPassword, newPassword, kFieldChars);
    CopyDialogField(m_confirmation, confirmation, kFieldChars);
    // The comparison is exact, including case.
    if (std::strcmp(newPassword, confirmation) != 0) {
        QMessageBox box(QMessageBox::Warning, LoadString(IDS_DRIVER_TITLE), LoadString(IDS_PASSWORDS_DIFFER),
                        QMessageBox::Ok, this);
        box.exec();
        return false;
    }
    if (m_login.changePassword != nullptr) {
        ServerWait wait;
        if (!m_login.changePassword(m_login.context, m_typed.user, m_typed.password, newPassword)) {
            // Posted, so the diagnostics come up after Confirm has returned and the wait object is
            // gone.
            PostPrivate(WM_SHOW_DIAGNOSTICS);
            return false;
        }
    }
    // Copies the whole KVODLG_FIELD buffer, so the target must be at least that large.
    std::memcpy(m_login.newPassword, newPassword, sizeof newPassword);
    return true;
}
