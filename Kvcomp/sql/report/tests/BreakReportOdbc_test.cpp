// A break report over a SQLite result read through unixODBC: the summaries
// of groups on two columns, with nulls, under both null-value settings,
// against SQLite's own GROUP BY of the same rows; and lazy break detection
// that fetches only the rows it needs.
#include "SalesReport.h"

#include "../../data/tests/MaskTexts.h"
#include "../../engine/tests/DemoSourceFixture.h"

#include <DulBreakReport.h>
#include <DulResultSet.h>
#include <DulString.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ReportTest;

namespace {

// Compares break reports over a live query with what SQLite computes from the same rows. Run opens
// the ordered query with a chosen number of rows fetched at first, and the report takes the rest
// as DoBreaks asks for them. Cell turns a report cell into the text form the expected records use,
// and Summaries feeds it to the shared collector, which gives one list of records per group level.
class BreakReportOdbc : public EngineTest::DemoSourceTest {
protected:
    void SetUp() override
    {
        EngineTest::DemoSourceTest::SetUp();
        CreateSales();
    }
    std::unique_ptr<DulResultSet> Run(long initialRows)
    {
        return std::make_unique<DulResultSet>(m_source, kOrdered, "", "", 0, initialRows, 50, 0, nullptr, nullptr);
    }
    MaskTextLoader fTexts;
};

std::string Cell(DulBreakReport& report, int column, long row, bool number)
{
    if (number) {
        double value = 0;
        int isNull = 0;
        report.GetDataAt(column, row, value, isNull);
        return isNull ? "~" : Number(value);
    }
    // The text starts out null, so a cell that GetDataAt leaves untouched reads as "~" and not as
    // a blank.
    DulString text(" ");
    text.SetNull(TRUE);
    report.GetDataAt(column, row, text, nullptr);
    return text.IsNull() ? "~" : std::string(text);
}

std::vector<Records> Summaries(DulBreakReport& report)
{
    return ReportTest::Summaries(report, [&report](int column, long row, bool number) {
        return Cell(report, column, row, number);
    });
}

TEST_F(BreakReportOdbc, GroupSummariesMatchSqliteGroupByUnderBothNullSettings)
{
    for (NullValues nulls : {kNullsLeftOut, kNullsCounted}) {
        // Declared before the report, so the rows outlive the report that reads them.
        auto set = Run(10);
        DulBreakReport report;
        AddGroups(report, nulls);
        // With labels off a summary cell holds the bare number, which is what GROUP BY returns.
        report.DisplaySummaryText() = 0;
        report.UpdateData(set.get(), 1);
        report.DoBreaks(DulBreakReport::kAllRows);
        ASSERT_TRUE(report.BreaksComplete());
        std::vector<Records> groups = Summaries(report);
        EXPECT_EQ(groups[0], Expected("", nulls)) << nulls;
        // The region's break row shows the region; the product's only the product.
        Records byRegion = Expected("region", nulls);
        EXPECT_EQ(groups[1], byRegion) << nulls;
        Records byProduct = Expected("region, product", nulls);
        // The expected records begin with the region, which a product's break row leaves out, so
        // that field is dropped before comparing.
        for (auto& record : byProduct)
            record.erase(record.begin());
        EXPECT_EQ(groups[2], byProduct) << nulls;
        EXPECT_EQ(groups[2].size(), 12u);
    }
}

TEST_F(BreakReportOdbc, LazyBreaksFetchOnlyTheRowsAskedFor)
{
    auto set = Run(5);
    DulBreakReport report;
    AddGroups(report, kNullsLeftOut);
    report.UpdateData(set.get(), 1);
    report.DoBreaks(30);
    EXPECT_EQ(report.TotalVisibleRows(), 30);
    // Summary rows take up some of the 30, so fewer than 30 data rows are needed. The bound leaves
    // room for fetching ahead but stays far below the 200 rows of the full result.
    EXPECT_LT(set->TotalNumberOfRows(), 40);
    EXPECT_EQ(set->MoreRowsToFetch(), 1);
    report.DoBreaks(DulBreakReport::kAllRows);
    EXPECT_EQ(set->TotalNumberOfRows(), 200);
    // 200 rows, 12 product and 4 region blocks of 5 rows, the title, 5 grand-total rows.
    EXPECT_EQ(report.TotalVisibleRows(), 200 + 12 * 5 + 4 * 5 + 1 + 5);
}

TEST_F(BreakReportOdbc, RegionShowsOnlyOnTheFirstRowOfItsGroupAndHiddenDetailsLeaveTheSummaries)
{
    auto set = Run(10);
    DulBreakReport report;
    AddGroups(report, kNullsLeftOut);
    report.UpdateData(set.get(), 1);
    report.DoBreaks(DulBreakReport::kAllRows);
    Records regions = Query(std::string(kOrdered), 4);
    // Matches no region, so the first detail row is expected to show its own.
    std::string previous = "<none>";
    for (long row = 0, dataRow = 0; report.RowExists(row); ++row) {
        if (report.IsSummaryRow(row))
            continue;
        // dataRow moves on detail rows alone, which keeps it in step with the query while row also
        // counts summary rows.
        const std::string region = regions[dataRow++][0];
        CString value, text;
        report.GetValueAt(0, row, value, text, nullptr, 0);
        // With a last argument of 0 a repeated region reads as empty, and so does a repeated null;
        // with 1, below, the value is shown again.
        EXPECT_EQ(std::string(value), region == previous ? "" : region == "~" ? "NULL" : region) << row;
        report.GetValueAt(0, row, value, text, nullptr, 1);
        EXPECT_EQ(std::string(value), region == "~" ? "NULL" : region) << row;
        previous = region;
    }

    report = kHideDetails;
    // Null keeps the set given earlier. Only the summary blocks, title and totals remain: 60 + 20
    // + 1 + 5 = 86 rows.
    report.UpdateData(nullptr, 2);
    EXPECT_EQ(report.TotalVisibleRows(), 12 * 5 + 4 * 5 + 1 + 5);
    for (long row = 0; row < report.TotalVisibleRows(); ++row)
        EXPECT_TRUE(report.IsSummaryRow(row)) << row;
}

} // namespace
