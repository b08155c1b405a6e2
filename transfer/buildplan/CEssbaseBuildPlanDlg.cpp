/*
 * Edits a copy of a build plan while holding a login to the OLAP server, and writes the copy back
 * to the caller's plan when OK is pressed. TakePlan has to run first, because it makes the copy
 * and starts the client; DoModal then gets a login before the window opens. The flags
 * m_initialized and m_loggedIn record how far the client has come, and LogIn, LogOut and Terminate
 * test them and return when there is nothing to do. A logout has to succeed before Terminate will
 * end the client.
 */
#include "CEssbaseBuildPlanDlg.h"

#include "BuildPlanLayout.h"
#include "CEssbaseConnectionDlg.h"
#include "CListToolBar.h"
#include "TransferTexts.h"

#include <KvQtString.h>
#include <mfc/KvHooks.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr EssStatus kNoMessageDatabase = 1040007;
constexpr std::int32_t kQuietMessage = 1051020;
constexpr UINT kInitNoMessages = 161, kInitFailed = 162, kServerChange = 16933;

// The size policy takes the width from a minimum length instead of the longest entry, so long
// names from the server do not widen the dialog.
QComboBox* DropDown(QWidget* parent, int id) {
  auto* list = KvControl<QComboBox>(parent, id);
  list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  return list;
}

}  // namespace

CEssbaseBuildPlanDlg::CEssbaseBuildPlanDlg(QWidget* parent)
    : CDialog(IDD, parent), m_applications(DropDown(this, IDC_APPLICATION)), m_databases(DropDown(this, IDC_DATABASE)),
      m_steps(KvControl<QListWidget>(this, IDC_STEPS)), m_toolBar(new CListToolBar) {
  auto* server = new QHBoxLayout;
  server->addWidget(KvControl<QPushButton>(this, IDC_SERVER));
  auto* serverText = KvControl<QLineEdit>(this, IDC_SERVER_TEXT);
  serverText->setReadOnly(true);
  serverText->setAccessibleName("Server (user)");
  server->addWidget(serverText);
  auto* names = new QGridLayout;
  names->addWidget(KvControl<QLabel>(this, IDC_APPLICATION_LABEL), 0, 0);
  names->addWidget(m_applications, 0, 1);
  names->addWidget(KvControl<QLabel>(this, IDC_DATABASE_LABEL), 1, 0);
  names->addWidget(m_databases, 1, 1);
  auto* operation = KvControl<QGroupBox>(this, IDC_OPERATION);
  auto* kinds = new QGridLayout(operation);
  // Kinds 0 to 2 fill the left column and 3 to 5 the right: kind 4 goes to row 1, column 1.
  for (int kind = 0; kind < 6; ++kind)
    kinds->addWidget(KvControl<QRadioButton>(operation, LayoutOfOperation(kind).radio), kind % 3, kind / 3);
  auto* objects = new QGridLayout;
  objects->addWidget(KvControl<QLabel>(this, IDC_FIRST_LABEL), 0, 0);
  // These four lists share one cell, since the layout of an operation names just one of them as
  // its first list.
  for (int id : {IDC_CLEAR_KINDS, IDC_RULES, IDC_LOAD_RULES, IDC_SCRIPTS}) objects->addWidget(DropDown(this, id), 1, 0);
  objects->addWidget(KvControl<QLabel>(this, IDC_SECOND_LABEL), 0, 1);
  objects->addWidget(DropDown(this, IDC_DATA_FILES), 1, 1);
  auto* stepButtons = new QHBoxLayout;
  stepButtons->addWidget(KvControl<QCheckBox>(this, IDC_CONTINUE));
  stepButtons->addStretch();
  stepButtons->addWidget(KvControl<QPushButton>(this, IDC_MODIFY));
  stepButtons->addWidget(KvControl<QPushButton>(this, IDC_ADD));
  auto* stepsTop = new QHBoxLayout;
  stepsTop->addWidget(KvControl<QLabel>(this, IDC_STEPS_LABEL));
  stepsTop->addStretch();
  stepsTop->addSpacing(3 * CListToolBar::kButtonWidth);  // room for the list's bar
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(server);
  layout->addWidget(KvControl<QCheckBox>(this, IDC_EXCLUSIVE));
  layout->addLayout(names);
  layout->addWidget(operation);
  layout->addLayout(objects);
  layout->addLayout(stepButtons);
  layout->addLayout(stepsTop);
  layout->addWidget(m_steps);
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
  // The activated signal comes from a choice by the user, not from setCurrentIndex, so filling the
  // lists in code does not run these handlers.
  connect(m_applications, &QComboBox::activated, this, [this] { OnApplicationChosen(); });
  connect(m_databases, &QComboBox::activated, this, [this] { OnDatabaseChosen(); });
  connect(GetDlgItem<QComboBox>(IDC_CLEAR_KINDS), &QComboBox::activated, this,
          [this](int index) { m_nClearOption = index == 0 ? 2 : index == 1 ? 3 : 4; });
  connect(m_steps, &QListWidget::currentRowChanged, this, [this] { ShowStep(); });
  for (int kind = 0; kind < 6; ++kind)
    connect(GetDlgItem<QRadioButton>(LayoutOfOperation(kind).radio), &QRadioButton::clicked, this,
            [this, kind] { ChooseOperation(kind); });
}

