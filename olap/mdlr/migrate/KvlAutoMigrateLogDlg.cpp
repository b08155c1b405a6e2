/*
 * Keeps a run's log twice: as rows in a vector, from which the file is saved, and as items of a
 * list control, which the user sees. AddRow feeds both; Finish adds the closing row and switches
 * the buttons from stopping to saving and closing. Stop only raises a flag, which the run reads
 * between two files. Both ways of closing the window end in CloseLog, which offers to save for as
 * long as no save has succeeded.
 */
#include "KvlAutoMigrateLogDlg.h"

#include "MdlrMessages.h"
#include "MdlrTexts.h"
#include "MigrationLogFile.h"

#include <DulColumnWidths.h>
#include <KvQtString.h>
#include <KvlMultiStringListItem.h>
#include <KvlQueryListCtrl.h>

#include <QDate>
#include <QFileDialog>
#include <QLocale>
#include <QScreen>
#include <QTime>
#include <QVBoxLayout>

namespace {

const unsigned kTextStopped = 5168, kTextDone = 5169, kTextStopQuestion = 5170,
               kTextCloseQuestion = 5171, kTextNotSaved = 5173, kTextCsvFilter = 11176;
// Headings and widths pair up by index, and their order is that of the fields in a LogRow: date,
// time, file, status, message. Adding a column means changing both arrays and LogRow together.
const unsigned kHeadings[] = {5162, 5163, 5164, 5165, 5166};
const unsigned kWidths[] = {80, 80, 180, 80, 200};
const char* const kWidthsKey = "AutoMigrate";

} // namespace

KvlAutoMigrateLogDlg::KvlAutoMigrateLogDlg(int mode, const CString& title)
    : CDialog(IDD, nullptr), m_list(KvControl<KvlQueryListCtrl>(this, IDC_LOG)), m_mode(mode), m_strTitle(title)
{
    SetTextSource(&mdlr::TextSource());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(KvButtonRow(this, {IDC_STOP, IDC_SAVE, IDOK}));
    resize(640, 360);
}

// The rows' items are deleted with the list's rows.
KvlAutoMigrateLogDlg::~KvlAutoMigrateLogDlg()
{
    KvlListDeleteAllItems(*m_list);
}

BOOL KvlAutoMigrateLogDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    setWindowTitle(KvToQString(m_strTitle));
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // Saving and closing stay off until Finish or a confirmed stop turns them on; OnCancel reads
    // the state of the close button, so disabling it here blocks that way out as well.
    GetDlgItem(IDC_SAVE)->setEnabled(false);
    GetDlgItem(IDOK)->setEnabled(false);
    CUIntArray headings, widths;
    for (size_t i = 0; i < std::size(kHeadings); ++i) {
        headings.Add(kHeadings[i]);
        widths.Add(kWidths[i]);
    }
    SetListHeading(*m_list, headings, kWidthsKey, widths, 0, 0, 0);
    // Column k shows the row's text k.
    for (int field = 0; field < static_cast<int>(std::size(kHeadings)); ++field)
        m_list->AddColumnIndex(field);
    return TRUE;
}

BOOL KvlAutoMigrateLogDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_STOP:
        Stop();
        return TRUE;
    case IDC_SAVE:
        Save();
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

// The date and time are formatted once, in the system's locale, and the same five strings go to
// the stored row and to the list item, so the saved file repeats what the window shows.
void KvlAutoMigrateLogDlg::AddRow(const CString& file, int status, const CString& message)
{
    const QLocale locale = QLocale::system();
    // An unknown status, such as the -1 of the opening and closing rows, gives text id 0 and so an
    // empty status field.
    const unsigned statusText = mdlr::MigrationStatusText(status);
    const mdlr::LogRow row{locale.toString(QDate::currentDate(), QLocale::ShortFormat).toUtf8().constData(),
                           locale.toString(QTime::currentTime(), QLocale::ShortFormat).toUtf8().constData(), file,
                           statusText != 0 ? mdlr::Text(statusText) : CString(), message};
    m_rows.push_back(row);
    CStringArray texts;
    for (const CString& text : row)
        texts.Add(text);
    auto* item = new KvlMultiStringListItem(texts, m_list->GetItemCount(), 0);
    KvlListInsertItem(*m_list, item, m_list->GetItemCount(), 0);
    FitShortColumns(row);
}

