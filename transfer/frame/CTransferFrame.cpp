/*
 * Builds a frame with the definition above and the sample grid below, and turns menu commands into
 * dialogs and sample runs on the document. OnUpdateCommand and OnCommand both judge a command by
 * State, which is gathered anew at each call, so a disabled command does not run. Edits that the
 * user confirms here end in Changed. Document is found through the upper pane and is null until
 * the panes exist.
 */
#include "CTransferFrame.h"

#include "CExecutionStatisticsDlg.h"
#include "CGridView.h"
#include "CTransDefView.h"
#include "CTransferApp.h"
#include "CTransferDefinition.h"
#include "CTransferDoc.h"
#include "CTransferStatementsDlg.h"
#include "TargetDetails.h"

#include <CCreateContext.h>
#include <CSplitterWnd.h>
#include <DulFromClause.h>

#include <QApplication>

IMPLEMENT_DYNCREATE(CTransferFrame, CMDIChildWnd)

CTransferFrame::CTransferFrame() = default;

BOOL CTransferFrame::OnCreateClient(CCreateContext* context) {
  m_pSplitter = new CSplitterWnd;
  if (!m_pSplitter->CreateStatic(this, 2, 1)) return FALSE;
  const QSize frame = size();
  // The base makes no third view of the context's class.
  CCreateContext panes;
  // Works on a copy, so the caller's context keeps its view class. A null context gives default
  // values.
  if (context != nullptr) panes = *context;
  panes.m_pNewViewClass = nullptr;
  // The division comes first and drops the remainder: a frame 800 wide gives 133 * 2 = 266 for the
  // upper pane and 133 * 4 = 532 for the lower.
  if (!m_pSplitter->CreateView(0, 0, RUNTIME_CLASS(CTransDefView),
                               QSize(frame.width() / 6 * 2, DefinitionPaneHeight(frame.height())), &panes) ||
      !m_pSplitter->CreateView(1, 0, RUNTIME_CLASS(CGridView),
                               QSize(frame.width() / 6 * 4, GridPaneHeight(frame.height())), &panes))
    return FALSE;
  setCentralWidget(m_pSplitter);
  m_pDefView = dynamic_cast<CTransDefView*>(m_pSplitter->GetPane(0, 0));
  m_pGridView = dynamic_cast<CGridView*>(m_pSplitter->GetPane(1, 0));
  SetActiveView(m_pDefView);
  return TRUE;
}

CTransferDoc* CTransferFrame::Document() const {
  return m_pDefView == nullptr ? nullptr : dynamic_cast<CTransferDoc*>(m_pDefView->GetDocument());
}

FrameState CTransferFrame::State() const {
  FrameState state;
  CTransferDoc* document = Document();
  CTransferDefinition* definition = document == nullptr ? nullptr : document->GetDefinition();
  // Without a document or definition the state keeps its default values.
  if (definition == nullptr) return state;
  DulSelectStatement& select = document->Select();
  state.hasSource = document->SourceDataSource() != nullptr;
  state.selectReady = select.NumberOfSubQueries() > 0;
  state.isNew = document->m_bNeverSaved != FALSE;
  state.sourceTextEmpty = definition->m_stmtMain.m_strSql.IsEmpty();
  // Query 0 may be asked for its tables and columns only when there is at least one query.
  if (state.selectReady) {
    state.firstQueryHasTable = select.FromClause(0).GetNumberOfTables() > 0;
    state.firstQueryHasColumn = select.NumberOfResultColumns(0) > 0;
  }
  state.hasTarget = document->TargetDataSource() != nullptr;
  state.targetTableEmpty = definition->m_strTgtTable.IsEmpty();
  state.targetLibraryEmpty = definition->m_strTgtOwner.IsEmpty();
  state.targetColumns = definition->m_colsTarget.GetSize();
  // The flag is stored the other way round: bit 0x2 set means statistics are off.
  state.statisticsOff = (definition->m_nDefFlags & 0x2) != 0;
  return state;
}

