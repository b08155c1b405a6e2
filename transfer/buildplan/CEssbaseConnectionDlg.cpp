/*
 * Lays out the OLAP and SQL login fields, takes over what is typed and closes with OK only after
 * the server has accepted the OLAP login. OK copies the controls into the strings, stops at an
 * empty OLAP field and otherwise calls EssLoginWith, which leaves the context and the database
 * pairs in the dialog's members for its caller. The SQL user and password are only collected; no
 * login is made with them here.
 */
#include "CEssbaseConnectionDlg.h"

#include <mfc/KvHooks.h>

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

void ShowLoginRefused(long long status) {
  CString text;
  text.Format(CEssbaseConnectionDlg::IDS_LOGIN_REFUSED, status);
  AfxMessageBox(text, MB_OK);
}

bool EssLoginWith(const EssbaseClient& client, EssHandle instance, const CString& server, const CString& user,
                  const CString& password, EssHandle& context, std::vector<EssDatabasePair>& pairs) {
  std::uint16_t count = 0;
  void* list = nullptr;
  const EssStatus status = client.Login(instance, server, user, password, &count, &list, &context);
  // The names are copied into strings, so the client's list can be freed right after. A refused
  // login leaves the pairs empty.
  pairs = status == 0 ? ReadDatabasePairs(list, count) : std::vector<EssDatabasePair>{};
  if (list) client.Free(instance, list);
  if (status == 0) return true;
  ShowLoginRefused(status);
  return false;
}

CEssbaseConnectionDlg::CEssbaseConnectionDlg(const EssbaseClient* client, EssHandle instance, QWidget* parent)
    : CDialog(IDD, parent), m_client(client), m_instance(instance) {
  auto* olap = new QFormLayout;
  auto* sql = new QFormLayout;
  const struct {
    int label, edit;
    bool secret;
    QFormLayout* form;
  } fields[] = {{IDC_SERVER_LABEL, IDC_SERVER, false, olap},       {IDC_USER_LABEL, IDC_USER, false, olap},
                {IDC_PASSWORD_LABEL, IDC_PASSWORD, true, olap},    {IDC_SQL_USER_LABEL, IDC_SQL_USER, false, sql},
                {IDC_SQL_PASSWORD_LABEL, IDC_SQL_PASSWORD, true, sql}};
  for (const auto& field : fields) {
    auto* edit = KvControl<QLineEdit>(this, field.edit);
    if (field.secret) edit->setEchoMode(QLineEdit::Password);
    field.form->addRow(KvControl<QLabel>(this, field.label), edit);
  }
  auto* group = KvControl<QGroupBox>(this, IDC_SQL_GROUP);
  group->setLayout(sql);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(olap);
  layout->addWidget(group);
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
}

BOOL CEssbaseConnectionDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The focus goes to the first field still without text, and to the password when server and user
  // are known. FALSE then tells the framework that the focus is already set.
  const int first = m_strServer.IsEmpty() ? IDC_SERVER : m_strUser.IsEmpty() ? IDC_USER : IDC_PASSWORD;
  GetDlgItem(first)->setFocus();
  return FALSE;
}

void CEssbaseConnectionDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_SERVER, m_strServer);
  DDX_Text(pDX, IDC_USER, m_strUser);
  DDX_Text(pDX, IDC_PASSWORD, m_strPassword);
  DDX_Text(pDX, IDC_SQL_USER, m_strSqlUser);
  DDX_Text(pDX, IDC_SQL_PASSWORD, m_strSqlPassword);
}

void CEssbaseConnectionDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Nothing goes to the server without all three.
  if (m_strServer.IsEmpty() || m_strUser.IsEmpty() || m_strPassword.IsEmpty()) {
    ShowLoginRefused(0);
    return;
  }
  if (EssLoginWith(*m_client, m_instance, m_strServer, m_strUser, m_strPassword, m_context, m_pairs))
    EndDialog(IDOK);
}

void CEssbaseConnectionDlg::OnCancel() {
  // Emptied before closing, so a cancelled dialog hands its caller none of the typed logins.
  for (CString* text : {&m_strServer, &m_strUser, &m_strPassword, &m_strSqlUser, &m_strSqlPassword}) text->Empty();
  CDialog::OnCancel();
}
