/*
 * Edits one statement, where it runs, its type and its accepted SQL states. The caller fills the
 * public members before the dialog runs; OnInitDialog moves them into the controls, and OnOK moves
 * the statement and states back. The two radio choices are written to their members at each click
 * instead. A statement of type SQL must pass CheckStatement before the dialog closes, while a
 * server command skips it.
 */
#include "CSqlStatementDlg.h"

#include "CListToolBar.h"
#include "StoredValues.h"

#include <DulConnection.h>
#include <DulDataSource.h>
#include <KvQtString.h>
#include <mfc/KvHooks.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
constexpr UINT kNotValidSql = 204;

// Each pair gets a group box as its parent, because Qt radio buttons exclude one another within
// one parent; with a shared parent, choosing a type would clear the location.
QGroupBox* RadioPair(QWidget* parent, int group, int first, int second) {
  auto* box = KvControl<QGroupBox>(parent, group);
  auto* layout = new QVBoxLayout(box);
  layout->addWidget(KvControl<QRadioButton>(box, first));
  layout->addWidget(KvControl<QRadioButton>(box, second));
  return box;
}
}  // namespace

// Cuts the text by position, not by separators. "42704", five blanks and "02000" give two states:
// the field at 0, none for the blank field at 5, and the field at 10.
std::vector<CString> SplitSqlStates(const CString& text) {
  std::vector<CString> states;
  for (int at = 0; at < text.GetLength(); at += CSqlStatementDlg::kStateWidth) {
    CString state = text.Mid(at, CSqlStatementDlg::kStateWidth);
    state.TrimRight();
    // The trimmed copy serves just for the blank test; the state keeps its padding, so "100"
    // followed by two blanks stays five characters long.
    if (!state.IsEmpty()) states.push_back(text.Mid(at, CSqlStatementDlg::kStateWidth));
  }
  return states;
}

// The padding keeps each state at a multiple of five, which SplitSqlStates relies on: "100" and
// "42704" are joined as "100", two blanks, "42704".
CString JoinSqlStates(const std::vector<CString>& states) {
  CString text;
  for (const CString& state : states) text += PaddedText(state, CSqlStatementDlg::kStateWidth);
  return text;
}

CSqlStatementDlg::CSqlStatementDlg(DulDataSource* source, DulDataSource* target, QWidget* parent)
    : CDialog(IDD, parent), m_pSource(source), m_pTarget(target),
      m_statement(KvControl<QPlainTextEdit>(this, IDC_STATEMENT)), m_state(KvControl<QLineEdit>(this, IDC_STATE)),
      m_states(KvControl<QListWidget>(this, IDC_STATES)), m_toolBar(new CListToolBar) {
  m_states->setAccessibleName("Acceptable SQL states");
  auto* choices = new QHBoxLayout;
  choices->addWidget(RadioPair(this, IDC_LOCATION, IDC_ON_TARGET, IDC_ON_SOURCE));
  choices->addWidget(RadioPair(this, IDC_TYPE, IDC_SQL, IDC_COMMAND));
  auto* stateButtons = new QVBoxLayout;
  stateButtons->addWidget(KvControl<QPushButton>(this, IDC_ADD));
  stateButtons->addWidget(KvControl<QPushButton>(this, IDC_REMOVE));
  stateButtons->addStretch();
  auto* states = new QGridLayout;
  states->addWidget(KvControl<QLabel>(this, IDC_STATES_LABEL), 0, 0, 1, 3);
  states->addWidget(m_state, 1, 0);
  states->addLayout(stateButtons, 1, 1);
  states->addWidget(m_states, 1, 2);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(KvControl<QLabel>(this, IDC_STATEMENT_LABEL));
  top->addStretch();
  top->addSpacing(3 * CListToolBar::kButtonWidth);  // room for the edit's bar
  layout->addLayout(top);
  layout->addWidget(m_statement);
  layout->addLayout(choices);
  layout->addLayout(states);
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL, IDHELP}));
  connect(m_statement, &QPlainTextEdit::textChanged, this, [this] { UpdateButtons(); });
  connect(m_state, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  connect(m_states, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  const std::pair<int, int*> radios[] = {
      {IDC_ON_TARGET, &m_nLocation}, {IDC_ON_SOURCE, &m_nLocation}, {IDC_SQL, &m_nType}, {IDC_COMMAND, &m_nType}};
  for (const auto& [id, value] : radios) {
    const int chosen = id == IDC_ON_SOURCE || id == IDC_COMMAND ? 1 : 0;
    // Plain locals are captured, since a lambda cannot capture a structured binding before C++20.
    // The pointer stays valid because it points to a member of this dialog, which is also the
    // connection's context.
    int* field = value;
    connect(GetDlgItem<QRadioButton>(id), &QRadioButton::clicked, this, [field, chosen] { *field = chosen; });
  }
}

BOOL CSqlStatementDlg::OnInitDialog() {
  m_toolBar->Create(m_statement, IDB_EDIT_TOOLBAR, ID_CUT, 3, 2);
  m_statement->setPlainText(KvToQString(m_strStatement));
  m_state->setMaxLength(kStateWidth);
  for (const CString& state : SplitSqlStates(m_strSqlStates)) m_states->addItem(KvToQString(state));
  // Checking a button from code does not emit clicked, so the members keep the values the caller
  // gave them.
  GetDlgItem<QRadioButton>(m_nLocation == OnSource ? IDC_ON_SOURCE : IDC_ON_TARGET)->setChecked(true);
  GetDlgItem<QRadioButton>(m_nType == ServerCommand ? IDC_COMMAND : IDC_SQL)->setChecked(true);
  const BOOL result = CDialog::OnInitDialog();
  UpdateButtons();
  return result;
}

void CSqlStatementDlg::UpdateButtons() {
  // The limit applies to adding and not to loading: with twelve stored states all twelve are
  // listed, and Add stays off until nine are left.
  GetDlgItem(IDC_ADD)->setEnabled(!m_state->text().isEmpty() && m_states->count() < kMaxStates);
  GetDlgItem(IDC_REMOVE)->setEnabled(!m_states->selectedItems().isEmpty());
  GetDlgItem(IDOK)->setEnabled(!m_statement->toPlainText().isEmpty());
}

BOOL CSqlStatementDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (wParam) {
    case IDC_ADD: AddState(); return TRUE;
    case IDC_REMOVE: RemoveState(); return TRUE;
    case ID_CUT: m_statement->cut(); return TRUE;
    case ID_COPY: m_statement->copy(); return TRUE;
    case ID_PASTE: m_statement->paste(); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
  }
}

