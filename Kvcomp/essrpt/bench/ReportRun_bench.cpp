// A report of 1,000 rows by 100 columns over 1,000,000 level-0 cells: run
// through EssRpt_GetResultSet and read with EssRpt_TableFloatAt on the OLAP
// stand-in, beside SQLite grouping the same cells; and the same report's
// output read into a result table, beside splitting it with std::from_chars.
// The run ends with both ratios.
#include "EssbaseLineTable.h"
#include "EssbaseResultSet.h"
#include "KvEssRpt.h"

#include <outline.h>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

namespace {

// Markets times groups times items gives 1000 x 100 x 10 = 1,000,000 cells. The report shows the
// groups, so each of its 100,000 values sums ten cells.
constexpr int kMarkets = 1000;
constexpr int kGroups = 100;
constexpr int kItems = 10;

// A fixed pattern, so the server's outline and the SQLite table get equal values without sharing
// storage. Values run from 0.5 to 100.5: market 3 and product 5 give 36 % 101 + 0.5 = 36.5.
double CellValue(int market, int product) { return (market * 7 + product * 3) % 101 + 0.5; }

std::string Outline()
{
    // The server hands its output out in blocks of 64 KB, not the stand-in's
    // 8 bytes that test how lines are joined across blocks.
    std::string text = "server\t-\tdefault\nblock\t65536\nuser\tadmin\tSecret1\ndatabase\tBig\tCube\t3\n"
                       "member\tBig\tCube\t-\tMeasures\nmember\tBig\tCube\tMeasures\tSales\n"
                       "member\tBig\tCube\t-\tMarket\nmember\tBig\tCube\t-\tProduct\n";
    for (int m = 0; m < kMarkets; ++m)
        text += "member\tBig\tCube\tMarket\tM" + std::to_string(m) + "\n";
    for (int g = 0; g < kGroups; ++g) {
        text += "member\tBig\tCube\tProduct\tG" + std::to_string(g) + "\n";
        // Products are numbered across all groups, so group 2, item 3 is P23. FillSqlite relies on
        // this when it gets the group back by division.
        for (int i = 0; i < kItems; ++i)
            text += "member\tBig\tCube\tG" + std::to_string(g) + "\tP" + std::to_string(g * kItems + i) + "\n";
    }
    char value[32];
    for (int m = 0; m < kMarkets; ++m)
        for (int p = 0; p < kGroups * kItems; ++p) {
            std::snprintf(value, sizeof(value), "%.15g", CellValue(m, p));
            text += "cell\tBig\tCube\t" + std::string(value) + "\tSales\tM" + std::to_string(m) + "\tP" +
                    std::to_string(p) + "\n";
        }
    return text;
}

// Markets go down the rows and products across the columns. The names must match those written by
// Outline.
const char kReport[] = "<Report id=\"_1\"><Queries><EssQuery id=\"_2\" ver=\"1\"><Server>localhost</Server>"
                       "<Application>Big</Application><Database>Cube</Database><DescriptionFormat>3</DescriptionFormat>"
                       "<RowDimensions><Dimension id=\"_3\"><Name>Market</Name><SelectedMembers>"
                       "<SelectedMember id=\"_4\"><Name>Market</Name><SelectedMbrMode>1</SelectedMbrMode>"
                       "</SelectedMember></SelectedMembers></Dimension></RowDimensions><ColDimensions>"
                       "<Dimension id=\"_5\"><Name>Product</Name><SelectedMembers><SelectedMember id=\"_6\">"
                       "<Name>Product</Name><SelectedMbrMode>1</SelectedMbrMode></SelectedMember></SelectedMembers>"
                       "</Dimension></ColDimensions></EssQuery></Queries></Report>";

// The user value is the address of a std::string. Each call replaces its content, so it holds just
// the latest text; copying is needed because the text ends with the callback.
void Keep(intptr_t user, const char* text, int length)
{
    reinterpret_cast<std::string*>(user)->assign(text, static_cast<std::size_t>(length));
}

// Everything the benchmarks share: the temporary server folder, the checked report, the SQLite
// table and the captured output. The constructor builds them in that order, since the capture
// needs a report that can run.
struct Setup {
    std::string folder;
    std::string text;
    EssRptContext* context = nullptr;
    EssRptReport* report = nullptr;
    sqlite3* db = nullptr;
    EssbaseLineTable output;

