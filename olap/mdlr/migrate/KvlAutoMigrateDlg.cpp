/*
 * Leads the user through a batch migration: choose files, connect data sources, optionally log in
 * to an OLAP server, then start. Each step unlocks the next, with chosen files enabling the
 * connect and log-in buttons and a connected data source enabling the start. The choices gather in
 * m_settings and m_strFiles, which StartRun hands to RunMigration together with a new log window.
 * The run is a plain call on the dialog's own thread, and m_running keeps the dialog from closing
 * until it returns.
 */
#include "KvlAutoMigrateDlg.h"

#include "KvQueryFileDialog.h"
#include "KvlAutoMigrateLogDlg.h"
#include "MdlrMessages.h"
#include "MdlrTexts.h"
#include "MigrationText.h"
#include "OlapReport.h"

#include <DulDataSource.h>
#include <DulDataSourceManager.h>
#include <KvQtString.h>
#include <mfc/Arrays.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// In the order of the steps array in OnInitDialog, which pairs the two by index.
const unsigned kTextStepsOfQueries[] = {17962, 17963, 17964};
const unsigned kTextFileFilter = 2448;
const int kLabelSources = 17975, kLabelOlapServers = 17985, kLabelConnected = 17986;
const DWORD kFileFlags = 6, kDataViewFlags = 1;

