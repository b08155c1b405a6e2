/*
 * Edits the statements of a definition in a working array shown by a list widget. Row i of the
 * widget stands for element i of the array, so each change must be made to both, in the same
 * order. Bind must be called before the dialog runs, because it chooses the array to load and the
 * one OnOK stores to. Add and Edit pass through RunEditor, which translates between the stored
 * statement and the statement dialog's fields. The definition receives the result in OnOK, so
 * cancelling leaves its lists alone.
 */
#include "CTransferStatementsDlg.h"

#include "CListToolBar.h"
#include "CSqlStatementDlg.h"
#include "CommandWrapping.h"
#include "TransferTexts.h"

#include <KvQtString.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CTransferStatementsDlg::CTransferStatementsDlg(QWidget* parent)
    : CDialog(IDD, parent), m_list(KvControl<QListWidget>(this, IDC_LIST)), m_toolBar(new CListToolBar) {
  m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  auto* label = KvControl<QLabel>(this, IDC_LABEL);
  label->setBuddy(m_list);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(KvControl<QPushButton>(this, IDC_ADD));
  buttons->addWidget(KvControl<QPushButton>(this, IDC_EDIT));
  buttons->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(label);
  top->addStretch();
  top->addSpacing(3 * CListToolBar::kButtonWidth);  // room for the list's bar
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(m_list);
  layout->addLayout(buttons);
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
  connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { Edit(); });
}

void CTransferStatementsDlg::Bind(CTransferDefinition* definition, DulDataSource* source, DulDataSource* target,
                                  bool before) {
  // The pointers are kept and used while the dialog runs, so the definition and both data sources
  // must outlive it.
  m_pDefinition = definition;
  m_pSource = source;
  m_pTarget = target;
  m_before = before;
  m_statements = before ? definition->m_stmtsPre : definition->m_stmtsPost;
}

BOOL CTransferStatementsDlg::OnInitDialog() {
  m_toolBar->Create(m_list, IDB_LIST_TOOLBAR, ID_REMOVE, 3, 2);
  setWindowTitle(TransferText(m_before ? IDS_PRE : IDS_POST));
  for (int i = 0; i < m_statements.GetSize(); ++i) m_list->addItem(KvToQString(m_statements[i]->m_strSql));
  const BOOL result = CDialog::OnInitDialog();
  setWindowTitle(TransferText(m_before ? IDS_PRE : IDS_POST));
  SetDlgItemText(IDC_LABEL, TransferText(m_before ? IDS_PRE_LABEL : IDS_POST_LABEL));
  UpdateButtons();
  return result;
}

void CTransferStatementsDlg::UpdateButtons() {
  // Qt can keep a current row with nothing selected, so the row counts just while a selection
  // exists; -1 turns off Edit and all three bar buttons.
  const int row = m_list->selectedItems().isEmpty() ? -1 : m_list->currentRow();
  const int rows = m_list->count();
  GetDlgItem(IDC_EDIT)->setEnabled(row >= 0);
  m_toolBar->EnableButton(ID_REMOVE, row >= 0);
  // With three rows, row 0 can move down, row 1 both ways and row 2 up; a single row cannot move.
  m_toolBar->EnableButton(ID_UP, row > 0 && rows >= 2);
  m_toolBar->EnableButton(ID_DOWN, row >= 0 && row < rows - 1 && rows >= 2);
}

void CTransferStatementsDlg::WidenList() {
  int widest = 0;
  for (int row = 0; row < m_list->count(); ++row)
    widest = std::max(widest, m_list->fontMetrics().horizontalAdvance(m_list->item(row)->text()) + 6);
  // The longest text sets the minimum width, up to 600: a text 250 wide gives 256 with the margin
  // of 6, and one 700 wide gives 600.
  m_list->setMinimumWidth(std::min(widest, 600));
}

