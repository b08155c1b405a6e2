// Reports run in their two passes on the stand-in: every cell and heading
// against the sums SQLite computes from the outline text, handles across
// re-runs, rules that no longer fit, ranking by the server and by the
// engine, prompt answers in the script, and failed runs.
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
        OnSample(m_report);
        ASSERT_TRUE(m_report.Login("localhost", "admin", "Secret1"));
        ASSERT_TRUE(m_report.SetActive("Sample", "Basic", ""));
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
            if (!sum.empty())
                EXPECT_DOUBLE_EQ(value, std::stod(sum)) << row << "," << column;
            EXPECT_EQ(std::string(result.CellText(row, column)), sum);
        }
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

} // namespace