QWidget* Step(CDialog* dialog, int id)
{
    auto* label = KvControl<QLabel>(dialog, id);
    label->setWordWrap(true);
    // Plain text keeps Qt from reading a '<' in a translated text as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

KvlAutoMigrateDlg::KvlAutoMigrateDlg(int mode, mdlr::AutoMigrateCallback callback, DulDataSourceManager& sources,
                                     QWidget* parent)
    : CDialog(IDD, parent), m_sources(KvControl<QComboBox>(this, IDC_SOURCES)),
      m_olapServers(KvControl<QComboBox>(this, IDC_OLAP_SERVERS)),
      m_connected(KvControl<QListWidget>(this, IDC_CONNECTED))
{
    SetTextSource(&mdlr::TextSource());
    m_settings.mode = mode;
    m_settings.callback = callback;
    // Only the address is kept, so the manager must outlive the dialog.
    m_settings.sources = &sources;
    m_settings.window = this;
    auto* grid = new QGridLayout;
    grid->addWidget(Step(this, IDC_STEP_FILES), 0, 0, 1, 3);
    grid->addWidget(KvControl<QPushButton>(this, IDC_CHOOSE), 1, 0);
    grid->addWidget(KvControl<QLineEdit>(this, IDC_FOLDER), 1, 1);
    grid->addWidget(KvControl<QCheckBox>(this, IDC_COLLAPSE), 1, 2);
    grid->addWidget(Step(this, IDC_STEP_CONNECT), 2, 0, 1, 3);
    grid->addWidget(KvControl<QLabel>(this, kLabelSources), 3, 0);
    grid->addWidget(m_sources, 3, 1);
    grid->addWidget(KvControl<QPushButton>(this, IDC_CONNECT), 3, 2);
    grid->addWidget(KvControl<QLabel>(this, kLabelOlapServers), 4, 0);
    grid->addWidget(m_olapServers, 4, 1);
    grid->addWidget(KvControl<QPushButton>(this, IDC_OLAP_LOGIN), 4, 2);
    grid->addWidget(KvControl<QLabel>(this, kLabelConnected), 5, 0);
    grid->addWidget(m_connected, 5, 1, 1, 2);
    grid->addWidget(Step(this, IDC_STEP_START), 6, 0, 1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(KvButtonRow(this, {IDC_START, IDOK, IDC_HELP_BUTTON}));
    // The cast relies on the grid code above having asked for this id as a QLineEdit; the same
    // holds for the casts in the other methods.
    static_cast<QLineEdit*>(GetDlgItem(IDC_FOLDER))->setReadOnly(true);
    resize(520, 400);
}

KvlAutoMigrateDlg::~KvlAutoMigrateDlg() = default;

BOOL KvlAutoMigrateDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Subtracting the dialog's own centre turns the screen's centre into a top-left corner:
    // 520x400 on a free area of 1920x1080 at the origin gives (959,539) - (259,199) = (700,340).
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    if (m_settings.mode == 1) {
        const int steps[] = {IDC_STEP_FILES, IDC_STEP_CONNECT, IDC_STEP_START};
        for (size_t i = 0; i < std::size(steps); ++i)
            static_cast<QLabel*>(GetDlgItem(steps[i]))->setText(KvToQString(mdlr::Text(kTextStepsOfQueries[i])));
    }
    static_cast<QCheckBox*>(GetDlgItem(IDC_COLLAPSE))->setChecked(true);
    // TakeChosenFiles enables connecting and logging in, and ConnectDataSource enables the start.
    for (int id : std::initializer_list<int>{IDC_START, IDC_CONNECT, IDC_OLAP_LOGIN, IDC_HELP_BUTTON})
        GetDlgItem(id)->setEnabled(false);
    FillChoices();
    GetDlgItem(IDC_FOLDER)->setFocus();
    // FALSE tells the dialog framework that the focus has been set here and must not be moved to
    // the first control.
    return FALSE;
}

// The data sources in the manager's order and the OLAP servers the report
// engine knows, the first of each selected.
void KvlAutoMigrateDlg::FillChoices()
{
    DulDataSourceManager& sources = *m_settings.sources;
    // Without data sources the OLAP servers are not listed either, so both boxes stay empty and
    // TakeChosenFiles leaves their buttons disabled.
    if (sources.NumberOfDataSources() == 0)
        return;
    for (int i = 0; i < sources.NumberOfDataSources(); ++i) {
        CString name;
        // A source whose name cannot be read is skipped, so a position in the box may differ from
        // the manager's index. ConnectDataSource therefore looks the source up by name.
        if (DulSucceeded(sources.NameOfDataSource(i, name)))
            m_sources->addItem(KvToQString(name));
    }
    CStringArray servers;
    mdlr::KnownOlapServers(servers);
    for (int i = 0; i < servers.GetSize(); ++i)
        m_olapServers->addItem(KvToQString(servers[i]));
    m_sources->setCurrentIndex(0);
    m_olapServers->setCurrentIndex(m_olapServers->count() > 0 ? 0 : -1);
}

BOOL KvlAutoMigrateDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_CHOOSE:
        ChooseFiles();
        return TRUE;
    case IDC_CONNECT:
        ConnectDataSource();
        return TRUE;
    case IDC_OLAP_LOGIN:
        LogInToOlapServer();
        return TRUE;
    case IDC_START:
        StartRun();
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

void KvlAutoMigrateDlg::OnOK()
{
    // A close request during a run is ignored, because the run has this dialog as its window and
    // writes to a log that m_logs owns.
    if (!m_running)
        EndDialog(IDOK);
}

void KvlAutoMigrateDlg::OnCancel()
{
    // Cancelling takes the same path, so the running check covers it too and the dialog's result
    // is IDOK either way.
    OnOK();
}

// The file dialog lists the query or report files below the folder chosen.
void KvlAutoMigrateDlg::ChooseFiles()
{
    // Mode 1 lists queries; any other mode lists reports.
    const int kind = m_settings.mode == 1 ? KvQueryFileDialog::kAutoListQueries : KvQueryFileDialog::kAutoListReports;
    const BOOL collapse = static_cast<QCheckBox*>(GetDlgItem(IDC_COLLAPSE))->isChecked() ? TRUE : FALSE;
    KvQueryFileDialog dialog(TRUE, nullptr, nullptr, kFileFlags, kDataViewFlags, mdlr::Text(kTextFileFilter), kind,
                             collapse, this);
    // A cancelled file dialog leaves the earlier folder and file list in force.
    if (dialog.DoModal() == IDOK)
        TakeChosenFiles(dialog.Folder(), dialog.AutoList());
}

void KvlAutoMigrateDlg::TakeChosenFiles(const CString& folder, const CString& files)
{
    m_strFolder = folder;
    m_strFiles = files;
    static_cast<QLineEdit*>(GetDlgItem(IDC_FOLDER))->setText(KvToQString(folder));
    // The boxes hold only what is not yet connected, so choosing files again does not enable a
    // button that has nothing left to offer.
    GetDlgItem(IDC_CONNECT)->setEnabled(m_sources->count() > 0);
    GetDlgItem(IDC_OLAP_LOGIN)->setEnabled(m_olapServers->count() > 0);
}

// Only a data source that connected moves to the connected list.
void KvlAutoMigrateDlg::ConnectDataSource()
{
    DulDataSourceManager& sources = *m_settings.sources;
    CString name = m_sources->currentText().toUtf8().constData();
    // An empty box falls back to the manager's default data source; if that gives no name either,
    // the method returns without trying to connect.
    if (name.IsEmpty())
        sources.DefaultDataSourceName(name);
    DulDataSource* source = nullptr;
    if (name.IsEmpty() || !DulSucceeded(sources.DataSource(name, source)) || source == nullptr)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const DataEngineReturnStatus status = source->ConnectToDataSource();
    // Restored before the status is tested, so a failed connection does not leave the wait cursor
    // behind.
    QApplication::restoreOverrideCursor();
    if (status != Success)
        return;
    MoveToConnected(m_sources);
    // One connected data source is enough to start; an OLAP log-in does not enable the button.
    GetDlgItem(IDC_START)->setEnabled(true);
}

// The report engine's log-in window; the user and password it took are
// handed to the callback with each OLAP report.
void KvlAutoMigrateDlg::LogInToOlapServer()
{
    const CString server = m_olapServers->currentText().toUtf8().constData();
    mdlr::OlapReport report;
    // When the engine did not open, the report's text holds the message to show.
    if (!report.IsOpen()) {
        mdlr::MessageBox(report.TakeText(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // On 0 the method ends with the stored user and password untouched and the server still in its
    // box.
    if (EssRpt_SetServer(report.Report(), this, server) == 0)
        return;
    // User and password come through the same taker, so the user's text must be taken out before
    // the password is requested.
    EssRpt_User(report.Report(), report.Taker());
    m_settings.olapUser = report.TakeText();
    EssRpt_Password(report.Report(), report.Taker());
    m_settings.olapPassword = report.TakeText();
    MoveToConnected(m_olapServers);
}

void KvlAutoMigrateDlg::MoveToConnected(QComboBox* box)
{
    // The text is copied first, since removing the entry changes what currentText returns.
    m_connected->addItem(box->currentText());
    box->removeItem(box->currentIndex());
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

void KvlAutoMigrateDlg::StartRun()
{
    auto log = std::make_unique<KvlAutoMigrateLogDlg>(m_settings.mode, m_strFolder);
    // If the log window cannot be created, nothing has changed yet and the user may start again.
    if (!log->Create(this))
        return;
    // The dialog owns the log from here on, so its window outlasts this call and remains readable
    // after the run. The reference below names the log itself, not its slot in m_logs, and stays
    // valid when further logs are added.
    m_logs.push_back(std::move(log));
    KvlAutoMigrateLogDlg& current = *m_logs.back();
    current.AddRow("", -1, mdlr::Text(KvlAutoMigrateLogDlg::kTextStarted));
    // Set before the controls are disabled and cleared after they are enabled again, so OnOK
    // refuses to close for the whole span.
    m_running = true;
    EnableControls(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    mdlr::RunMigration(m_settings, mdlr::MigrationItems(m_strFiles), current);
    QApplication::restoreOverrideCursor();
    EnableControls(true);
    m_running = false;
}

void KvlAutoMigrateDlg::EnableControls(bool enable)
{
    // IDOK is among them, so the closing button is disabled during a run; closing by other ways is
    // stopped by m_running.
    const int controls[] = {IDC_CHOOSE,       IDC_FOLDER,     IDC_COLLAPSE,  IDC_SOURCES, IDC_CONNECT,
                            IDC_OLAP_SERVERS, IDC_OLAP_LOGIN, IDC_CONNECTED, IDC_START,   IDOK};
    for (int id : controls)
        GetDlgItem(id)->setEnabled(enable);
}
