// The report definition sheet driven offscreen on the stand-in: a report
// built in the wizard as a user builds it, the run button, a server removed,
// and dimensions moved between the axes with what the page axis keeps.
#include "EssReportMaker.h"
#include "EssSavedLogins.h"
#include "EssSessionFixture.h"
#include "EssWindowScript.h"
#include "EssbaseResultSet.h"
#include "OutlineSums.h"
#include "dialogs/DatabasePage.h"
#include "dialogs/LayoutPage.h"
#include "dialogs/LoginDialog.h"
#include "dialogs/ReportSheet.h"
#include "dialogs/ServerPage.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

using namespace EssReportMaker;

// Gives a test its own report and its own place for saved logins. SetUp points XDG_CONFIG_HOME at
// a temporary directory and empties the login cache, so what earlier tests or the user saved does
// not show up in the server list.
class EssSheetWindowsTest : public EssSessionTest {
protected:
    void SetUp() override
    {
        EssSessionTest::SetUp();
        EssWindowApplication();
        // A failed assertion ends SetUp here, before the environment is changed, and GoogleTest
        // then skips the test body.
        ASSERT_TRUE(m_config.isValid());
        // setenv copies the string, so the temporary byte array may go at the end of the
        // statement. The final 1 replaces a value that is already set.
        setenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit().constData(), 1);
        // Must follow the redirection: logins cached under the previous directory would otherwise
        // still be served.
        EssSavedLogins::ClearCache();
    }
    // GoogleTest calls this before it destroys the fixture, so the cache is emptied while
    // m_config's directory still exists.
    void TearDown() override { EssSavedLogins::ClearCache(); }

    // Logged in on Sample.Basic with its dimensions available.
    void OnSampleLoggedIn()
    {
        OnSample(m_report);
        // Login comes first, then the database, then its dimensions, as each call builds on the
        // one before. A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(m_report.Login("localhost", "admin", "Secret1"));
        ASSERT_TRUE(m_report.SetActive("Sample", "Basic", ""));
        ASSERT_TRUE(m_report.RefreshDimensions());
    }

    QTemporaryDir m_config;
    // Declared before m_report, which is built from it. Members are destroyed in reverse order, so
    // the context also outlives the report.
    EssRptContext m_context{nullptr};
    EssbaseReport m_report{m_context};
};

// Reads column 0 of the top-level items in display order, so the tests can compare order as well
// as content.
QStringList SheetRows(QTreeWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows << list->topLevelItem(i)->text(0);
    return rows;
}

// Gives the row index that MoveDimension takes. The comparison is exact and case-sensitive, the
// first match wins, and -1 means the text is not in the list.
int ListRowOf(QTreeWidget* list, const QString& text)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == text)
            return i;
    return -1;
}

// The sheet's layout page (the pages carry no meta-object of their own).
LayoutPage* Layout(QWidget* window)
{
    // findChildren filters by meta-object, so it is asked for plain widgets at any depth and
    // dynamic_cast then picks out the page.
    for (QWidget* child : window->findChildren<QWidget*>())
        if (auto* page = dynamic_cast<LayoutPage*>(child))
            return page;
    return nullptr;
}

// click() runs the connected slots before it returns, so a caller can look at the resulting page
// in its next statement. On a disabled button it does nothing.
void PushButton(QWidget* window, int id) { Control<QAbstractButton>(window, id)->click(); }

