// Reports run in their two passes on the stand-in: every cell and heading
// against the sums SQLite computes from the outline text, handles across
// re-runs, rules that no longer fit, ranking by the server and by the
// engine, prompt answers in the script, and failed runs (a lost login too).
#include "EssReportMaker.h"
#include "EssSessionFixture.h"
#include "EssbaseResultSet.h"
#include "OutlineSums.h"

#include <map>
#include <string>
#include <vector>

namespace {

using namespace EssReportMaker;

class EssReportRunTest : public EssSessionTest {
protected:
    static const OutlineSums& Sums()
    {
        static const OutlineSums sums(KV_ESSRPT_OUTLINE);
        return sums;
    }

    void SetUp() override
    {
        EssSessionTest::SetUp();
        ASSERT_TRUE(LoggedInOnSample(m_report));
        m_report.colDimensions.Add(Dimension("Measures", {{"Sales"}, {"COGS"}}));
        m_report.rowDimensions.Add(Dimension("Market", {{"East", kEssSelChildren}, {"West", kEssSelChildren}}));
        m_report.filterDimensions.Add(Dimension("Scenario", {{"Actual"}}));
    }

    void TearDown() override
    {
        for (EssbaseResultSet* result : m_results)
            result->Release();
    }

    // Runs the report; the result stays until the test ends.
    EssbaseResultSet& Run(int expected = 1, bool withData = true)
    {
        EssbaseResultSet* result = nullptr;
        CString message;
        EXPECT_EQ(m_report.Run(withData, result, message), expected) << message;
        m_message = static_cast<const char*>(message);
        m_results.push_back(result);
        return *result;
    }

    static std::vector<std::string> Headings(const EssbaseResultSet& result)
    {
        std::vector<std::string> headings;
        for (int column = 0; column < result.GetColumnCount(); ++column)
            headings.emplace_back(static_cast<const char*>(result.ColumnName(column, "/")));
        return headings;
    }

    static std::vector<int> Handles(const EssbaseResultSet& result)
    {
        std::vector<int> handles;
        for (int column = 0; column < result.GetColumnCount(); ++column)
            handles.push_back(result.ColumnHandle(column));
        return handles;
    }

    static std::vector<std::string> RowNames(const EssbaseResultSet& result)
    {
        std::vector<std::string> names;
        for (int row = 0; row < result.GetRowCount(); ++row)
            names.emplace_back(static_cast<const char*>(result.CellText(row, 0)));
        return names;
    }

