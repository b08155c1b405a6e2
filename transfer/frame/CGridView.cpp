/*
 * Fills the sample pane in two steps: ClearSample sets the columns and headings, and RefreshSample
 * then runs the SQL and adds rows under them. RunSample never sets the number of columns, so
 * ClearSample has to come first. Both read the check box into m_bCountAll before using it.
 * RefreshSample wraps RunSample so that redrawing and the status line are restored on every way
 * out, and a connection lives for one run only.
 */
#include "CGridView.h"
#include "CSampleGridWnd.h"
#include "TransferTexts.h"

#include "CMainFrame.h"
#include "CTransferApp.h"
#include "StatementExecution.h"

#include <CDataExchange.h>
#include <DulConnection.h>
#include <DulDataSource.h>
#include <DulStatement.h>
#include <mfc/KvHooks.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

// Lets the frame's splitter create the view from its runtime class, which needs the constructor to
// be callable without arguments.
IMPLEMENT_DYNCREATE(CGridView, CFormView)

namespace {

constexpr UINT kRetrievingSample = 289;
constexpr UINT kRetrievingSampleAndCount = 290;
constexpr UINT kNotOneSelect = 16937;
constexpr unsigned short kAccessMode = 101;
constexpr unsigned long kReadOnly = 1;

}  // namespace

CGridView::CGridView(QWidget* parent)
    : CFormView(IDD, parent), m_grid(KvControl<CSampleGridWnd>(this, IDC_GRID)),
      m_rowCount(KvControl<QLineEdit>(this, IDC_ROW_COUNT)) {
  m_rowCount->setReadOnly(true);
  m_rowCount->setVisible(false);
  auto* countAll = KvControl<QCheckBox>(this, IDC_COUNT_ALL);
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(8, 8, kEdgeGap, kEdgeGap);
  layout->addWidget(KvControl<QLabel>(this, IDC_CAPTION), 0, 0);
  layout->addWidget(countAll, 0, 1);
  layout->addWidget(m_rowCount, 0, 2);
  layout->addWidget(m_grid, 1, 0, 1, 3);
  layout->setColumnStretch(0, 1);
  // The clicked signal comes from the user's clicks and not from setChecked, so setting the box
  // from the program does not run OnCountAll.
  connect(countAll, &QCheckBox::clicked, this, [this] { OnCountAll(); });
}

void CGridView::OnInitialUpdate() {
  CFormView::OnInitialUpdate();
  m_grid->Initialise();
  m_grid->setFont(font());
}

void CGridView::DoDataExchange(CDataExchange* pDX) { DDX_Check(pDX, IDC_COUNT_ALL, m_bCountAll); }

// The layout places the grid; this only keeps size changes from re-entering.
void CGridView::resizeEvent(QResizeEvent* event) {
  if (m_bSizing) return;
  m_bSizing = true;
  CFormView::resizeEvent(event);
  m_bSizing = false;
}

void CGridView::OnCountAll() {
  // m_bCountAll still holds the old state until this copies the check box into it.
  UpdateData(TRUE);
  m_rowCount->setVisible(m_bCountAll != 0);
}

void CGridView::ShowStatus(UINT id) {
  // Without an application object or main frame the text is dropped, so the view also works on its
  // own.
  if (CTransferApp* app = TransferApp(); app != nullptr && app->MainFrame() != nullptr)
    app->MainFrame()->SetMessageText(id);
}

void CGridView::ClearSample(const std::vector<CString>& columns) {
  UpdateData(TRUE);
  m_grid->BeginChanges();
  // Going down to no rows and no columns first removes the old cells and headings. With an empty
  // column list the grid stays that way.
  m_grid->SetRows(0);
  m_grid->SetColumns(0);
  if (!columns.empty()) {
    m_grid->SetColumns(static_cast<int>(columns.size()));
    for (size_t i = 0; i < columns.size(); ++i) m_grid->SetHeading(static_cast<int>(i) + 1, columns[i]);
    m_grid->FitColumns();
    if (m_bCountAll) m_rowCount->clear();
  }
  m_grid->EndChanges();
}

BOOL CGridView::RefreshSample(DulDataSource* source, const CString& text, long rowLimit) {
  m_grid->BeginChanges();
  UpdateData(TRUE);
  ShowStatus(m_bCountAll ? kRetrievingSampleAndCount : kRetrievingSample);
  // Only the rows go. The columns stay, so a text that does not run leaves the headings in place.
  m_grid->SetRows(0);
  const BOOL ran = RunSample(source, text, rowLimit);
  m_grid->EndChanges();
  ShowStatus(IDS_READY);
  return ran;
}

BOOL CGridView::RunSample(DulDataSource* source, const CString& text, long rowLimit) {
  // Checked before connecting, so a text that is not a single SELECT never reaches the data
  // source.
  if (!IsOneSelect(text)) {
    AfxMessageBox(TransferString(kNotOneSelect), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  DulConnection* connection = nullptr;
  if (source == nullptr || !DulSucceeded(source->AllocateConnection("", connection))) {
    // A failed allocation can still hand back a connection. If there is one, source cannot be
    // null, as the connection came from it.
    if (connection != nullptr) source->FreeConnection(connection);
    return FALSE;
  }
  // Set before the statement is allocated, so that the user's text runs on a connection already
  // asked to be read-only.
  connection->SetConnectOption(kAccessMode, kReadOnly);
  DulStatement* statement = nullptr;
  // From here a failure only clears the flag instead of returning, so that the statement and
  // connection are freed below in every case.
  BOOL ran = DulSucceeded(connection->AllocateStatement(statement));
  if (ran && !DulSucceeded(statement->ExecuteDirect(text, 0))) {
    ShowStatementError(statement->StatementError());
    ran = FALSE;
  }
  short columns = 0;
  if (ran && DulSucceeded(statement->NumberOfResultColumns(columns))) {
    const SampleLimits limits = SampleLimitsFor(rowLimit, m_bCountAll != 0);
    // Rows arrive numbered from 1, and the grid grows to each row before its cells are set, as a
    // cell outside the grid cannot be filled. Each row must bring at least as many values as there
    // are columns.
    const auto show = [this, columns](long row, const std::vector<CString>& values) {
      m_grid->SetRows(static_cast<int>(row));
      for (int column = 0; column < columns; ++column) m_grid->SetCell(row, column + 1, values[column]);
    };
    const auto progress = [this](long count) { m_rowCount->setText(QString::number(count)); };
    const long count = FetchSample(*statement, columns, limits, show, progress);
    // Writes the final count, whatever number the progress calls last showed.
    if (limits.count) m_rowCount->setText(QString::number(count));
  }
  // The statement belongs to the connection and goes first. It is null when its allocation failed.
  if (statement != nullptr) connection->FreeStatement(statement);
  source->FreeConnection(connection);
  return ran;
}
