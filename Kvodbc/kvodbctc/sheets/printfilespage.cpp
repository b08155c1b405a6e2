/*
 * Builds a page of tick boxes and a list of log files, prints what is ticked and deletes a chosen
 * log. The constructor lays out the controls, OnInitDialog fills them, and OnCommand routes the
 * three buttons by control id. Printing a log and removing one both find the file by the position
 * of the current row in m_logFiles, so the list and m_logFiles must keep the same length and
 * order.
 */
#include "printfilespage.h"

#include "dialogunits.h"
#include "inilisting.h"
#include "logfiles.h"
#include "printview.h"
#include "sheetprofile.h"

#include "CPropertySheet.h"
#include "KvDialogTexts.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int kFilesStop = 100;  // dialog units
constexpr int kSizeStop = 250;
}  // namespace

PropInP3::PropInP3() : CPropertyPage(IDD)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(KvControl<QCheckBox>(this, IDC_ODBC_INI));
    layout->addWidget(KvControl<QCheckBox>(this, IDC_ODBCINST_INI));
    auto* trace = new QHBoxLayout;
    trace->addWidget(KvControl<QCheckBox>(this, IDC_TRACE));
    // The trace file's name and size, shown beside the box that prints it.
    auto* traceFile = KvControl<QLineEdit>(this, IDC_TRACE_FILE);
    traceFile->setReadOnly(true);
    traceFile->setEnabled(false);
    trace->addWidget(traceFile, 1);
    layout->addLayout(trace);
    auto* group = KvControl<QGroupBox>(this, IDC_LOG_GROUP);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(KvControl<QCheckBox>(group, IDC_LOG));
    auto* list = KvControl<QTreeWidget>(group, IDC_LOG_LIST);
    list->setColumnCount(3);
    list->setRootIsDecorated(false);
    list->setTextElideMode(Qt::ElideMiddle);  // a long path keeps its file name in sight
    // The log files and their sizes start at the list's tab stops.
    const int charWidth = DialogUnits::AverageCharWidth(list->fontMetrics());
    // Stops count from the list's left edge while sections have widths, so the second column gets
    // the difference, 250 - 100 = 150 dialog units.
    list->header()->resizeSection(0, DialogUnits::ToPixels(kFilesStop, charWidth));
    list->header()->resizeSection(1, DialogUnits::ToPixels(kSizeStop - kFilesStop, charWidth));
    groupLayout->addWidget(list);
    layout->addWidget(group, 1);
    auto* buttons = new QHBoxLayout;
    for (int id : {IDC_PRINT, IDC_PRINT_SETUP, IDC_REMOVE})
        buttons->addWidget(KvControl<QPushButton>(this, id));
    layout->addLayout(buttons);
}

BOOL PropInP3::OnInitDialog()
{
    QStringList heads;
    for (int id : {IDC_HEAD_SOURCES, IDC_HEAD_FILES, IDC_HEAD_SIZE}) {
        QString head;
        KvDialogTexts::FindControlText(TextSource(), IDD, static_cast<unsigned>(id), head);
        // A heading is added whatever the lookup returns, so the three columns keep their places.
        heads << head;
    }
    GetDlgItem<QTreeWidget>(IDC_LOG_LIST)->setHeaderLabels(heads);
    FillLogFiles();
    ShowTraceFile();
    return CPropertyPage::OnInitDialog();
}

// Rebuilds the list and m_logFiles together, so that row n shows the file at index n. The log box
// starts clear and disabled and is enabled only when there is at least one log file. The first row
// is made current, so that ticking the box is enough to print a log.
void PropInP3::FillLogFiles()
{
    auto* list = GetDlgItem<QTreeWidget>(IDC_LOG_LIST);
    auto* log = GetDlgItem<QCheckBox>(IDC_LOG);
    list->clear();
    m_logFiles.clear();
    log->setChecked(false);
    log->setEnabled(false);
    for (const DriverLogFile& file : DriverLogFiles()) {
        log->setEnabled(true);
        m_logFiles << file.path;
        list->addTopLevelItem(new QTreeWidgetItem({file.dataSource, file.path, QString::number(FileSize(file.path))}));
    }
    GetDlgItem<QCheckBox>(IDC_ODBC_INI)->setChecked(false);
    if (list->topLevelItemCount() > 0)
        list->setCurrentItem(list->topLevelItem(0));
}