void CSqlStatementDlg::AddState() {
  // The command can arrive by a way other than a click, so the button's state, and with it the
  // limit and the empty test, is checked again.
  if (!GetDlgItem(IDC_ADD)->isEnabled()) return;
  m_states->addItem(m_state->text());
  m_state->setFocus();
  UpdateButtons();
}

void CSqlStatementDlg::RemoveState() {
  const QList<QListWidgetItem*> chosen = m_states->selectedItems();
  if (chosen.isEmpty()) return;
  const int row = m_states->row(chosen.first());
  // takeItem hands the item over to the caller, so it must be deleted here.
  delete m_states->takeItem(row);
  // The selection stays at the same position, or moves to the new last row: removing row 2 of
  // three leaves two rows and selects min(2, 1) = 1, so Remove can be used repeatedly.
  if (m_states->count() > 0) m_states->setCurrentRow(std::min(row, m_states->count() - 1));
  UpdateButtons();
}

// Asks a connection to the chosen server to translate the statement, and on success replaces
// m_strStatement with the result. If there is no server, no connection or no translation, the user
// decides: Yes accepts the text as typed, and any other answer returns FALSE.
BOOL CSqlStatementDlg::CheckStatement() {
  DulDataSource* server = m_nLocation == OnSource ? m_pSource : m_pTarget;
  DulConnection* connection = nullptr;
  CString native;
  bool translated = false;
  if (server && DulSucceeded(server->AllocateConnection("", connection))) {
    connection->SetConnectOption(1615, 1);
    connection->SetConnectOption(1617, 1);
    translated = DulSucceeded(connection->GetNativeSql(m_strStatement, native));
    // Freed whether or not the translation worked, and before the question, so no connection is
    // held while the message box waits.
    server->FreeConnection(connection);
  }
  if (translated) {
    m_strStatement = native;
    return TRUE;
  }
  // Without a server to ask the statement is as unchecked as an invalid one.
  CString question;
  question.Format(kNotValidSql, (LPCTSTR)m_strStatement);
  return AfxMessageBox(question, MB_YESNO) == IDYES;
}

void CSqlStatementDlg::OnOK() {
  if (!GetDlgItem(IDOK)->isEnabled()) return;
  m_strStatement = KvToCString(m_statement->toPlainText());
  // Returning here leaves the dialog open with the edit control untouched, and m_strSqlStates
  // still holds the caller's states.
  if (m_nType == SqlStatement && !CheckStatement()) return;
  std::vector<CString> states;
  for (int row = 0; row < m_states->count(); ++row) states.push_back(KvToCString(m_states->item(row)->text()));
  m_strSqlStates = JoinSqlStates(states);
  EndDialog(IDOK);
}