BOOL CTransferStatementsDlg::RunEditor(CTransferStatement& statement) {
  CSqlStatementDlg editor(m_pSource, m_pTarget, this);
  editor.m_nLocation = statement.m_nRunMode == CTransferStatement::OnTarget ? CSqlStatementDlg::OnTarget
                                                                             : CSqlStatementDlg::OnSource;
  editor.m_strStatement = statement.m_strSql;
  editor.m_strSqlStates = statement.m_strSqlStates;
  CString command;
  // A stored text that unwraps is a server command, so the editor shows the bare command; other
  // text is edited as SQL.
  if (CommandWrapping::Unwrap(statement.m_strSql, command)) {
    editor.m_nType = CSqlStatementDlg::ServerCommand;
    editor.m_strStatement = command;
  }
  // The statement is first written below this line, so a cancelled edit leaves it exactly as it
  // was, even when it is an element of the array.
  if (editor.DoModal() != IDOK) return FALSE;
  statement.m_nRunMode =
      editor.m_nLocation == CSqlStatementDlg::OnSource ? CTransferStatement::OnSource : CTransferStatement::OnTarget;
  // Wrapped again according to the type chosen now, so a statement can change from SQL to a
  // command or back during one edit.
  statement.m_strSql = editor.m_nType == CSqlStatementDlg::ServerCommand ? CommandWrapping::Wrap(editor.m_strStatement)
                                                                         : editor.m_strStatement;
  statement.m_strSqlStates = editor.m_strSqlStates;
  return TRUE;
}

void CTransferStatementsDlg::Add() {
  CTransferStatement statement(CTransferStatement::OnTarget, "", "");
  // The new statement is a local until the editor is accepted; cancelling adds neither an element
  // nor a row.
  if (!RunEditor(statement)) return;
  m_statements.Add(statement);
  m_list->addItem(KvToQString(statement.m_strSql));
  m_list->setCurrentRow(m_list->count() - 1);
  WidenList();
  UpdateButtons();
}

void CTransferStatementsDlg::Edit() {
  const int row = m_list->selectedItems().isEmpty() ? -1 : m_list->currentRow();
  // The editor works directly on the array element, so afterwards just the row's text has to be
  // brought up to date.
  if (row < 0 || !RunEditor(*m_statements[row])) return;
  m_list->item(row)->setText(KvToQString(m_statements[row]->m_strSql));
  m_list->setCurrentRow(row);
  WidenList();
  UpdateButtons();
}

void CTransferStatementsDlg::Remove() {
  const int row = m_list->selectedItems().isEmpty() ? -1 : m_list->currentRow();
  if (row < 0) return;
  m_statements.RemoveAt(row);
  delete m_list->takeItem(row);
  // Selects the row that moved into the gap, or the new last row when the last one was removed.
  if (m_list->count() > 0) m_list->setCurrentRow(std::min(row, m_list->count() - 1));
  UpdateButtons();
}

void CTransferStatementsDlg::Move(int step) {
  const int from = m_list->selectedItems().isEmpty() ? -1 : m_list->currentRow(), to = from + step;
  // The test of from is needed besides that of to: with no selection, from is -1 and a step down
  // would make to 0, a valid row.
  if (from < 0 || to < 0 || to >= m_list->count()) return;
  CTransferStatementArray moved;
  // Copies the array with two elements exchanged. Moving row 2 of A, B, C up has from 2 and to 1:
  // index 0 gives A, index 1 takes element 2 and index 2 takes element 1, so the result is A, C,
  // B.
  for (int i = 0; i < m_statements.GetSize(); ++i) moved.Add(*m_statements[i == from ? to : i == to ? from : i]);
  m_statements = moved;
  // The row is taken out before it is inserted. For A, B, C with from 0 and to 1, taking A leaves
  // B, C, and inserting at 1 gives B, A, C, the same order as the array.
  m_list->insertItem(to, m_list->takeItem(from));
  m_list->setCurrentRow(to);
  UpdateButtons();
}

BOOL CTransferStatementsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (wParam) {
    case IDC_ADD: Add(); return TRUE;
    case IDC_EDIT: Edit(); return TRUE;
    case ID_REMOVE: Remove(); return TRUE;
    case ID_UP: Move(-1); return TRUE;
    case ID_DOWN: Move(1); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
  }
}

void CTransferStatementsDlg::OnOK() {
  // The same flag chose the array in Bind, so the statements return to the list they came from.
  if (m_before) m_pDefinition->SetPreStatements(m_statements);
  else m_pDefinition->SetPostStatements(m_statements);
  EndDialog(IDOK);
}