    Setup()
    {
        // mkdtemp replaces the X characters in place, so the pattern must be a writable array and
        // not a string literal.
        char pattern[] = "/tmp/kvessrpt-bench-XXXXXX";
        folder = mkdtemp(pattern);
        std::filesystem::create_directories(folder + "/bin");
        std::filesystem::create_symlink(KV_OLAP_STANDIN, folder + "/bin/essapin.so");
        std::filesystem::create_symlink(KV_OLAP_OUTLINE, folder + "/bin/essotln.so");
        // Both variables are set before the library is initialised below, replacing any values
        // from the user's environment.
        setenv("ARBORPATH", folder.c_str(), 1);
        setenv("KV_OLAP_ROOT", (folder + "/servers").c_str(), 1);
        std::string why;
        if (!kvolap::WriteFixture(folder + "/servers", "localhost", Outline(), why))
            Fail(why);
        // The address of the text member is the user value in every set-up call, so after a
        // failure it holds the last message, which Fail prints.
        const intptr_t user = reinterpret_cast<intptr_t>(&text);
        // The steps depend on each other and stop at the first failure. Loading passes with
        // warnings, as just 2 is refused, but validation must give exactly 0. The length leaves
        // out the array's terminating zero.
        if (!EssRpt_Initialize(&Keep, "bench", &context, user) || !EssRpt_CreateReport(context, &report, user) ||
            EssRpt_FromString(report, kReport, sizeof(kReport) - 1, user) == 2 ||
            EssRpt_Validate(report, nullptr, "admin", "Secret1", nullptr, user) != 0)
            Fail(text);
        FillSqlite();
        CaptureOutput();
    }

    // The report goes before the context it was created from, and the folder last, after the
    // library has been terminated.
    ~Setup()
    {
        sqlite3_close(db);
        EssRpt_DeleteReport(report);
        EssRpt_Terminate(context);
        std::filesystem::remove_all(folder);
    }

    static void Fail(const std::string& why)
    {
        std::fprintf(stderr, "set-up failed: %s\n", why.c_str());
        std::abort();
    }

