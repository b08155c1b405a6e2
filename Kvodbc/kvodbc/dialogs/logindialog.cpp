#include "logindialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

#include <cstring>

namespace {
constexpr int kShownChars = 10;  // what the host's user ids and passwords hold
constexpr int kFieldChars = 19;
} // namespace

void CopyDialogField(const QString& value, char (&field)[KVODLG_FIELD])
{
    QByteArray bytes = value.left(kFieldChars).toUtf8();
    size_t size = std::min<size_t>(static_cast<size_t>(bytes.size()), KVODLG_FIELD - 1);
    std::memcpy(field, bytes.constData(), size);
    field[size] = '\0';
}

LoginDialog::LoginDialog(KvoDlgLogin& login, QWidget* parent)
    : CDialog(IDD, parent), m_dataSource(QString::fromUtf8(login.dataSource ? login.dataSource : "")),
      m_user(QString::fromUtf8(login.user)), m_password(QString::fromUtf8(login.password)), m_login(login)
{
    auto* password = KvControl<QLineEdit>(this, IDC_PASSWORD);
    password->setEchoMode(QLineEdit::Password);
    auto* grid = new QGridLayout;  // the template's reading order
    grid->addWidget(KvControl<QLabel>(this, IDC_DATA_SOURCE_LABEL), 0, 0);
    grid->addWidget(KvControl<QLabel>(this, IDC_DATA_SOURCE), 0, 1);
    grid->addWidget(KvControl<QLabel>(this, IDC_USER_LABEL), 1, 0);
    grid->addWidget(KvControl<QLineEdit>(this, IDC_USER), 1, 1);
    grid->addWidget(KvControl<QLabel>(this, IDC_PASSWORD_LABEL), 2, 0);
    grid->addWidget(password, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
}

BOOL LoginDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The password when the user id is known, else the user id.
    auto* focus = GetDlgItem<QLineEdit>(m_user.isEmpty() ? IDC_USER : IDC_PASSWORD);
    focus->setFocus(Qt::OtherFocusReason);
    focus->selectAll();
    return FALSE;
}

void LoginDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_DATA_SOURCE, m_dataSource);
    DDX_Text(pDX, IDC_USER, m_user);
    DDV_MaxChars(pDX, m_user, kShownChars);
    DDX_Text(pDX, IDC_PASSWORD, m_password);
    DDV_MaxChars(pDX, m_password, kShownChars);
}

void LoginDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (m_password.isEmpty() && !m_login.signsOnWithPassword)
        m_user.clear();
    // The request keeps its values until the sign-on is through, so that a
    // Cancel after a refused try hands nothing back.
    KvoDlgLogin typed{};
    CopyDialogField(m_user, typed.user);
    CopyDialogField(m_password, typed.password);
    if (m_login.connect != nullptr && !m_login.connect(m_login.context, typed.user, typed.password)) {
        ShowDiagnostics();
        return;
    }
    std::memcpy(m_login.user, typed.user, sizeof typed.user);
    std::memcpy(m_login.password, typed.password, sizeof typed.password);
    EndDialog(IDOK);
}

void LoginDialog::ShowDiagnostics()
{
    if (m_login.nextDiagnostic == nullptr)
        return;
    while (const char* text = m_login.nextDiagnostic(m_login.context)) {
        QMessageBox box(QMessageBox::NoIcon, QString(), QString::fromUtf8(text), QMessageBox::Ok, this);
        box.exec();
    }
}