// After OK or Cancel both calls normally find nothing left to do. If a logout failed there,
// m_loggedIn is still true and it is tried once more here.
CEssbaseBuildPlanDlg::~CEssbaseBuildPlanDlg() {
  LogOut();
  Terminate();
}

// The pointer to the caller's plan is kept for OnOK, so that plan must outlive the dialog's run. A
// failed start of the client is not reported from here; DoModal finds m_initialized false and
// returns IDCANCEL.
void CEssbaseBuildPlanDlg::TakePlan(CEssbaseBuildPlan& plan) {
  m_pCaller = &plan;
  m_plan.Assign(plan);
  m_strServer = plan.m_strOlapServer;
  m_strUser = plan.m_strOlapUid;
  m_strPassword = plan.m_bLoaded ? plan.m_strOlapPwd : CString();
  m_strSqlUser = plan.m_str400Uid;
  m_strSqlPassword = plan.m_str400Pwd;
  GetDlgItem<QCheckBox>(IDC_EXCLUSIVE)->setChecked(plan.m_bExclusive != FALSE);
  Initialize();
}

bool CEssbaseBuildPlanDlg::Initialize() {
  if (m_initialized) return true;
  m_client = BindEssbaseClient();
  if (!m_client) return false;
  // The client calls OnMessage without an object, which is why that method is static.
  const EssInitRecord record{kEssApiVersion, nullptr, 1, 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                             &OnMessage, nullptr, nullptr};
  const EssStatus status = m_client->Init(&record, &m_instance);
  m_initialized = status == 0;
  if (status == kNoMessageDatabase) {
    AfxMessageBox(kInitNoMessages, MB_OK);
  } else if (status != 0) {
    CString text;
    text.Format(kInitFailed, static_cast<long long>(status));
    AfxMessageBox(text, MB_OK);
  }
  return m_initialized;
}

// Shows the client's messages as they arrive, except the quiet number and those of level 2. A null
// text becomes an empty one.
std::int32_t CEssbaseBuildPlanDlg::OnMessage(void*, std::int32_t number, std::uint16_t level, const char*,
                                             const char* text) {
  if (number != kQuietMessage && level != 2) AfxMessageBox(CString(text ? text : ""), MB_OK);
  return 0;
}

INT_PTR CEssbaseBuildPlanDlg::DoModal() {
  if (!m_initialized || !RunConnection()) {
    LogOut();
    Terminate();
    return IDCANCEL;
  }
  return CDialog::DoModal();
}

bool CEssbaseBuildPlanDlg::RunConnection() {
  // The parent is this dialog's own parent, because this dialog is not on screen yet; OnServer
  // passes itself instead.
  CEssbaseConnectionDlg login(m_client, m_instance, parentWidget());
  login.m_strServer = m_strServer;
  login.m_strUser = m_strUser;
  login.m_strPassword = m_strPassword;
  login.m_strSqlUser = m_strSqlUser;
  login.m_strSqlPassword = m_strSqlPassword;
  if (login.DoModal() != IDOK) return false;
  TakeLogin(login);
  return true;
}

// From here on this dialog has to log the context out, so m_loggedIn is set together with it. The
// pairs are what FillApplications and FillDatabases read.
void CEssbaseBuildPlanDlg::TakeLogin(const CEssbaseConnectionDlg& login) {
  m_loggedIn = true;
  m_context = login.m_context;
  m_pairs = login.m_pairs;
  m_strServer = login.m_strServer;
  m_strUser = login.m_strUser;
  m_strPassword = login.m_strPassword;
  m_strSqlUser = login.m_strSqlUser;
  m_strSqlPassword = login.m_strSqlPassword;
}

BOOL CEssbaseBuildPlanDlg::OnInitDialog() {
  m_toolBar->Create(m_steps, IDB_LIST_TOOLBAR, ID_REMOVE, 3, 2);
  auto* clearKinds = GetDlgItem<QComboBox>(IDC_CLEAR_KINDS);
  for (UINT id : {157u, 158u, 159u}) clearKinds->addItem(TransferText(id));
  clearKinds->setCurrentIndex(0);
  // Selecting index 0 in code does not run the handler that maps the index to an option, so its
  // value, 2, is set by hand.
  m_nClearOption = 2;
  const BOOL result = CDialog::OnInitDialog();
  // The order matters: the databases depend on the chosen application, and the objects on both.
  FillApplications();
  FillDatabases();
  ListObjects();
  FillSteps();
  if (m_plan.m_steps.empty()) ChooseOperation(CBuildPlanStep::CalcScript);
  ShowServer();
  return result;
}

