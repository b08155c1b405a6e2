// The test sheet driven offscreen on Sample.Basic: opened from the layout
// page it asks the copy's prompts, shows the result and the script sent and
// leaves the report's own answers alone; cancelled prompts run nothing; a
// failed run still shows its script; the list stops at 1000 rows.
#include "EssReportMaker.h"
#include "EssSessionFixture.h"
#include "EssWindowScript.h"
#include "EssbaseResultSet.h"
#include "dialogs/LayoutPage.h"
#include "dialogs/ReportSheet.h"
#include "dialogs/TestSheet.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <string>
#include <vector>

namespace {

using namespace EssReportMaker;

// Sets up a logged-in report with Sales on the columns and an unanswered prompt on the Market
// rows. That is enough to run once the prompt is answered, and a test that needs other rows
// replaces the selection.
class EssTestSheetWindowsTest : public EssSessionTest {
protected:
    void SetUp() override
    {
        EssSessionTest::SetUp();
        EssWindowApplication();
        OnSample(m_report);
        ASSERT_TRUE(m_report.Login("localhost", "admin", "Secret1"));
        ASSERT_TRUE(m_report.SetActive("Sample", "Basic", ""));
        ASSERT_TRUE(m_report.RefreshDimensions());
        m_report.colDimensions.Add(Dimension("Measures", {{"Sales"}}));
        m_report.rowDimensions.Add(Dimension("Market"));
        m_report.rowDimensions[0].AddSelection(Prompt("Region", "East"));
        // Has to follow a change of selections, so that the prompt variables match the prompts now
        // in the report.
        m_report.RebuildPromptVariables();
        // Drops the calls made by login and refresh, so that a later look at the log finds just
        // what the test itself caused.
        Folder().ClearCalls();
    }

    // Reaches the prompt of the report itself, not of the tested copy. It holds only while the
    // first row selection is a prompt.
    DulPromptListVariable& OwnPrompt() { return *m_report.rowDimensions[0].GetSelection(0).GetPromptVariable(); }

    EssRptContext m_context{nullptr};
    EssbaseReport m_report{m_context};
};

// Picks the listed answers ending in `pick` in an open prompt dialog and accepts it.
void Answer(QWidget* window, const QString& pick)
{
    // Matches on the end of the text, so a listed answer may carry something in front of the name.
    for (QListWidget* list : window->findChildren<QListWidget*>())
        for (QListWidgetItem* item : list->findItems(pick, Qt::MatchEndsWith))
            item->setSelected(true);
    // Selecting is not enough: the ">>" button takes the selected entries over as answers, so it
    // is clicked before the dialog is accepted.
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text() == ">>")
            button->click();
    static_cast<QDialog*>(window)->accept();
}

QStringList Column(QTreeWidget* list, int column)
{
    QStringList texts;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        texts << list->topLevelItem(row)->text(column);
    return texts;
}

// rfind with position 0 can match at the start alone, which makes this a prefix test. One matching
// call is enough.
bool ReportScriptSent(const std::vector<std::string>& calls)
{
    for (const std::string& call : calls)
        if (call.rfind("EssReport", 0) == 0)
            return true;
    return false;
}