TEST_F(EssSheetWindowsTest, AReportIsBuiltInTheWizardAsAUserBuildsIt)
{
    // The script has to exist before MainDialog, which does not return until the sheet is closed.
    // Its steps follow the windows in the order they come up: the wizard, the login that Next
    // brings up, then the wizard again.
    EssWindowScript script(
        {[](QWidget* window) {
             EXPECT_EQ(window->windowTitle(), "Report Definition");
             EXPECT_FALSE(Control<QWidget>(window, ReportSheet::IDC_RUN)->isEnabled());
             EXPECT_TRUE(Control<QWidget>(window, ID_WIZNEXT)->isVisible());
             Control<QComboBox>(window, ServerPage::IDC_SERVER)->setEditText("localhost");
             SavePicture(window, "Wizard_server");
             PushButton(window, ID_WIZNEXT);
         },
         [](QWidget* window) {
             // Checks the window's type before its controls are used. ASSERT here leaves the
             // lambda, not the test.
             ASSERT_NE(dynamic_cast<LoginDialog*>(window), nullptr);
             Control<QLineEdit>(window, LoginDialog::IDC_USER)->setText("admin");
             Control<QLineEdit>(window, LoginDialog::IDC_PASSWORD)->setText("Secret1");
             PushButton(window, IDOK);
         },
         [](QWidget* window) {
             auto* databases = Control<QTreeWidget>(window, DatabasePage::IDC_DATABASES);
             // Page 1 is the database page, so the accepted login has also carried out the Next
             // that was pressed on the server page.
             EXPECT_EQ(dynamic_cast<CPropertySheet*>(window)->GetActiveIndex(), 1);
             QStringList rows;
             for (int i = 0; i < databases->topLevelItemCount(); ++i)
                 rows << databases->topLevelItem(i)->text(0) + "." + databases->topLevelItem(i)->text(1);
             // Each application's databases go in at its index, the last one first.
             EXPECT_EQ(rows, (QStringList{"Sample.Basic", "Demo.Basic", "Sample.Interim"}));
             databases->setCurrentItem(databases->topLevelItem(0));
             auto* aliases = Control<QComboBox>(window, DatabasePage::IDC_ALIAS_TABLE);
             EXPECT_TRUE(aliases->isEnabled());
             // Entry 1 is "Long Names", after "(Default)" at 0. The choice is read back from the
             // report's aliasTable once the wizard has finished.
             aliases->setCurrentIndex(1);
             QStringList tables;
             for (int i = 0; i < aliases->count(); ++i)
                 tables << aliases->itemText(i);
             EXPECT_EQ(tables, (QStringList{"(Default)", "Long Names"})) << "no \"Default\"";
             EXPECT_EQ(aliases->currentText(), "Long Names");
             SavePicture(window, "Wizard_database");
             PushButton(window, ID_WIZNEXT);
             // Next opens no new window this time, so the same step carries on with the layout
             // page.
             auto* layout = Layout(window);
             QTreeWidget* available = layout->List(LayoutPage::IDC_AVAILABLE);
             const std::pair<const char*, int> moves[] = {{"Measures", LayoutPage::IDC_COLUMNS},
                                                          {"Market", LayoutPage::IDC_ROWS},
                                                          {"Scenario", LayoutPage::IDC_PAGES}};
             for (const auto& [name, axis] : moves) {
                 // Checked before the move of the same round. Before Measures both axes are empty,
                 // before Market just the columns are filled, and before Scenario rows and columns
                 // are both filled, so the button is expected enabled in the third round alone.
                 // Reordering the moves breaks this condition.
                 EXPECT_EQ(Control<QWidget>(window, ReportSheet::IDC_RUN)->isEnabled(), axis == LayoutPage::IDC_PAGES)
                     << "rows and columns make a report that runs";
                 // The row is looked up again in each round because every move takes an entry out
                 // of the available list and shifts those below it.
                 layout->MoveDimension(available, ListRowOf(available, name), layout->List(axis), -1);
             }
             EXPECT_EQ(SheetRows(available), QStringList{"Year"});
             SavePicture(window, "Wizard_layout");
             PushButton(window, ID_WIZFINISH);
         }});
    // The second argument selects the wizard here and the plain sheet in the tests below.
    // Finishing returns 0, while the run button makes MainDialog return 2.
    ASSERT_EQ(m_report.MainDialog(nullptr, true, 0), 0);
    EXPECT_EQ(std::string(m_report.server), "localhost");
    EXPECT_EQ(std::string(m_report.application) + "." + std::string(m_report.database), "Sample.Basic");
    EXPECT_EQ(std::string(m_report.aliasTable), "Long Names");
    ASSERT_EQ(m_report.rowDimensions.GetSize(), 1);
    EXPECT_EQ(std::string(m_report.rowDimensions[0].GetName()), "Market");
    EXPECT_TRUE(m_report.CanRun());

    // What the user built runs to the sums SQLite makes of the outline.
    EssbaseResultSet* result = nullptr;
    CString message;
    ASSERT_EQ(m_report.Run(true, result, message), 1) << message;
    // Market was moved without choosing members, so the dimension's own name is the one row.
    // Asserting the count first keeps the cell reads below in range.
    ASSERT_EQ(result->GetRowCount(), 1);
    EXPECT_EQ(std::string(result->CellText(0, 0)), "Market");
    const OutlineSums sums(KV_ESSRPT_OUTLINE);
    // Names just the two dimensions on rows and columns. Year and Scenario have no chosen member,
    // so the expected figure is the total over them.
    const std::string sum = sums.Cell({{"Market", "Market"}, {"Measures", "Measures"}});
    // Without this check, an empty sum and an empty cell would agree and the comparison below
    // would pass on nothing.
    EXPECT_NE(sum, "");
    EXPECT_EQ(std::string(result->CellText(0, 1)), sum);
    // Run hands out the result with a reference that the caller has to give back.
    result->Release();
}