// Shows the wait cursor and marks the frame busy until the end of the enclosing block, also on an
// early return. m_nBusy is a flag and not a count, so one Busy must not be held inside another on
// the same frame: the inner one would clear it.
CTransferFrame::Busy::Busy(CTransferFrame& frame) : m_frame(frame) {
  m_frame.m_nBusy = 1;
  m_frame.setCursor(Qt::WaitCursor);
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

CTransferFrame::Busy::~Busy() {
  QApplication::restoreOverrideCursor();
  m_frame.unsetCursor();
  m_frame.m_nBusy = 0;
}

// Gives -1 without a document, which OnCommand treats as not enabled, since it accepts nothing but
// 1.
int CTransferFrame::OnUpdateCommand(UINT id) {
  return Document() == nullptr ? -1 : FrameCommandEnabled(id, State());
}

BOOL CTransferFrame::OnCommand(UINT id) {
  // These checks let the handlers below use the document and its definition without testing them
  // again.
  if (Document() == nullptr || Document()->GetDefinition() == nullptr || OnUpdateCommand(id) != 1) return FALSE;
  // TRUE means the command was taken, even if the user then cancels the dialog. FALSE means it was
  // disabled or is not known here. The numbers passed to the sheets are the pages they open on.
  switch (id) {
    case ID_SOURCE_TABLES: OnSourceTables(); return TRUE;
    case ID_SOURCE_COLUMNS: OnSourceColumns(); return TRUE;
    case ID_SOURCE_CONDITIONS: OnSourceSheet(2); return TRUE;
    case ID_SOURCE_SORTING: OnSourceSheet(3); return TRUE;
    case ID_QUERY_EDITOR: EditSqlText(); return TRUE;
    case ID_IMPORT_QUERY_OBJECT: OnImportQueryObject(); return TRUE;
    case ID_SOURCE_SERVER: OnServer(TRUE); return TRUE;
    case ID_TARGET_SERVER: OnServer(FALSE); return TRUE;
    case ID_REFRESH_SAMPLE: OnRefreshSample(); return TRUE;
    case ID_TARGET_TABLE: OnTargetSheet(0); return TRUE;
    case ID_TARGET_COLUMNS: OnTargetSheet(1); return TRUE;
    case ID_TARGET_INDEXES: OnTargetSheet(2); return TRUE;
    case ID_TARGET_PRIVILEGES: OnTargetSheet(3); return TRUE;
    case ID_PRE_TRANSFER_SQL: OnTransferStatements(true); return TRUE;
    case ID_POST_TRANSFER_SQL: OnTransferStatements(false); return TRUE;
    case ID_EXECUTION_STATISTICS: OnExecutionStatistics(); return TRUE;
    default: return FALSE;
  }
}

void CTransferFrame::Changed() {
  CTransferDoc* document = Document();
  document->SetModifiedFlag(TRUE);
  document->BuildDescription(TRUE);
}

void CTransferFrame::OnServer(BOOL source) {
  // A choice that returns FALSE leaves the document unmodified.
  if (Document()->ChooseServer(source, FALSE, this)) Changed();
}

void CTransferFrame::OnRefreshSample() {
  Busy busy(*this);
  CTransferDoc* document = Document();
  // Has to come before the run, which sets rows and cells but takes the columns as it finds them.
  ClearGrid();
  m_pGridView->RefreshSample(document->SourceDataSource(), document->NativeSql(),
                             document->GetDefinition()->m_nRowLimit);
}

void CTransferFrame::ClearGrid() {
  std::vector<CString> columns;
  // The headings come from the definition's described source columns, not from the result. With
  // none described, the grid ends up without columns.
  const CTargetColumnArray& described = Document()->GetDefinition()->m_colsSource;
  for (int i = 0; i < described.GetSize(); ++i) columns.push_back(described[i]->m_strName);
  m_pGridView->ClearSample(columns);
}

void CTransferFrame::OnTargetSheet(int page) {
  CTransferDoc* document = Document();
  // The sheet is handed the definition itself, so the default table name and the quoting must be
  // in it before the sheet is built.
  document->DefaultTargetTable();
  document->QuoteTargetIdentifiers();
  TargetDetails sheet(document->TargetDataSource(), *document->GetDefinition(), this);
  sheet.m_psh.nStartPage = static_cast<UINT>(page);
  if (sheet.DoModal() != IDOK) return;
  // Starts only after the sheet has closed, so that the user does not work in it under a wait
  // cursor.
  Busy busy(*this);
  Changed();
}

void CTransferFrame::OnTransferStatements(bool before) {
  CTransferDoc* document = Document();
  CTransferStatementsDlg dialog(this);
  // The flag picks the statements run before or after the transfer, and the dialog must be bound
  // before it is shown.
  dialog.Bind(document->GetDefinition(), document->SourceDataSource(), document->TargetDataSource(), before);
  if (dialog.DoModal() == IDOK) Changed();
}

void CTransferFrame::OnExecutionStatistics() {
  CExecutionStatisticsDlg dialog(this);
  {
    // The inner block ends the wait cursor once the statistics are loaded and before the dialog
    // opens.
    Busy busy(*this);
    dialog.InitForDefinition(TransferApp()->GetControlConnection(), Document()->GetDefinition()->m_nObjectId);
  }
  dialog.DoModal();
}
