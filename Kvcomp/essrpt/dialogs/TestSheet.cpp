/*
 * Runs a copy of a report and shows its rows and script on two pages of a sheet. TestResultsPage
 * asks the prompts and runs the copy when it is initialised, fills its list from the result and
 * hands the script to TestSheet. TestScriptPage fetches the script from there whenever it becomes
 * active, so the pages share nothing but the sheet. Cancelled prompts close the sheet through a
 * queued call.
 */
#include "TestSheet.h"

#include "EssRptDialogTexts.h"
#include "EssRptModule.h"
#include "EssRptTexts.h"
#include "EssbaseReport.h"
#include "EssbaseResultSet.h"

#include <KvQtString.h>
#include <KvlMessageBox.h>

#include <QApplication>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The wait cursor while the page runs the report.
class WaitCursor {
public:
    // Override cursors form a stack in Qt, so each set needs exactly one restore; the destructor
    // gives it on every way out, and a copy would restore twice.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

QString CellShown(const EssbaseResultSet& result, int row, int column)
{
    // Type 1 is text; any other type is read as a number, and a cell without one gets the
    // kEssRptNoValue text.
    if (result.ColumnDataType(column) == 1)
        return KvToQString(result.CellText(row, column));
    double value = 0;
    if (!result.CellNumber(row, column, value))
        return KvToQString(EssRptTexts::Load(kEssRptNoValue));
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3, and 1234.50 as
    // 1234.5.
    return QString::asprintf("%.15g", value);
}

} // namespace

TestResultsPage::TestResultsPage(const EssbaseReport& report)
    : CPropertyPage(IDD), m_report(std::make_unique<EssbaseReport>(report)),
      m_list(KvControl<QTreeWidget>(this, IDC_RESULTS))
{
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setMinimumSize(480, 300);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
}

TestResultsPage::~TestResultsPage()
{
    // The page holds one reference to its latest result and gives it back here or before the next
    // run.
    if (m_result != nullptr)
        m_result->Release();
}

// The prompts of the copy are asked over this page; cancelled, the sheet ends without a run.
BOOL TestResultsPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (m_report->AskPromptVariables(this, false) != 1) {
        if (auto* sheet = dynamic_cast<TestSheet*>(Sheet()))
            sheet->CloseWhenShown();
        return TRUE;
    }
    RunAndShow();
    return TRUE;
}

void TestResultsPage::RunAndShow()
{
    const WaitCursor wait;
    m_list->clear();
    m_list->setColumnCount(0);
    if (m_result != nullptr)
        m_result->Release();
    // Cleared after the release so that the old pointer is not kept while Run fills m_result by
    // reference.
    m_result = nullptr;
    CString message;
    const EssbaseReport::WindowScope scope(*m_report, this);
    if (m_report->Run(true, m_result, message) != 1 && !message.IsEmpty())
        KvlMessageBox(this, message, EssRptModule::ApplicationName(), MB_OK | MB_ICONWARNING);
    // The final script is preferred; the first pass's script stands in when it is empty.
    if (auto* sheet = dynamic_cast<TestSheet*>(Sheet()))
        sheet->SetScript(m_result->finalScript.IsEmpty() ? m_result->pass1Script : m_result->finalScript);
    ShowResult(*m_result);
}

void TestResultsPage::ShowResult(const EssbaseResultSet& result)
{
    m_list->clear();
    const int columns = result.GetColumnCount();
    m_list->setColumnCount(columns);
    const QFontMetrics metrics = m_list->fontMetrics();
    std::vector<int> widths(static_cast<std::size_t>(columns));
    // Keeps the widest text seen in a column plus 15 pixels: texts of 40 and 62 pixels leave the
    // width at 77.
    auto widen = [&](int column, const QString& text) {
        int& width = widths[static_cast<std::size_t>(column)];
        width = std::max(width, metrics.horizontalAdvance(text) + 15);
    };
    auto* heading = new QTreeWidgetItem;
    for (int column = 0; column < columns; ++column) {
        heading->setText(column, KvToQString(result.ColumnAlias(column, " ")));
        heading->setTextAlignment(column, result.ColumnDataType(column) == 1 ? Qt::AlignLeft : Qt::AlignRight);
        widen(column, heading->text(column));
    }
    // The tree takes ownership of the heading, which stays alive, so the row loop below can still
    // read each column's alignment from it.
    m_list->setHeaderItem(heading);
    // The cast gives std::min two arguments of the same type, since kMostRows is an enumerator.
    const int rows = std::min(result.GetRowCount(), static_cast<int>(kMostRows));
    QList<QTreeWidgetItem*> items;
    for (int row = 0; row < rows; ++row) {
        auto* item = new QTreeWidgetItem;
        for (int column = 0; column < columns; ++column) {
            item->setText(column, CellShown(result, row, column));
            item->setTextAlignment(column, Qt::Alignment(heading->textAlignment(column)));
            widen(column, item->text(column));
        }
        items << item;
    }
    // A cut list ends with an empty row and a note: 1500 result rows give 1000 + 2 items, while
    // exactly 1000 give no note. Without columns there is no widths[0] to widen.
    if (result.GetRowCount() > kMostRows && columns > 0) {
        items << new QTreeWidgetItem;
        items << new QTreeWidgetItem(QStringList{KvToQString(EssRptTexts::Load(kEssRptFirstRowsOnly))});
        widen(0, items.back()->text(0));
    }
    m_list->addTopLevelItems(items);
    // Widths are set last, when the heading, the rows and the note have all been measured.
    for (int column = 0; column < columns; ++column)
        m_list->setColumnWidth(column, widths[static_cast<std::size_t>(column)]);
}

TestScriptPage::TestScriptPage() : CPropertyPage(IDD), m_edit(KvControl<QPlainTextEdit>(this, IDC_SCRIPT))
{
    m_edit->setReadOnly(true);
    m_edit->setMinimumSize(480, 300);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
}

BOOL TestScriptPage::OnSetActive()
{
    if (auto* sheet = dynamic_cast<TestSheet*>(Sheet()))
        m_edit->setPlainText(KvToQString(sheet->Script()));
    return CPropertyPage::OnSetActive();
}

TestSheet::TestSheet(const EssbaseReport& report, QWidget* parent, int firstPage)
    : CPropertySheet(IDS_CAPTION, parent, static_cast<UINT>(firstPage)), m_results(report)
{
    SetTextSource(&EssRptDialogTexts::Source());
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // Modal to its own window only: the windows it was opened from stay usable.
    setWindowModality(Qt::WindowModal);
    // The order fixes the page numbers that firstPage counts: 0 for the results, 1 for the script.
    AddPage(&m_results);
    AddPage(&m_scriptPage);
}

// Cancel goes; OK, renamed, ends the sheet in its place.
BOOL TestSheet::OnInitDialog()
{
    const BOOL done = CPropertySheet::OnInitDialog();
    GetDlgItem(IDCANCEL)->hide();
    GetDlgItem<QPushButton>(IDOK)->setText(QStringLiteral("Close"));
    return done;
}

void TestSheet::CloseWhenShown()
{
    // Queued because the caller is still initialising its page; done runs when the event loop gets
    // to it. With the sheet as context, the call is dropped if the sheet is destroyed first.
    QMetaObject::invokeMethod(this, [this] { done(IDOK); }, Qt::QueuedConnection);
}
