// A break report over a SQLite result read through unixODBC: the summaries
// of groups on two columns, with nulls, under both null-value settings,
// against SQLite's own GROUP BY of the same rows; and lazy break detection
// that fetches only the rows it needs.
#include "../../data/tests/MaskTexts.h"
#include "../../engine/tests/DemoSourceFixture.h"

#include <DulBreakReport.h>
#include <DulResultSet.h>
#include <DulString.h>

#include <gtest/gtest.h>
#include <sqlext.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using EngineTest::Exec;
using Records = std::vector<std::vector<std::string>>;

namespace {

constexpr char kOrdered[] = "SELECT region, product, qty, price FROM report_sales ORDER BY region, product";

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// 200 rows with nulls in every column; the same rows every time.
void CreateSales()
{
    Exec("DROP TABLE IF EXISTS report_sales");
    Exec("CREATE TABLE report_sales (region VARCHAR(10), product VARCHAR(10), qty INTEGER, price DOUBLE)");
    std::string insert = "INSERT INTO report_sales VALUES ";
    const char* regions[] = {"NULL", "'east'", "'north'", "'west'"};
    const char* products[] = {"NULL", "'bolt'", "'nut'"};
    for (int i = 0; i < 200; ++i) {
        insert += i ? "," : "";
        insert += std::string("(") + regions[(i * 7) % 4] + "," + products[(i / 3) % 3] + "," +
                  (i % 7 == 0 ? "NULL" : std::to_string(i % 13)) + "," +
                  (i % 5 == 0 ? "NULL" : Number((i % 9) * 0.25)) + ")";
    }
    Exec(insert);
}

// Rows of a query over a raw connection: the first keys columns as text,
// the others as numbers; "~" for null.
Records Query(const std::string& sql, int keys)
{
    EngineTest::RawConnection raw;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLAllocStmt(raw.dbc, &stmt);
    EXPECT_TRUE(SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)sql.c_str(), SQL_NTS))) << sql;
    SQLSMALLINT columns = 0;
    SQLNumResultCols(stmt, &columns);
    Records records;
    while (SQL_SUCCEEDED(SQLFetch(stmt))) {
        std::vector<std::string> record;
        for (SQLUSMALLINT c = 1; c <= columns; ++c) {
            char text[64] = "";
            SQLLEN indicator = 0;
            SQLGetData(stmt, c, SQL_C_CHAR, text, sizeof text, &indicator);
            if (indicator == SQL_NULL_DATA)
                record.push_back("~");
            else
                record.push_back(c <= keys ? std::string(text) : Number(std::strtod(text, nullptr)));
        }
        records.push_back(record);
    }
    SQLFreeStmt(stmt, SQL_DROP);
    return records;
}

// The five summaries of qty and of price for GROUP BY keys, as the report
// computes them with nulls left out or counted.
Records Expected(const std::string& keys, NullValues nulls)
{
    auto five = [nulls](const std::string& x) {
        const bool counted = nulls == kNullsCounted;
        return "SUM(" + x + "), MAX(" + x + "), MIN(" + x + "), " + (counted ? "COUNT(*)" : "COUNT(" + x + ")") +
               ", " + (counted ? "SUM(" + x + ") * 1.0 / COUNT(*)" : "AVG(" + x + ")");
    };
    const std::string select = keys.empty() ? "" : keys + ", ";
    const std::string group = keys.empty() ? "" : " GROUP BY " + keys + " ORDER BY " + keys;
    return Query("SELECT " + select + five("qty") + ", " + five("price") + " FROM report_sales" + group,
                 keys.empty() ? 0 : int(std::count(keys.begin(), keys.end(), ',') + 1));
}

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
    // Groups on region and product, each with the five kinds on qty and price.
    void AddGroups(DulBreakReport& report, NullValues nulls)
    {
        for (int g = 0; g < 3; ++g) {
            DulBreakGroup* group = g == 0 ? &report.Group(0) : new DulBreakGroup(g - 1, nullptr, kColumnBreak);
            for (int column : {2, 3})
                for (int type = 0; type < 5; ++type)
                    group->AddSummary(DulColumnSummary::NewSummary(DulColumnSummary::Types(type), column, "", nulls), 99);
            if (g > 0)
                report.AddGroup(group, 99);
        }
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
    DulString text(" ");
    text.SetNull(TRUE);
    report.GetDataAt(column, row, text, nullptr);
    return text.IsNull() ? "~" : std::string(text);
}

// Per group, one record per break: the break value (none for group 0),
// then the five summaries of qty and those of price.
std::vector<Records> Summaries(DulBreakReport& report)
{
    std::vector<Records> groups(3);
    for (long row = 0; report.RowExists(row); ++row) {
        long key = 0;
        unsigned short position = 0, depth = 0;
        const int group = report.GetSummaryPosition(row, key, position, depth);
        if (group < 0 || position != 1)
            continue;
        std::vector<std::string> record;
        if (group > 0)
            record.push_back(Cell(report, group - 1, row, false));
        for (int column : {2, 3})
            for (long k = 0; k < 5; ++k)
                record.push_back(Cell(report, column, row + k, true));
        groups[group].push_back(record);
    }
    return groups;
}

TEST_F(BreakReportOdbc, GroupSummariesMatchSqliteGroupByUnderBothNullSettings)
{
    for (NullValues nulls : {kNullsLeftOut, kNullsCounted}) {
        auto set = Run(10);
        DulBreakReport report;
        AddGroups(report, nulls);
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
    std::string previous = "<none>";
    for (long row = 0, dataRow = 0; report.RowExists(row); ++row) {
        if (report.IsSummaryRow(row))
            continue;
        const std::string region = regions[dataRow++][0];
        CString value, text;
        report.GetValueAt(0, row, value, text, nullptr, 0);
        EXPECT_EQ(std::string(value), region == previous ? "" : region == "~" ? "NULL" : region) << row;
        report.GetValueAt(0, row, value, text, nullptr, 1);
        EXPECT_EQ(std::string(value), region == "~" ? "NULL" : region) << row;
        previous = region;
    }

    report = kHideDetails;
    report.UpdateData(nullptr, 2);
    EXPECT_EQ(report.TotalVisibleRows(), 12 * 5 + 4 * 5 + 1 + 5);
    for (long row = 0; row < report.TotalVisibleRows(); ++row)
        EXPECT_TRUE(report.IsSummaryRow(row)) << row;
}

} // namespace
