/*
 * Runs the host's catalog check, with or without deleting orphans, and shows the report it leaves
 * in a file of the host library. SetItem has to come first, as it supplies the datasource and the
 * library that both the command and the report query use. RunCheck confirms, sends the command and
 * then moves the focus to the view button; ViewReport loads the rows into a results dialog and
 * opens it only if the query ran. That dialog turns the rows into text lines once, and both its
 * list and its printout use those lines.
 */
#include "PelServerCleanupDlg.h"

#include "PelMessageListDlg.h"
#include "PelServerDefaults.h"

#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlConnection.h>
#include <KvlDatasourceListItem.h>
#include <KvlSharedImageList.h>
#include <KvlStatement.h>
#include <KvlWinApp.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr UINT kAskCheck = 3020, kChecked = 3021, kAskDelete = 3022, kDeleted = 3023;
constexpr UINT kEmptyReport = 3035, kDocumentName = 3064, kHeader = 3065, kHeading = 3067;
constexpr UINT kDeletedImage = 3019, kKeptImage = 3020, kPrintFailed = 3805;

CString BothTrimmed(CString text) {
  text.TrimLeft();
  text.TrimRight();
  return text;
}

}  // namespace

PelServerCleanupDlg::PelServerCleanupDlg(QWidget* parent) : PelDataDialog(IDD, parent) {
  auto* layout = new QVBoxLayout(this);
  for (int id : {IDC_CHECK, IDC_CHECK_DELETE, IDC_VIEW}) layout->addWidget(KvControl<QPushButton>(this, id));
  layout->addLayout(KvButtonRow(this, {IDCANCEL}));
  QObject::connect(GetDlgItem<QPushButton>(IDC_CHECK), &QPushButton::clicked, this, [this] { RunCheck(false); });
  QObject::connect(GetDlgItem<QPushButton>(IDC_CHECK_DELETE), &QPushButton::clicked, this, [this] { RunCheck(true); });
  QObject::connect(GetDlgItem<QPushButton>(IDC_VIEW), &QPushButton::clicked, this, [this] { ViewReport(); });
}

// The item is dereferenced at once, so it must not be null. The library is trimmed because it is
// tested as a system name and joined to other text without a gap.
void PelServerCleanupDlg::SetItem(KvlDatasourceListItem* item) {
  m_datasourceName = item->GetDatasourceName();
  item->GetHostLibrary(m_hostLibrary);
  m_hostLibrary = BothTrimmed(m_hostLibrary);
  item->GetDatasource(m_datasource);
}

void PelServerCleanupDlg::FocusView() {
  auto* view = GetDlgItem<QPushButton>(IDC_VIEW);
  view->setDefault(true);
  view->setFocus();
}

// Returns 1 only when the command ran; a declined question, a refused library name or a failed
// call gives 0.
int PelServerCleanupDlg::RunCheck(bool deleteOrphans) {
  const QString question = KvResources::LoadString(deleteOrphans ? kAskDelete : kAskCheck)
                               .arg(KvToQString(m_datasourceName), KvToQString(m_hostLibrary));
  if (AfxMessageBox(KvToCString(question), MB_YESNO | MB_ICONQUESTION) != IDYES) return 0;
  // The library is written into the command text: only a system name goes.
  if (!PelIsSystemName(m_hostLibrary)) {
    AfxMessageBox(KvToCString(KvResources::LoadString(kPelNotSystemName).arg(KvToQString(m_hostLibrary))), MB_OK);
    return 0;
  }
  BeginBusy();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // For library HOSTLIB with deletion this reads {CALL SP_EXECUTE_COMMAND('HOSTLIB/CHKSRVRCAT
  // DLTORPHAN(*YES)')}. The name stands inside a quoted literal, which is why the test above must
  // precede it.
  const CString sql = "{CALL SP_EXECUTE_COMMAND('" + m_hostLibrary + "/CHKSRVRCAT DLTORPHAN(" +
                      (deleteOrphans ? "*YES" : "*NO") + ")')}";
  int done = 0;
  CStringArray errors;
  if (m_datasource.Attach()) {
    done = m_datasource.ExecuteSQL(sql) ? 1 : 0;
    // The connection keeps the errors of its last failed statement: only a failure here has any.
    if (!done) errors.Append(m_datasource.GetErrors());
    m_datasource.Release();
  }
  // The wait cursor and busy state end before any message box opens, so the user does not answer
  // one under a wait cursor.
  QApplication::restoreOverrideCursor();
  EndBusy();
  if (errors.GetSize() > 0) {
    PelMessageListDlg list(&errors, nullptr, this);
    list.DoModal();
  }
  if (!done) return 0;
  AfxMessageBox(deleteOrphans ? kDeleted : kChecked, MB_OK);
  FocusView();
  return 1;
}

void PelServerCleanupDlg::ViewReport() {
  PelCleanupResultsDlg results(m_datasource, m_hostLibrary, this);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  BeginBusy();
  // Loading comes before DoModal because OnInitDialog builds the list from the rows already read.
  const int loaded = results.Load();
  EndBusy();
  QApplication::restoreOverrideCursor();
  if (loaded) results.DoModal();
  FocusView();
}