TEST_F(EssSheetWindowsTest, TheRunButtonEndsTheSheetAndAServerIsRemoved)
{
    OnSampleLoggedIn();
    EssSavedLogins::RecordLogin("localhost", "admin", "Secret1");
    EssSavedLogins::RecordLogin("elsewhere", "admin", "Secret1");
    m_report.colDimensions.Add(Dimension("Measures", {{"Sales"}}));
    m_report.rowDimensions.Add(Dimension("Market", {{"East"}}));
    // RefreshDimensions ran before these two dimensions were added, so the test marks them as
    // found itself. The sheet is then expected to offer the run button.
    m_report.colDimensions[0].SetFound(true);
    m_report.rowDimensions[0].SetFound(true);
    EssWindowScript script({[](QWidget* window) {
        auto* servers = Control<QComboBox>(window, ServerPage::IDC_SERVER);
        EXPECT_EQ(servers->currentText(), "localhost");
        servers->setCurrentIndex(servers->findText("elsewhere"));
        PushButton(window, ServerPage::IDC_REMOVE);
        EXPECT_EQ(servers->findText("elsewhere"), -1);
        EXPECT_EQ(servers->currentText(), "elsewhere") << "the removed name stays in the edit";
        // The removed name is still in the edit field, so the report's server has to be typed back
        // before the sheet goes on to the other pages.
        servers->setEditText("localhost");
        SavePicture(window, "Sheet_server");
        auto* sheet = dynamic_cast<CPropertySheet*>(window);
        sheet->SetActivePage(1);
        SavePicture(window, "Sheet_database");
        sheet->SetActivePage(2);
        SavePicture(window, "Sheet_layout");
        auto* run = Control<QWidget>(window, ReportSheet::IDC_RUN);
        EXPECT_TRUE(run->isEnabled());
        EXPECT_FALSE(Control<QWidget>(window, ID_APPLY_NOW)->isVisible());
        PushButton(window, ReportSheet::IDC_RUN);
    }});
    // 2 tells the caller that the sheet was closed by the run button, as opposed to 0 for OK or
    // Finish.
    EXPECT_EQ(m_report.MainDialog(nullptr, false, 0), 2);
    CStringArray known;
    EssSavedLogins::GetKnownServers(known);
    // Reads the saved logins rather than the combo box, which shows that the removal reached the
    // store and left the other server alone.
    EXPECT_EQ(Texts(known), std::vector<std::string>{"localhost"});
}