void PropInP3::ShowTraceFile()
{
    const QString path = TraceFile();
    SetDlgItemText(IDC_TRACE_FILE, path + "   " + QString::number(FileSize(path)));
}

BOOL PropInP3::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (wParam) {
    case IDC_PRINT: Print(); return TRUE;
    case IDC_PRINT_SETUP: KVOdbcPrintIView::PrintSetup(this); return TRUE;
    case IDC_REMOVE: RemoveLogFile(); return TRUE;
    default: return CPropertyPage::OnCommand(wParam, lParam);
    }
}

bool PropInP3::Ticked(int id) const { return GetDlgItem<QCheckBox>(id)->isChecked(); }

// Sends up to four files through one view, each as a job with its own print dialog. Cancelling one
// does not stop the rest, since the results of PrintFile are not looked at.
void PropInP3::Print()
{
    KVOdbcPrintIView view(window());
    if (Ticked(IDC_ODBC_INI))
        PrintListing(view, SheetProfile::kOdbcIni, "ODBC Data Sources");
    if (Ticked(IDC_ODBCINST_INI))
        PrintListing(view, SheetProfile::kOdbcInstIni, "ODBC Drivers");
    // A list without a current row gives -1 here, and the log is then skipped even when its box is
    // ticked.
    const int row = GetDlgItem<QTreeWidget>(IDC_LOG_LIST)->indexOfTopLevelItem(
        GetDlgItem<QTreeWidget>(IDC_LOG_LIST)->currentItem());
    if (Ticked(IDC_LOG) && row >= 0)
        PrintIfNotEmpty(view, m_logFiles.value(row));
    if (Ticked(IDC_TRACE))
        PrintIfNotEmpty(view, TraceFile());
}

// Works through a temporary file whose path WriteIniListing returns; an empty path ends the call.
// The file is removed even if the job was cancelled, and PrintFile has finished reading it by the
// time it returns.
void PropInP3::PrintListing(KVOdbcPrintIView& view, const char* file, const QString& listSection)
{
    const QString listing = WriteIniListing(file, listSection);
    if (listing.isEmpty())
        return;
    // Headed by the file it lists: the temporary file's name means nothing to the user.
    view.PrintFile(listing, QString::fromLatin1(file), QString::fromLatin1(file));
    if (!QFile::remove(listing))
        TellNotDeleted(listing);
}

// Missing and empty files are left out silently.
void PropInP3::PrintIfNotEmpty(KVOdbcPrintIView& view, const QString& path)
{
    const QFileInfo info(path);
    if (!path.isEmpty() && info.isFile() && info.size() > 0)
        view.PrintFile(path, info.fileName());
}

void PropInP3::TellNotDeleted(const QString& path)
{
    QMessageBox::warning(this, window()->windowTitle(), LoadString(IDS_NOT_DELETED).arg(path));
}

// The question is put only after IsRemovableLogFile accepts the path; a refused file gets the same
// message as a failed delete.
void PropInP3::RemoveLogFile()
{
    auto* list = GetDlgItem<QTreeWidget>(IDC_LOG_LIST);
    QTreeWidgetItem* item = list->currentItem();
    if (item == nullptr)
        return;
    const QString path = m_logFiles.value(list->indexOfTopLevelItem(item));
    if (!IsRemovableLogFile(path)) {
        TellNotDeleted(path);
        return;
    }
    const auto answer = QMessageBox::question(this, window()->windowTitle(), LoadString(IDS_DELETE_FILE).arg(path),
                                              QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    if (!QFile::remove(path)) {
        TellNotDeleted(path);
        return;
    }
    // The row stays, with size 0, so indexes still match m_logFiles; printing it later does
    // nothing because PrintIfNotEmpty skips a missing file.
    item->setText(2, "0");
}
