// The sales rows of the report tests over SQLite read through unixODBC: the
// table, queries over a raw connection, SQLite's own GROUP BY of the
// summaries, the report's groups on region and product, and the summaries
// of a break report as a reader of its cells finds them.
#pragma once

#include <DulBreakReport.h>

#include <functional>
#include <string>
#include <vector>

namespace ReportTest {

using Records = std::vector<std::vector<std::string>>;

// The rows in the order the break groups need.
extern const char kOrdered[];

// A number as the comparisons write it.
std::string Number(double value);
// 200 rows with nulls in every column; the same rows every time.
void CreateSales();
// Rows of a query: the first keys columns as text, the others as numbers;
// "~" for null.
Records Query(const std::string& sql, int keys);
// The five summaries of qty and of price for GROUP BY keys, as the report
// computes them with nulls left out or counted.
Records Expected(const std::string& keys, NullValues nulls);
// Groups on region and product, each with the five kinds on qty and price.
void AddGroups(DulBreakReport& report, NullValues nulls);

// A cell of a visible row as a reader finds it: "~" for null, a number in
// Number's form.
using CellReader = std::function<std::string(int column, long row, bool number)>;
// Per group, one record per break: the break value (none for group 0), then
// the five summaries of qty and those of price.
std::vector<Records> Summaries(DulBreakReport& report, const CellReader& cell);

} // namespace ReportTest