TEST_F(EssSheetWindowsTest, APageDimensionKeepsOneMemberAndAMissingOneLeavesTheReport)
{
    OnSampleLoggedIn();
    const int market = m_report.otherDimensions.Find("Market");
    const int year = m_report.otherDimensions.Find("Year");
    // Three selections on one dimension: the page axis is expected to keep East, the first one
    // added, and drop the other two.
    for (const char* member : {"East", "West", "Top Markets"})
        m_report.otherDimensions[market].AddSelection(
            std::make_unique<EssbaseSelectedMember>(kEssSelMember, EssbaseMember(member, "", 0)));
    // A single selection that still stands for several members. It tests that the page axis looks
    // at the mode and not just at the number of selections.
    m_report.otherDimensions[year].AddSelection(
        std::make_unique<EssbaseSelectedMember>(kEssSelChildren, EssbaseMember("Qtr1", "", 0)));
    EssbaseDimension gone(EssbaseMember("Gone", "", 0));
    // Stands for a dimension that the report names but the database lacks, which sets off the last
    // two messages.
    gone.SetFound(false);
    m_report.rowDimensions.Add(gone);
    const std::string reduced = "A page shows one member of each dimension, so only the first member of this "
                                "dimension was kept.";
    // Each action raises a message box while it is still running, so a Box step follows each one
    // to check the text and close it. A step that adds or drops a message needs its Box changed
    // with it.
    EssWindowScript script({[](QWidget* window) {
                                auto* layout = Layout(window);
                                QTreeWidget* available = layout->List(LayoutPage::IDC_AVAILABLE);
                                layout->MoveDimension(available, ListRowOf(available, "Market"),
                                                      layout->List(LayoutPage::IDC_PAGES), -1);
                            },
                            Box(reduced),
                            [](QWidget* window) {
                                auto* layout = Layout(window);
                                QTreeWidget* available = layout->List(LayoutPage::IDC_AVAILABLE);
                                // Position 0 puts Year ahead of Market, which went in first. The
                                // page list is therefore Year, Market, and the report's
                                // filterDimensions have the same order.
                                layout->MoveDimension(available, ListRowOf(available, "Year"),
                                                      layout->List(LayoutPage::IDC_PAGES), 0);
                            },
                            Box(reduced),
                            [](QWidget* window) {
                                auto* layout = Layout(window);
                                QTreeWidget* rows = layout->List(LayoutPage::IDC_ROWS);
                                layout->MoveDimension(rows, 0, layout->List(LayoutPage::IDC_COLUMNS), -1);
                            },
                            Box("The database has no dimension Gone."),
                            [](QWidget* window) {
                                auto* layout = Layout(window);
                                QTreeWidget* columns = layout->List(LayoutPage::IDC_COLUMNS);
                                // The move went through in spite of its message, so Gone is now
                                // the first column entry. It is made current because the Delete
                                // key acts on the current item.
                                columns->setCurrentItem(columns->topLevelItem(0));
                                QTest::keyClick(columns, Qt::Key_Delete);
                            },
                            Box("The database has no dimension Gone; it is removed from the report."),
                            [](QWidget* window) {
                                auto* layout = Layout(window);
                                EXPECT_EQ(SheetRows(layout->List(LayoutPage::IDC_PAGES)), (QStringList{"Year", "Market"}));
                                EXPECT_TRUE(SheetRows(layout->List(LayoutPage::IDC_COLUMNS)).isEmpty());
                                PushButton(window, IDOK);
                            }});
    // Page 2 is the layout page, so the first step can use its lists without stepping through the
    // server and database pages.
    EXPECT_EQ(m_report.MainDialog(nullptr, false, 2), 0);
    ASSERT_EQ(m_report.filterDimensions.GetSize(), 2);
    const EssbaseDimension& page = m_report.filterDimensions[1];
    ASSERT_EQ(page.GetSelectionCount(), 1);
    EXPECT_EQ(std::string(page.GetSelection(0).GetMemberName()), "East");
    ASSERT_EQ(m_report.filterDimensions[0].GetSelectionCount(), 1);
    // The selection stays but its mode changes from children to member: the page shows Qtr1 itself
    // and not the months below it.
    EXPECT_EQ(m_report.filterDimensions[0].GetSelection(0).GetSelectionMode(), kEssSelMember);
    EXPECT_EQ(std::string(m_report.filterDimensions[0].GetSelection(0).GetMemberName()), "Qtr1");
    // A dimension the database lacks does not go back among the available ones when it leaves an
    // axis.
    EXPECT_EQ(m_report.otherDimensions.Find("Gone"), -1);
}

} // namespace