void CEssbaseBuildPlanDlg::ShowServer() {
  CString text;
  text.Format("%s(%s)", (LPCTSTR)m_strServer, (LPCTSTR)m_strUser);
  SetDlgItemText(IDC_SERVER_TEXT, KvToQString(text));
}

// An existing login is kept, so ListObjects can call this before each listing without logging in
// twice.
bool CEssbaseBuildPlanDlg::LogIn() {
  if (!m_initialized || m_loggedIn) return m_loggedIn;
  m_loggedIn = EssLoginWith(*m_client, m_instance, m_strServer, m_strUser, m_strPassword, m_context, m_pairs);
  ShowServer();
  return m_loggedIn;
}

void CEssbaseBuildPlanDlg::LogOut() {
  if (!m_initialized || !m_loggedIn) return;
  m_dataFiles.clear();
  // The flag falls only when the client confirms the logout; until then Terminate does nothing.
  if (m_client->Logout(m_context) == 0) m_loggedIn = false;
}

void CEssbaseBuildPlanDlg::Terminate() {
  if (!m_initialized || m_loggedIn) return;
  if (m_client->Term(m_instance) == 0) m_initialized = false;
}

void CEssbaseBuildPlanDlg::OnServer() {
  const CString old[5] = {m_strServer, m_strUser, m_strPassword, m_strSqlUser, m_strSqlPassword};
  LogOut();
  CEssbaseConnectionDlg login(m_client, m_instance, this);
  login.m_strServer = m_strServer;
  login.m_strUser = m_strUser;
  login.m_strPassword = m_strPassword;
  login.m_strSqlUser = m_strSqlUser;
  login.m_strSqlPassword = m_strSqlPassword;
  bool accepted = login.DoModal() == IDOK;
  // The question comes only when steps exist and the server differs, ignoring case: going from
  // "olap1" to "OLAP1" does not ask.
  if (accepted && !m_plan.m_steps.empty() && login.m_strServer.CompareNoCase(m_strServer) != 0 &&
      AfxMessageBox(kServerChange, MB_OKCANCEL | MB_ICONSTOP) != IDOK) {
    // The new login goes before the old one is made again: one handle holds one login.
    m_client->Logout(login.m_context);
    accepted = false;
  }
  if (!accepted) {
    // The members still hold the previous server, user and password, since TakeLogin has not run,
    // so LogIn restores that login and the lists are filled for the same database.
    LogIn();
    ListObjects();
    return;
  }
  m_plan.ClearSteps();
  m_steps->clear();
  // The new pairs must be in place before the application and database lists are rebuilt from
  // them.
  TakeLogin(login);
  FillApplications();
  FillDatabases();
  ShowServer();
  ListObjects();
  FillSteps();
}

void CEssbaseBuildPlanDlg::OnOK() {
  LogOut();
  Terminate();
  m_plan.m_strOlapServer = m_strServer;
  m_plan.m_strOlapUid = m_strUser;
  m_plan.m_strOlapPwd = m_strPassword;
  // Marks the password as handed back, so the next TakePlan takes it from the plan instead of
  // starting with an empty one.
  m_plan.m_bLoaded = TRUE;
  m_plan.m_str400Uid = m_strSqlUser;
  m_plan.m_str400Pwd = m_strSqlPassword;
  m_plan.m_bExclusive = GetDlgItem<QCheckBox>(IDC_EXCLUSIVE)->isChecked();
  // The caller's plan changes here and not on Cancel, which leaves it as it was.
  m_pCaller->Assign(m_plan);
  EndDialog(IDOK);
}

void CEssbaseBuildPlanDlg::OnCancel() {
  LogOut();
  Terminate();
  CDialog::OnCancel();
}

BOOL CEssbaseBuildPlanDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (wParam) {
    case IDC_SERVER: OnServer(); return TRUE;
    case IDC_ADD: AddFromControls(); return TRUE;
    case IDC_MODIFY: Modify(); return TRUE;
    case ID_REMOVE: RemoveStep(); return TRUE;
    case ID_UP: MoveStep(-1); return TRUE;
    case ID_DOWN: MoveStep(1); return TRUE;
    // Other ids, IDOK and IDCANCEL among them, go on to the base class.
    default: return CDialog::OnCommand(wParam, lParam);
  }
}
