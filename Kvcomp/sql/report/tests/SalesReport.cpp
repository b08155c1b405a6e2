/*
 * Creates a fixed sales table and provides both sides of a comparison: the summaries SQLite
 * computes and those a break report shows. CreateSales has to run before the table is queried.
 * Expected writes the SQL and reads it through Query, while AddGroups puts the summaries on the
 * report and Summaries collects them through the caller's cell reader. Both sides are records of
 * text, so they match only if nulls and numbers are written alike and the summaries come in the
 * same order.
 */
#include "SalesReport.h"

#include "../../engine/tests/DemoSourceFixture.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace ReportTest {

const char kOrdered[] = "SELECT region, product, qty, price FROM report_sales ORDER BY region, product";

std::string Number(double value)
{
    // Six significant digits hide differences in the last bits of a double: 0.1 + 0.2 gives "0.3".
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

void CreateSales()
{
    EngineTest::Exec("DROP TABLE IF EXISTS report_sales");
    EngineTest::Exec("CREATE TABLE report_sales (region VARCHAR(10), product VARCHAR(10), qty INTEGER, price DOUBLE)");
    std::string insert = "INSERT INTO report_sales VALUES ";
    const char* regions[] = {"NULL", "'east'", "'north'", "'west'"};
    const char* products[] = {"NULL", "'bolt'", "'nut'"};
    // The values depend on i alone. For i = 5 the region is 35 % 4 = 3, 'west', the product is (5
    // / 3) % 3 = 1, 'bolt', qty is 5, and price is null because 5 divides by 5.
    for (int i = 0; i < 200; ++i) {
        insert += i ? "," : "";
        insert += std::string("(") + regions[(i * 7) % 4] + "," + products[(i / 3) % 3] + "," +
                  (i % 7 == 0 ? "NULL" : std::to_string(i % 13)) + "," +
                  (i % 5 == 0 ? "NULL" : Number((i % 9) * 0.25)) + ")";
    }
    EngineTest::Exec(insert);
}

Records Query(const std::string& sql, int keys)
{
    EngineTest::RawConnection raw;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLAllocStmt(raw.dbc, &stmt);
    // A failed query is reported with its text but does not stop the function; the fetch loop then
    // ends at once and the result is empty.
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
    // The statement is freed while raw, the connection it belongs to, is still alive.
    SQLFreeStmt(stmt, SQL_DROP);
    return records;
}

Records Expected(const std::string& keys, NullValues nulls)
{
    // With nulls counted the average divides by COUNT(*), where AVG would skip them. The factor
    // 1.0 prevents integer division for qty: 33 / 5 would give 6 instead of 6.6.
    auto five = [nulls](const std::string& x) {
        const bool counted = nulls == kNullsCounted;
        return "SUM(" + x + "), MAX(" + x + "), MIN(" + x + "), " + (counted ? "COUNT(*)" : "COUNT(" + x + ")") +
               ", " + (counted ? "SUM(" + x + ") * 1.0 / COUNT(*)" : "AVG(" + x + ")");
    };
    const std::string select = keys.empty() ? "" : keys + ", ";
    const std::string group = keys.empty() ? "" : " GROUP BY " + keys + " ORDER BY " + keys;
    // The number of key columns is the commas plus one, so "region, product" gives 2. Without keys
    // there is no GROUP BY and one record covers the table.
    return Query("SELECT " + select + five("qty") + ", " + five("price") + " FROM report_sales" + group,
                 keys.empty() ? 0 : int(std::count(keys.begin(), keys.end(), ',') + 1));
}

void AddGroups(DulBreakReport& report, NullValues nulls)
{
    for (int g = 0; g < 3; ++g) {
        // Group 0 is already the report's own and only receives summaries. Groups 1 and 2 are new
        // and break on columns 0 and 1, which are region and product in kOrdered.
        DulBreakGroup* group = g == 0 ? &report.Group(0) : new DulBreakGroup(g - 1, nullptr, kColumnBreak);
        for (int column : {2, 3})
            for (int type = 0; type < 5; ++type)
                group->AddSummary(DulColumnSummary::NewSummary(DulColumnSummary::Types(type), column, "", nulls), 99);
        if (g > 0)
            report.AddGroup(group, 99);
    }
}

std::vector<Records> Summaries(DulBreakReport& report, const CellReader& cell)
{
    std::vector<Records> groups(3);
    for (long row = 0; report.RowExists(row); ++row) {
        long key = 0;
        unsigned short position = 0, depth = 0;
        const int group = report.GetSummaryPosition(row, key, position, depth);
        // A break is recorded once, at its first summary row. Rows without a group and the later
        // summary rows are passed over.
        if (group < 0 || position != 1)
            continue;
        std::vector<std::string> record;
        if (group > 0)
            record.push_back(cell(group - 1, row, false));
        // The five kinds lie in five successive rows, with qty and price side by side, so row + k
        // reaches the k-th kind for either column.
        for (int column : {2, 3})
            for (long k = 0; k < 5; ++k)
                record.push_back(cell(column, row + k, true));
        groups[group].push_back(record);
    }
    return groups;
}

} // namespace ReportTest