// The date, time and status columns widen to their texts (the locale's date
// and the font may need more than the stored widths); file and message stay.
void KvlAutoMigrateLogDlg::FitShortColumns(const mdlr::LogRow& row)
{
    const QFontMetrics metrics = m_list->fontMetrics();
    for (int column : {0, 1, 3}) {
        const int wanted = metrics.horizontalAdvance(KvToQString(row[size_t(column)]) + "    ");
        // Columns are widened here and not narrowed: at a width of 80, a text needing 95 sets 95
        // and a text needing 60 changes nothing.
        if (m_list->columnWidth(column) < wanted)
            m_list->setColumnWidth(column, wanted);
    }
}

void KvlAutoMigrateLogDlg::Finish()
{
    AddRow("", -1, mdlr::Text(m_stopRequested ? kTextStopped : kTextDone));
    GetDlgItem(IDC_STOP)->setEnabled(false);
    GetDlgItem(IDC_SAVE)->setEnabled(true);
    GetDlgItem(IDOK)->setEnabled(true);
}

void KvlAutoMigrateLogDlg::Stop()
{
    // Only IDNO lets the run go on; any other answer counts as a yes.
    if (mdlr::MessageBox(mdlr::Text(kTextStopQuestion), MB_YESNO) == IDNO)
        return;
    GetDlgItem(IDC_STOP)->setEnabled(false);
    GetDlgItem(IDC_SAVE)->setEnabled(true);
    GetDlgItem(IDOK)->setEnabled(true);
    m_stopRequested = TRUE;
}

// The name proposed comes from the title; the filter's last part is the extension.
void KvlAutoMigrateLogDlg::Save()
{
    // The text is split at '|': "Comma separated|*.csv" would give the extension "csv" and the
    // name filter "Comma separated (*.csv)".
    const QString filter = KvToQString(mdlr::Text(kTextCsvFilter));
    const QString extension = filter.section('|', -1).section('.', -1);
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setNameFilter(filter.section('|', 0, 0) + " (" + filter.section('|', -1) + ")");
    dialog.setDefaultSuffix(extension);
    dialog.selectFile(KvToQString(mdlr::DefaultLogName(m_strTitle, m_mode)));
    // A cancelled dialog writes nothing and leaves m_saved as it was, which CloseLog relies on.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        SaveTo(dialog.selectedFiles().first().toUtf8().constData());
}

// Sets m_saved after a successful write only; a failure shows the path and returns with the flag
// untouched.
BOOL KvlAutoMigrateLogDlg::SaveTo(const CString& path)
{
    if (!mdlr::SaveMigrationLog(path, m_rows)) {
        mdlr::MessageBox(mdlr::FormatText(kTextNotSaved, path), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    m_saved = TRUE;
    return TRUE;
}

void KvlAutoMigrateLogDlg::OnOK()
{
    CloseLog();
}

void KvlAutoMigrateLogDlg::OnCancel()
{
    if (GetDlgItem(IDOK)->isEnabled())
        CloseLog();
}

// An unsaved log asks first; a save that fails keeps the window open.
void KvlAutoMigrateLogDlg::CloseLog()
{
    // Answering no closes without saving. After a yes, m_saved tells whether Save got through, so
    // a cancelled file dialog keeps the window open just as a failed write does.
    if (!m_saved && mdlr::MessageBox(mdlr::Text(kTextCloseQuestion), MB_YESNO) == IDYES) {
        Save();
        if (!m_saved)
            return;
    }
    EndDialog(IDOK);
}