PelCleanupResultsDlg::PelCleanupResultsDlg(const KvlDatasource& datasource, const CString& hostLibrary,
                                           QWidget* parent)
    : CDialog(IDD, parent), m_datasource(datasource), m_hostLibrary(hostLibrary) {
  auto* layout = new QVBoxLayout(this);
  m_report = KvControl<QTreeWidget>(this, IDC_REPORT);
  m_report->setRootIsDecorated(false);
  m_report->setColumnCount(1);
  m_report->setMinimumSize(420, 240);
  layout->addWidget(m_report, 1);
  layout->addLayout(KvButtonRow(this, {IDC_PRINT, IDOK}));
  QObject::connect(GetDlgItem<QPushButton>(IDC_PRINT), &QPushButton::clicked, this, [this] { Print(); });
}

// Returns 1 once the query has run, even if it found no rows; the dialog then opens with the
// empty-report text. A return of 0 keeps it from opening.
int PelCleanupResultsDlg::Load() {
  m_rows.clear();
  // The demo source has no report file: nothing to read.
  if (m_datasource.IsKestrovaDemoDatasource()) return 0;
  // The report file sits in the product's library, whose name goes into the text only as a system name.
  if (!PelIsSystemName(m_hostLibrary) || !m_datasource.Attach()) return 0;
  m_datasource.ByPassODBCSecurity(1);
  int read = 0;
  if (KvlDatabase* database = m_datasource.GetConnection()->GetConnectionObject()) {
    // Declared inside this block so that it is destroyed before the Release below gives up the
    // connection it works on.
    KvlStatement statement(*database);
    const CString sql = "SELECT CATFILE, OBJTYPE, QUALOBJN, DELETED FROM " + m_hostLibrary +
                        "/CHKCATPF ORDER BY CATFILE, OBJTYPE";
    if (statement.AllocateStatement() && statement.ExecuteDirect(sql)) {
      read = 1;
      while (statement.Fetch() && statement.m_nRetCode != SQL_NO_DATA) {
        CString fields[4];
        for (int i = 0; i < 4; ++i) {
          int isNull = 0;
          // Result columns count from 1 and the array from 0, hence i + 1. The fields keep the
          // order of the SELECT list, which the row built below depends on.
          statement.GetData(i + 1, fields[i], 512, isNull);
        }
        m_rows.push_back({KvToQString(fields[0]), KvToQString(fields[1]), KvToQString(fields[2]),
                          KvToQString(fields[3])});
      }
    }
  }
  // Undoes the bypass on every path that switched it on, including a missing connection object or
  // a failed query.
  m_datasource.ByPassODBCSecurity(0);
  m_datasource.Release();
  return read;
}

BOOL PelCleanupResultsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_report->setHeaderLabels({KvResources::LoadString(kHeading)});
  m_lines.clear();
  const QFontMetrics metrics(m_report->font());
  // Starts at 150, so with the 50 added at the end the column is at least 200 wide; a line
  // measuring 300 gives 350.
  int widest = 200 - 50;
  const auto add = [&](const QString& line, UINT image) {
    auto* item = new QTreeWidgetItem(m_report, {line});
    item->setIcon(0, KvlSharedImageList::IconFor(image));
    // Kept beside the list item so that Print sends the same text, including the empty-report line
    // when there are no rows.
    m_lines << line;
    widest = std::max(widest, metrics.horizontalAdvance(line));
  };
  if (m_rows.empty()) add(KvResources::LoadString(kEmptyReport), kKeptImage);
  for (const PelCleanupRow& row : m_rows)
    add(PelCleanupReportLine(row), PelCleanupRowDeleted(row) ? kDeletedImage : kKeptImage);
  m_report->setColumnWidth(0, widest + 50);
  return TRUE;
}

// Attaches again because Load has released the datasource. If that fails, the database name stays
// empty and the header is still produced.
QString PelCleanupResultsDlg::PrintHeader() {
  CString database;
  if (m_datasource.Attach()) {
    m_datasource.GetVariable("DATABASE", database);
    m_datasource.Release();
  }
  return KvResources::LoadString(kHeader).arg(KvToQString(BothTrimmed(database)), KvToQString(m_hostLibrary));
}

void PelCleanupResultsDlg::Print() {
  QPrinter printer;
  printer.setDocName(KvResources::LoadString(kDocumentName));
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // m_lines is filled by OnInitDialog, so printing depends on the dialog having been opened.
  const bool printed = PelPrintCleanupReport(printer, font(), PrintHeader(), m_lines);
  QApplication::restoreOverrideCursor();
  if (!printed) AfxMessageBox(kPrintFailed, MB_OK | MB_ICONSTOP);
}

int PelRunServerCleanupDlg(QWidget* parent, KvlDatasourceListItem* item) {
  PelServerCleanupDlg dialog(parent);
  // Needed before DoModal, since the buttons work with the library and datasource set here.
  dialog.SetItem(item);
  return static_cast<int>(dialog.DoModal());
}