TEST_F(EssTestSheetWindowsTest, TheLayoutPageTestsACopyAndShowsItsTableAndScript)
{
    // Filled by reference inside the steps and checked after the dialogs are gone, so they are
    // declared ahead of the script.
    QStringList rows, script;
    EssWindowScript steps(
        {[](QWidget* window) {
             ASSERT_NE(dynamic_cast<ReportSheet*>(window), nullptr);
             // The test sheet opens from this click. The next two steps serve its prompt and its
             // result, and the last one closes the report sheet underneath.
             Control<QAbstractButton>(window, LayoutPage::IDC_TEST)->click();
         },
         [](QWidget* window) { Answer(window, "Boston"); },
         [&](QWidget* window) {
             ASSERT_NE(dynamic_cast<TestSheet*>(window), nullptr);
             EXPECT_EQ(window->windowTitle(), "Test Report");
             EXPECT_FALSE(Control<QWidget>(window, IDCANCEL)->isVisible());
             EXPECT_EQ(Control<QAbstractButton>(window, IDOK)->text(), "Close");
             auto* list = Control<QTreeWidget>(window, TestResultsPage::IDC_RESULTS);
             EXPECT_EQ(list->headerItem()->text(1), "Sales");
             // textAlignment also carries vertical bits. The mask removes them so that the
             // horizontal part can be compared by itself.
             EXPECT_EQ(list->headerItem()->textAlignment(0) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
             EXPECT_EQ(list->headerItem()->textAlignment(1) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
             // Copied now because the list does not outlive the test sheet.
             rows = Column(list, 0);
             SavePicture(window, "TestSheet_results");
             auto* sheet = dynamic_cast<CPropertySheet*>(window);
             sheet->SetActivePage(1);
             script << Control<QPlainTextEdit>(window, TestScriptPage::IDC_SCRIPT)->toPlainText();
             SavePicture(window, "TestSheet_script");
             Control<QAbstractButton>(window, IDOK)->click();
         },
         [](QWidget* window) { static_cast<QDialog*>(window)->reject(); }});
    m_report.MainDialog(nullptr, false, 2);
    // Asserted first, since a step that never ran would leave rows and script empty and make the
    // checks below misleading.
    ASSERT_TRUE(steps.Done());
    EXPECT_EQ(rows, QStringList{"Boston"});
    ASSERT_EQ(script.size(), 1);
    EXPECT_TRUE(script[0].contains("\"Boston\"")) << script[0].toStdString();
    EXPECT_EQ(OwnPrompt().VariableHasValue(), 0) << "the test's answers are the copy's";
}

TEST_F(EssTestSheetWindowsTest, CancelledPromptsCloseTheSheetWithoutARun)
{
    EssWindowScript steps({[](QWidget* window) { static_cast<QDialog*>(window)->reject(); }});
    TestSheet sheet(m_report, nullptr);
    // Cancelling the prompt still gives IDOK, so the return value does not tell a cancelled test
    // from a finished one. The call log below does.
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_TRUE(steps.Done());
    EXPECT_FALSE(ReportScriptSent(Folder().Calls()));
}

TEST_F(EssTestSheetWindowsTest, AFailedRunShowsItsMessageAndStillItsScript)
{
    // Replaces the prompt with a fixed member that makes the run fail. With no prompt left to ask,
    // the first window to come up is the message box.
    m_report.rowDimensions[0].RemoveAllSelections();
    m_report.rowDimensions[0].AddSelection(
        std::make_unique<EssbaseSelectedMember>(kEssSelMember, EssbaseMember("Atlantis", "", 0)));
    m_report.RebuildPromptVariables();
    QString shown, boxText;
    // qt_msgbox_label is the object name Qt gives the text label of a QMessageBox.
    EssWindowScript steps({[&](QWidget* window) { boxText = window->findChild<QLabel*>("qt_msgbox_label")->text();
                                                  static_cast<QDialog*>(window)->accept(); },
                           [&](QWidget* window) {
                               dynamic_cast<CPropertySheet*>(window)->SetActivePage(1);
                               shown = Control<QPlainTextEdit>(window, TestScriptPage::IDC_SCRIPT)->toPlainText();
                               Control<QAbstractButton>(window, IDOK)->click();
                           }});
    TestSheet sheet(m_report, nullptr);
    sheet.DoModal();
    ASSERT_TRUE(steps.Done());
    // Checks that there is a message without fixing its wording.
    EXPECT_FALSE(boxText.isEmpty());
    EXPECT_TRUE(shown.contains("Atlantis")) << shown.toStdString();
}

// Result lines as the server writes them: a heading line, then one line a market.
std::unique_ptr<EssbaseResultSet> ResultOfRows(EssRptContext& context, int rows)
{
    EssbaseLineTable lines;
    lines.AddLine("\tSales");
    // Row 0 gets an empty value field and every other row its own number, so row 5 is "M5", a tab
    // and "5". The number doubles as a check on position.
    for (int row = 0; row < rows; ++row)
        lines.AddLine(row == 0 ? CString("M0\t") : CString(("M" + std::to_string(row) + "\t" + std::to_string(row)).c_str()));
    // Needs the complete table, so it comes after the last AddLine and before the columns are
    // built from the lines.
    lines.ComputeFieldCount();
    EssbaseDimensionList rowDimensions, columns;
    rowDimensions.Add(Dimension("Market"));
    columns.Add(Dimension("Measures"));
    EssColumnMap map;
    CString message;
    auto result = std::make_unique<EssbaseResultSet>(context);
    EXPECT_TRUE(result->BuildColumns(lines, rowDimensions, columns, nullptr, kEssShowName, map, message));
    // The default top/bottom and ordering settings leave the rows as they were added, which the
    // test relies on when it looks up row 999.
    result->TakeRows(lines, true, EssbaseTopBottom(), EssbaseOrderBy());
    return result;
}

TEST_F(EssTestSheetWindowsTest, TheListStopsAtAThousandRowsAndSaysSo)
{
    const struct {
        int rows;
        // List entries, not result rows: 1001 rows give the first 1000, an empty entry and the
        // notice, which makes 1002. Exactly 1000 rows fit without a notice.
        int shown;
    } cases[] = {{1000, 1000}, {1001, 1002}};
    for (const auto& c : cases) {
        TestResultsPage page(m_report);
        // The result set is a temporary that is gone after this statement, so the list has to hold
        // its texts on its own when it is read below.
        page.ShowResult(*ResultOfRows(m_context, c.rows));
        auto* list = Control<QTreeWidget>(&page, TestResultsPage::IDC_RESULTS);
        const QStringList markets = Column(list, 0);
        ASSERT_EQ(markets.size(), c.shown) << c.rows;
        EXPECT_EQ(Column(list, 1)[0], "#Missing") << "a cell without a value";
        EXPECT_EQ(Column(list, 1)[999], "999");
        if (c.rows > 1000) {
            EXPECT_EQ(markets[1000], "");
            EXPECT_EQ(markets[1001], "Only the first 1000 rows are shown.");
        }
    }
}

} // namespace