    // Fills the reference table with one row per cell. The group is stored ready for grouping:
    // product 123 belongs to group 123 / 10 = 12.
    void FillSqlite()
    {
        sqlite3_open(":memory:", &db);
        // The open BEGIN puts all the inserts into one transaction; without it SQLite would commit
        // each of the million rows separately.
        sqlite3_exec(db, "CREATE TABLE cells (market INTEGER, grp INTEGER, value REAL); BEGIN", nullptr, nullptr,
                     nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO cells VALUES (?, ?, ?)", -1, &insert, nullptr);
        for (int m = 0; m < kMarkets; ++m)
            for (int p = 0; p < kGroups * kItems; ++p) {
                sqlite3_bind_int(insert, 1, m);
                sqlite3_bind_int(insert, 2, p / kItems);
                sqlite3_bind_double(insert, 3, CellValue(m, p));
                sqlite3_step(insert);
                // A stepped statement must be reset before new values can be bound to it.
                sqlite3_reset(insert);
            }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }

    // The data run's output as the server gives it, captured once.
    void CaptureOutput()
    {
        EssRptResultSet* result = nullptr;
        const intptr_t user = reinterpret_cast<intptr_t>(&text);
        if (EssRpt_GetResultSet(report, nullptr, 1, &result, user) != 1)
            Fail(text);
        std::string line;
        // Row -1 stands for the heading line, so headings and data rows go through the same loop.
        for (int row = -1; row < EssRpt_TableRowCount(result); ++row) {
            line.clear();
            for (int field = 0; field <= kGroups; ++field) {
                // The heading line has no text for the row label. It therefore starts with a tab,
                // which keeps its names above the right fields.
                if (row < 0 && field == 0)
                    continue;
                if (row < 0) {
                    EssRpt_ColumnName(result, field, nullptr, user);
                } else {
                    EssRpt_TableStringAt(result, row, field, user);
                }
                // The call just above has put the field into the text member through Keep. A data
                // line becomes the label, a tab, then 100 values parted by tabs.
                line += (field > 0 ? "\t" : "") + text;
            }
            output.AddLine(line.c_str());
        }
        // Done once all the lines are in, before the benchmarks use the table.
        output.ComputeFieldCount();
        EssRpt_ReleaseResultSet(result);
    }
};

Setup& Shared()
{
    // Built on first use and once only, so the costly set-up stays outside the timed loops, which
    // begin after this call.
    static Setup setup;
    return setup;
}

void BM_ReportThroughTheInterface(benchmark::State& state)
{
    Setup& setup = Shared();
    // The run, 100,000 reads through the interface and the release are all timed. Columns start at
    // 1 because field 0 is the row's label.
    for (auto _ : state) {
        EssRptResultSet* result = nullptr;
        EssRpt_GetResultSet(setup.report, nullptr, 1, &result, reinterpret_cast<intptr_t>(&setup.text));
        double sum = 0;
        for (int row = 0; row < EssRpt_TableRowCount(result); ++row)
            for (int column = 1; column <= kGroups; ++column) {
                double value = 0;
                EssRpt_TableFloatAt(result, row, column, &value);
                sum += value;
            }
        // Keeps the compiler from dropping the reads because their sum is otherwise unused.
        benchmark::DoNotOptimize(sum);
        EssRpt_ReleaseResultSet(result);
    }
}

void BM_SqliteGroupBy(benchmark::State& state)
{
    Setup& setup = Shared();
    for (auto _ : state) {
        sqlite3_stmt* query = nullptr;
        // Prepared inside the loop, so parsing and planning count too, as the report's own
        // preparation does on the other side.
        sqlite3_prepare_v2(setup.db, "SELECT market, grp, SUM(value) FROM cells GROUP BY market, grp", -1, &query,
                           nullptr);
        double sum = 0;
        while (sqlite3_step(query) == SQLITE_ROW)
            sum += sqlite3_column_double(query, 2);
        benchmark::DoNotOptimize(sum);
        sqlite3_finalize(query);
    }
}

void BM_ResultTableFromOutput(benchmark::State& state)
{
    Setup& setup = Shared();
    EssbaseDimensionList rows;
    EssbaseDimensionList columns;
    rows.Add(EssbaseDimension(EssbaseMember("Market", "", 0)));
    columns.Add(EssbaseDimension(EssbaseMember("Product", "", 0)));
    // Has no callback, so nothing can be sent from this context.
    EssRptContext context{nullptr};
    for (auto _ : state) {
        // A fresh result set in each round, so no round profits from columns or rows left by the
        // one before. The dimension lists stay outside the timing.
        EssbaseResultSet result(context);
        EssColumnMap map;
        CString message;
        // The columns are built from the output before the rows are taken from it; both steps are
        // timed.
        result.BuildColumns(setup.output, rows, columns, nullptr, 3, map, message);
        result.TakeRows(setup.output, true, EssbaseTopBottom(), EssbaseOrderBy());
        double sum = 0;
        for (int row = 0; row < result.GetRowCount(); ++row)
            for (int column = 1; column <= kGroups; ++column) {
                double value = 0;
                result.CellNumber(row, column, value);
                sum += value;
            }
        benchmark::DoNotOptimize(sum);
    }
}

// The lower bound for reading the output: the same lines in one buffer, joined before timing
// starts, with each number parsed and nothing stored.
void BM_SplitWithFromChars(benchmark::State& state)
{
    Setup& setup = Shared();
    std::string text;
    for (int line = 0; line < setup.output.GetLineCount(); ++line)
        text += std::string(setup.output.GetLine(line)) + "\n";
    for (auto _ : state) {
        double sum = 0;
        // Starts after the first line break, which skips the headings.
        const char* at = text.data() + text.find('\n') + 1;
        const char* end = text.data() + text.size();
        while (at < end) {
            // The first tab ends the row label, so the numbers start one character later.
            const char* tab = static_cast<const char*>(std::memchr(at, '\t', static_cast<std::size_t>(end - at)));
            const char* stop = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
            for (const char* field = tab + 1; field < stop;) {
                double value = 0;
                const auto read = std::from_chars(field, stop, value);
                sum += value;
                // from_chars stops at the tab or line break after the number, and the step goes
                // past it. In "M0", tab, "36.5", tab, "7.5" the second number ends at stop, so
                // field passes stop and the loop ends. An empty field adds 0.
                field = read.ptr + 1;
            }
            at = stop + 1;
        }
        benchmark::DoNotOptimize(sum);
    }
}

// All four use the same time unit. The ratios need this, because the reporter stores times in each
// benchmark's own unit.
BENCHMARK(BM_ReportThroughTheInterface)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteGroupBy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResultTableFromOutput)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitWithFromChars)->Unit(benchmark::kMillisecond);

// Prints each run as usual and keeps its time, for the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // Times are kept under the full benchmark name, so a summary such as the median has its
        // own entry. A later run of the same name replaces the earlier one.
        for (const Run& run : runs)
            m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    void PrintRatios() const
    {
        // The median of repetitions when there are some, else the one run.
        const auto time = [this](const std::string& name) {
            // With repetitions the library reports a further run whose name ends in "_median",
            // such as "BM_SqliteGroupBy_median".
            const auto median = m_times.find(name + "_median");
            return median != m_times.end() ? median : m_times.find(name);
        };
        const auto ratio = [this, &time](const char* ours, const char* reference) {
            const auto a = time(ours);
            const auto b = time(reference);
            // Gives 0 when either benchmark did not run, for example because a filter left it out,
            // or when the reference time is 0. Otherwise 30 ms against 20 ms gives 1.50.
            return a == m_times.end() || b == m_times.end() || b->second == 0 ? 0.0 : a->second / b->second;
        };
        std::printf("end to end: time %.2f of SQLite's GROUP BY (target at most 2)\n",
                    ratio("BM_ReportThroughTheInterface", "BM_SqliteGroupBy"));
        std::printf("engine alone: time %.2f of a split with from_chars (target at most 2)\n",
                    ratio("BM_ResultTableFromOutput", "BM_SplitWithFromChars"));
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

// Has its own main to pass in the reporter and print the ratios once all runs are finished. The
// targets are printed only: the exit code is 0 whatever the ratios are.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