    EssRptContext m_context{nullptr};
    EssbaseReport m_report{m_context};
    std::vector<EssbaseResultSet*> m_results;
    std::string m_message;
};

const std::string kEighty = "A market name of eighty characters with blanks in it A market name of eighty chZ";

TEST_F(EssReportRunTest, EveryCellIsTheOutlineSum)
{
    EssbaseResultSet& result = Run();
    EXPECT_EQ(Headings(result), (std::vector<std::string>{"Market", "Sales", "COGS"}));
    EXPECT_EQ(RowNames(result), (std::vector<std::string>{"New York", "Boston", "<CHILD", "!", kEighty}));
    for (int row = 0; row < result.GetRowCount(); ++row)
        for (int column = 1; column < 3; ++column) {
            const std::string sum = Sums().Cell({{"Market", static_cast<const char*>(result.CellText(row, 0))},
                                                 {"Measures", column == 1 ? "Sales" : "COGS"},
                                                 {"Scenario", "Actual"}});
            double value = -1;
            EXPECT_EQ(result.CellNumber(row, column, value), !sum.empty());
            if (!sum.empty()) {
                EXPECT_DOUBLE_EQ(value, std::stod(sum)) << row << "," << column;
            }
            EXPECT_EQ(std::string(result.CellText(row, column)), sum);
        }
}

TEST_F(EssReportRunTest, AServerWrittenAgainAnswersWithItsNewCells)
{
    // The stand-in keeps a cube between runs, as a server does, until its fixture changes.
    EssbaseResultSet& before = Run();
    double boston = 0;
    ASSERT_TRUE(before.CellNumber(1, 1, boston));
    Folder().AddLines("localhost", "member\tSample\tBasic\tEast\tAlbany\n"
                                   "cell\tSample\tBasic\t7\tSales\tJan\tAlbany\tActual\n"
                                   "cell\tSample\tBasic\t0.5\tSales\tFeb\tBoston\tActual\n");
    EssbaseResultSet& after = Run();
    EXPECT_EQ(RowNames(after), (std::vector<std::string>{"New York", "Boston", "Albany", "<CHILD", "!", kEighty}));
    double value = 0;
    EXPECT_TRUE(after.CellNumber(1, 1, value));
    EXPECT_EQ(value, boston + 0.5);
    EXPECT_TRUE(after.CellNumber(2, 1, value));
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(after.CellNumber(2, 2, value)) << "Albany has no COGS";
}

TEST_F(EssReportRunTest, HandlesFollowTheColumnsAcrossRuns)
{
    const std::vector<int> first = Handles(Run());
    EXPECT_EQ(first, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Handles(Run()), first);

    m_report.colDimensions[0].AddSelection(
        std::make_unique<EssbaseSelectedMember>(kEssSelMember, EssbaseMember("Inventory", "", 0)));
    EssbaseResultSet& added = Run();
    EXPECT_EQ(Headings(added), (std::vector<std::string>{"Market", "Sales", "COGS", "Inventory"}));
    EXPECT_EQ(Handles(added), (std::vector<int>{1, 2, 3, 4}));

    m_report.colDimensions.Add(Dimension("Year", {{"Jan"}, {"Feb"}}));
    EssbaseResultSet& two = Run();
    std::map<std::string, int> handleOf;
    for (int column = 1; column < two.GetColumnCount(); ++column)
        handleOf[static_cast<const char*>(two.ColumnName(column, "/"))] = two.ColumnHandle(column);
    EXPECT_EQ(handleOf.size(), 6u);
    EssbaseDimensionList swapped;
    swapped.Add(m_report.colDimensions[1]);
    swapped.Add(m_report.colDimensions[0]);
    m_report.colDimensions = swapped;
    EssbaseResultSet& reversed = Run();
    ASSERT_EQ(reversed.GetColumnCount(), 7);
    for (int column = 1; column < reversed.GetColumnCount(); ++column) {
        const CString name = reversed.ColumnName(column, "/");
        const int slash = name.Find('/');
        const std::string before = static_cast<const char*>(name.Mid(slash + 1) + "/" + name.Left(slash));
        EXPECT_EQ(reversed.ColumnHandle(column), handleOf[before]) << before;
    }
}

TEST_F(EssReportRunTest, TheServerAndTheEngineRankAlike)
{
    EssbaseCalculation sales;
    int at = 0;
    ASSERT_TRUE(sales.SetFormula("C1", 2, at, nullptr, true));
    sales.SetName("Sales again");
    sales.SetHandle(100);
    m_report.calculations.Add(sales);
    Run();
    m_report.topBottom.top = m_report.topBottom.bottom = true;
    m_report.topBottom.topCount = 2;
    m_report.topBottom.bottomCount = 1;
    m_report.topBottom.column = 1;
    m_report.orderBy.columns = {{1, false}};
    const std::vector<std::string> byServer = RowNames(Run());
    EXPECT_NE(m_results.back()->finalScript.Find("<TOP ("), -1);
    m_report.topBottom.column = 3;
    m_report.orderBy.columns = {{3, false}};
    EssbaseResultSet& byEngine = Run();
    EXPECT_EQ(byEngine.finalScript.Find("<TOP ("), -1);
    EXPECT_EQ(RowNames(byEngine), byServer);
    EXPECT_EQ(byServer.size(), 3u);
}

TEST_F(EssReportRunTest, RulesThatNoLongerFitEndTheRunWithTheirMessages)
{
    EssbaseCalculation cogs;
    int at = 0;
    ASSERT_TRUE(cogs.SetFormula("C2 * 2", 2, at, nullptr, true));
    m_report.calculations.Add(cogs);
    EssbaseRestriction restriction;
    restriction.leftColumn = 1;
    restriction.comparison = 7;
    m_report.restrictions.Add(restriction);
    m_report.topBottom.top = true;
    m_report.topBottom.column = 2;
    m_report.orderBy.columns = {{2, true}};
    Run();
    EXPECT_NE(m_results.back()->finalScript.Find("<RESTRICT( @DATACOL(2) != #MISSING ) <TOP ( 10, @DATACOL(2)) "),
              -1);
    m_report.colDimensions[0].RemoveAllSelections();
    m_report.colDimensions[0].AddSelection(
        std::make_unique<EssbaseSelectedMember>(kEssSelMember, EssbaseMember("Sales", "", 0)));
    EssbaseResultSet& result = Run(0);
    EXPECT_EQ(m_message, "Some calculations no longer fit the columns of the report.\n\n"
                         "Some restrictions no longer fit the columns of the report and were removed.\n\n"
                         "The top/bottom definition no longer fits the columns of the report.\n\n"
                         "Some sort columns no longer fit the columns of the report and were removed.");
    EXPECT_TRUE(m_report.restrictions.IsEmpty());
    EXPECT_TRUE(m_report.orderBy.columns.empty());
    EXPECT_EQ(result.GetColumnCount(), 3) << "Market, Sales and the calculation";
}

TEST_F(EssReportRunTest, AFailedRunKeepsThePreviousLayout)
{
    const std::vector<int> before = Handles(Run());
    m_report.colDimensions[0].AddSelection(
        std::make_unique<EssbaseSelectedMember>(kEssSelMember, EssbaseMember("Atlantis", "", 0)));
    EssbaseResultSet& failed = Run(0);
    EXPECT_NE(m_message, "");
    EXPECT_EQ(Handles(failed), before);
    EXPECT_EQ(failed.GetRowCount(), 0);
    EXPECT_EQ(m_report.GetLastResult(), &failed);
}

TEST_F(EssReportRunTest, ALostLoginWithoutAWindowEndsTheRunWithTheServersMessage)
{
    const std::vector<int> before = Handles(Run());
    Folder().AddLines("localhost", "drop\tEssReport\n");
    Folder().ClearCalls();
    EssbaseResultSet& failed = Run(0);
    EXPECT_EQ(m_message, "Essbase: The login to the server was lost");
    EXPECT_EQ(Handles(failed), before);
    EXPECT_EQ(failed.GetRowCount(), 0);
    // No window to ask for the login again: one script sent, no new login.
    std::vector<std::string> reports;
    for (const std::string& call : Folder().Calls())
        if (call.rfind("EssLogin", 0) == 0 || call.rfind("EssReport", 0) == 0)
            reports.push_back(call.substr(0, call.find('\t')));
    EXPECT_EQ(reports, std::vector<std::string>{"EssReport"});
    Run(0);
    EXPECT_EQ(m_message, "Essbase: The login to the server was lost") << "the login stays lost";
}

TEST_F(EssReportRunTest, ARunWithoutDataGivesTheLayoutOnly)
{
    EssbaseResultSet& layout = Run(1, false);
    EXPECT_EQ(Headings(layout), (std::vector<std::string>{"Market", "Sales", "COGS"}));
    EXPECT_EQ(layout.GetRowCount(), 0);
    m_report.application.Empty();
    EXPECT_EQ(Run(1, false).GetColumnCount(), 3) << "an incomplete report keeps the layout";
    EXPECT_EQ(m_message, "");
    Run(0, true);
    EXPECT_EQ(m_message, "Choose an application and a database first.");
}

TEST_F(EssReportRunTest, PromptAnswersAndSubstitutionVariablesGoIntoTheScript)
{
    ASSERT_TRUE(m_report.ListSubstitutionVariables());
    m_report.rowDimensions[0].RemoveAllSelections();
    m_report.rowDimensions[0].AddSelection(Prompt("Region", "Market", {"Boston", "<CHILD"}));
    m_report.colDimensions.Add(Dimension("Year"));
    m_report.colDimensions[1].AddSelection(
        std::make_unique<EssbaseSelectedSubVar>(EssbaseSubstitutionVariable("CurQtr", "")));
    m_report.RebuildPromptVariables();
    EssbaseResultSet& result = Run();
    EXPECT_NE(result.finalScript.Find("\"Boston\" \"<CHILD\" "), -1) << result.finalScript;
    EXPECT_EQ(RowNames(result), (std::vector<std::string>{"Boston", "<CHILD"}));
    EXPECT_EQ(std::string(result.ColumnName(1, "/")), "Sales/Qtr1");
    std::vector<std::string> variables;
    for (int i = 0; i < result.Variables().GetSize(); ++i) {
        CString value = result.Variables().GetAt(i)->AllValues(DisplayValue, ',', ' ', nullptr);
        variables.push_back(std::string(result.Variables().GetAt(i)->StoredName()) + "=" +
                            static_cast<const char*>(value));
    }
    EXPECT_EQ(variables, (std::vector<std::string>{"Region='Boston','<CHILD'", "CurQtr='Qtr1'"}));
}

TEST_F(EssReportRunTest, ASuppressedRunWithoutRowsIsRepeatedWithoutData)
{
    m_report.options.suppressMissing = 1;
    m_report.colDimensions[0].RemoveAllSelections();
    m_report.colDimensions[0].AddSelection(
        std::make_unique<EssbaseSelectedMember>(kEssSelMember, EssbaseMember("Inventory", "", 0)));
    m_report.rowDimensions[0].RemoveAllSelections();
    m_report.rowDimensions[0].AddSelection(
        std::make_unique<EssbaseSelectedMember>(kEssSelChildren, EssbaseMember("West", "", 0)));
    Folder().ClearCalls();
    EssbaseResultSet& result = Run();
    EXPECT_EQ(Headings(result), (std::vector<std::string>{"Market", "Inventory"}));
    EXPECT_EQ(result.GetRowCount(), 0);
    EXPECT_EQ(result.finalScript.Find("{SUPMISS}"), -1) << result.finalScript;
    int reports = 0;
    for (const std::string& call : Folder().Calls())
        reports += call.rfind("EssReport\t", 0) == 0 ? 1 : 0;
    EXPECT_EQ(reports, 3);
}

TEST_F(EssReportRunTest, AMemberNamedLikeAFormatCommandIsFoundAsItIs)
{
    Folder().AddLines("localhost", "member\tSample\tBasic\tWest\t{SUPALL}\n"
                                   "cell\tSample\tBasic\t77\tSales\tJan\t{SUPALL}\tActual\n"
                                   "cell\tSample\tBasic\t7.5\tCOGS\tJan\t{SUPALL}\tActual\n");
    m_report.rowDimensions[0].RemoveAllSelections();
    for (const char* name : {"<CHILD", "{SUPALL}", "!"})
        m_report.rowDimensions[0].AddSelection(
            std::make_unique<EssbaseSelectedMember>(kEssSelMember, EssbaseMember(name, "", 0)));
    EssbaseResultSet& result = Run();
    EXPECT_NE(result.finalScript.Find("\"<CHILD\" \"{SUPALL}\" \"!\""), -1) << result.finalScript;
    ASSERT_EQ(RowNames(result), (std::vector<std::string>{"<CHILD", "{SUPALL}", "!"}));
    double sales = 0;
    double cogs = 0;
    EXPECT_TRUE(result.CellNumber(1, 1, sales));
    EXPECT_TRUE(result.CellNumber(1, 2, cogs));
    EXPECT_EQ(sales, 77);
    EXPECT_EQ(cogs, 7.5);
}

TEST_F(EssReportRunTest, ARestrictionAnswerMustBeOneFiniteNumber)
{
    std::vector<std::string> above;
    EssbaseResultSet& whole = Run();
    for (int row = 0; row < whole.GetRowCount(); ++row) {
        double sales = 0;
        if (whole.CellNumber(row, 1, sales) && sales > 150)
            above.emplace_back(static_cast<const char*>(whole.CellText(row, 0)));
    }
    ASSERT_FALSE(above.empty());
    ASSERT_LT(above.size(), static_cast<size_t>(whole.GetRowCount()));
    m_report.restrictions.Add(Prompted(0, {"1.5e2"}));
    EssbaseResultSet& restricted = Run();
    EXPECT_NE(restricted.finalScript.Find("@DATACOL(1) > 150 "), -1) << restricted.finalScript;
    EXPECT_EQ(RowNames(restricted), above);
    for (const char* answer : {"1) <ROW", "1 2", "nan", "1e400"}) {
        SCOPED_TRACE(answer);
        m_report.restrictions.RemoveAll();
        m_report.restrictions.Add(Prompted(0, {answer}));
        Folder().ClearCalls();
        Run(0);
        EXPECT_EQ(m_message, "The answer \"" + std::string(answer) + "\" to a restriction is not one finite number.");
        for (const std::string& call : Folder().Calls())
            EXPECT_EQ(call.find("RESTRICT"), std::string::npos) << call;
    }
}

} // namespace
