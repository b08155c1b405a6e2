// 1,000,000 rows of 8 mixed columns written as CSV from a report and read
// back with ReadFromFile, beside the sqlite3 shell writing the same rows
// (.mode csv) and importing them (.import), in one run; both ratios are
// reported.
#include "DulBufferedFile.h"
#include "DulDataContainer.h"
#include "DulFormatInfo.h"
#include "DulInputFile.h"
#include "DulOutputFile.h"
#include "DulReportCells.h"

#include <DulString.h>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr long kRows = 1000000;
// The lambda runs during static initialisation, before main. mkdtemp overwrites the X's in place,
// so the pattern has to be a writable array and not a literal. The database, both CSV files and
// the import target go into this folder, which main deletes at the end.
const std::string kFolder = [] {
    char pattern[] = "/tmp/kvfilebenchXXXXXX";
    return std::string(mkdtemp(pattern));
}();

// A comma and a double quote force the CSV writers to quote and the readers to unquote; the last
// two texts are UTF-8 beyond ASCII.
const char* const kTexts[] = {"plain", "comma, inside", "quote \" inside", "caf\xc3\xa9", "\xe6\x97\xa5\xe6\x9c\xac"};
const char* const kHeadings[] = {"I", "D", "N", "T", "Day", "Stamp", "B", "Big"};

// The cells depend on r alone, so the container and the SQLite table get identical rows without a
// shared copy in memory. Row 12 gives -499556, 3.000000, 0.84, the quote text followed by 12,
// 2002-01-13, 2002-01-13 12:12:24, 0 and 12000036.
std::vector<std::string> Row(long r)
{
    char day[16], stamp[32], number[32];
    // The day of the month runs from 1 to 28, so it exists in February too.
    snprintf(day, sizeof day, "%04ld-%02ld-%02ld", 1990 + r % 40, 1 + r % 12, 1 + r % 28);
    snprintf(stamp, sizeof stamp, "%s %02ld:%02ld:%02ld", day, r % 24, r % 60, (r * 7) % 60);
    snprintf(number, sizeof number, "%.2f", r * 7 / 100.0);
    // The empty string stands for a null and comes in the first column of rows divisible by 11.
    // std::to_string writes a double with six decimals; the cut to 10 characters turns
    // 249999.750000 into 249999.750. The ll suffix keeps the last product in 64 bits where long
    // has 32.
    return {r % 11 ? std::to_string(r * 37 - 500000) : "", std::to_string(r * 0.25).substr(0, 10), number,
            std::string(kTexts[r % 5]) + " " + std::to_string(r), day, stamp, std::to_string(r % 2),
            std::to_string(r * 1000003ll)};
}

// The rows as a report shows them: the cells of a container one to one.
class Cells : public DulReportCells {
public:
    // Keeps a reference, so the container has to outlive this object.
    explicit Cells(DulDataContainer& data) : fData(data) {}
    long TotalDataRows() const override { return fData.TotalNumberOfRows(); }
    BOOL RowExists(long row) const override { return fData.RowExists(row, 1) == DulDataContainer::kRowExists; }
    int CellTypeCategory(int c, long) override { return fData.ColumnDataTypeCategory(c); }
    BOOL ValueFitsInDouble(int c, long row) const override { return fData.ValueFitsInDouble(c, row); }
    DulData::DataErrorStatus GetDataAt(int c, long row, DulString& value, DulEditMask* mask) override
    {
        int isNull = 0;
        DulData::DataErrorStatus status = fData.GetValueAt(c, row, value, isNull, mask, -1);
        // This overload has no flag to return, so a null is marked on the string itself. With a
        // mask the text that GetValueAt produced stays as it is.
        if (isNull && !mask)
            value.SetNull(1);
        return status;
    }
    DulData::DataErrorStatus GetDataAt(int c, long row, int& value, int& isNull) override
    {
        return fData.GetValueAt(c, row, value, isNull);
    }
    DulData::DataErrorStatus GetDataAt(int c, long row, double& value, int& isNull) override
    {
        return fData.GetValueAt(c, row, value, isNull);
    }
    DulData::DataErrorStatus GetDataAt(int c, long row, char*& buffer, short size, int& isNull) override
    {
        return fData.GetValueAt(c, row, buffer, size, isNull);
    }
    unsigned long ColumnLength(int c) const override { return fData.ColumnLength(c); }
    unsigned long ColumnPrecision(int c) const override { return fData.ColumnPrecision(c); }
    unsigned short ColumnScale(int c) const override { return fData.ColumnScale(c); }
    long GetColumnLength(int c) const override { return static_cast<long>(fData.ColumnDisplaySize(c)); }

private:
    DulDataContainer& fData;
};

// Built on the first call and shared from then on. main calls it before the benchmarks run, which
// keeps the building out of their times.
DulDataContainer& Source()
{
    static DulDataContainer data = [] {
        DulDataContainer made;
        // The order has to match the cells returned by Row and the names in kHeadings, since the
        // three are joined by position.
        struct { SqlDataType type; long length, precision; short scale; } columns[] = {
            {SqlInteger, 10, 10, 0}, {SqlDouble, 15, 15, 0}, {SqlDecimal, 14, 12, 2}, {SqlVarChar, 40, 40, 0},
            {SqlDate, 10, 10, 0},    {SqlTimeStamp, 19, 19, 0}, {SqlBit, 1, 1, 0},    {SqlBigInt, 20, 19, 0}};
        for (const auto& c : columns)
            made.AddColumn(c.type, OdbcCNoType, "", "", "", c.length, c.length, c.precision, c.scale, 1, 0, 0, "",
                           UpdateUnknown, 0, 0, SearchSearchable);
        // No separate call starts a row; the loop hands over a value or a null for columns 0 to 7
        // in turn, so a column must not be skipped.
        for (long r = 0; r < kRows; ++r) {
            std::vector<std::string> row = Row(r);
            for (int c = 0; c < 8; ++c)
                row[c].empty() ? made.SetColumnValueNull(c) : made.SetValueAt(row[c].c_str(), c);
        }
        return made;
    }();
    return data;
}

// The same rows in SQLite for its shell.
const std::string& Database()
{
    static const std::string path = [] {
        std::string made = kFolder + "/rows.db";
        sqlite3* db = nullptr;
        sqlite3_open(made.c_str(), &db);
        // The BEGIN at the end opens one transaction around the inserts. Without it SQLite would
        // commit after each of the million rows, and building the table would take far longer.
        sqlite3_exec(db, "CREATE TABLE t(I INTEGER, D REAL, N NUMERIC, T TEXT, Day TEXT, Stamp TEXT, B INTEGER, "
                         "Big INTEGER); BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?,?,?,?,?,?,?,?)", -1, &insert, nullptr);
        for (long r = 0; r < kRows; ++r) {
            std::vector<std::string> row = Row(r);
            // SQLite numbers parameters from 1, hence c + 1. SQLITE_TRANSIENT makes it copy the
            // text, which is needed because row dies at the end of the pass. The values are bound
            // as text and the affinity of the numeric columns turns them into numbers.
            for (int c = 0; c < 8; ++c)
                row[c].empty() ? sqlite3_bind_null(insert, c + 1)
                               : sqlite3_bind_text(insert, c + 1, row[c].c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            // A stepped statement has to be reset before new values can be bound to it.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return made;
    }();
    return path;
}

// Aborts on a non-zero status, so that a command that failed early is not timed as a fast one.
void Shell(const std::string& command)
{
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::abort();
    }
}

void BM_WriteCsvFromReport(benchmark::State& state)
{
    DulDataContainer& data = Source();
    Cells cells(data);
    // formats owns the objects while columns holds bare pointers to them, so formats has to live
    // as long as columns is in use.
    std::vector<std::unique_ptr<DulFormatInfo>> formats;
    CPtrArray columns;
    for (const char* heading : kHeadings) {
        formats.push_back(std::make_unique<DulFormatInfo>());
        formats.back()->SetHeadingText(heading);
        columns.Add(formats.back().get());
    }
    for (auto _ : state) {
        // Opening and closing are inside the timed loop, as the shell's time also includes opening
        // and finishing its file. modeCreate empties the file again on each pass.
        DulBufferedFile file((kFolder + "/ours.csv").c_str(), CFile::modeCreate | CFile::modeWrite, 65536);
        DulOutputFile::SaveToFile(&cells, &file, columns, DulDataContainer::CSV, 0, 7, 0, kRows,
                                  DulReportCells::IncludeHeadings, nullptr, nullptr);
        file.Close();
    }
}

// Reads the file that BM_WriteCsvFromReport leaves behind, so that benchmark has to run first. The
// heading line must become column names: 1,000,001 lines have to give 1,000,000 rows, or the run
// aborts.
void BM_ReadCsvWithReadFromFile(benchmark::State& state)
{
    std::string path = kFolder + "/ours.csv";
    for (auto _ : state) {
        DulDataContainer back;
        CFile file(path.c_str(), CFile::modeRead);
        if (!DulInputFile::ReadFromFile(&back, &file, path.c_str(), DulDataContainer::FirstRowHeadings) ||
            back.TotalNumberOfRows() != kRows)
            std::abort();
    }
}

void BM_SqliteShellWriteCsv(benchmark::State& state)
{
    std::string command = "sqlite3 -csv -header " + Database() + " 'SELECT * FROM t' > " + kFolder + "/shell.csv";
    for (auto _ : state)
        Shell(command);
}

// The target is deleted first because .import takes the column names from the first line only when
// it creates the table; with t already there, the heading line would be added as a row. It reads
// shell.csv, so the shell's writing benchmark has to come before it.
void BM_SqliteShellImportCsv(benchmark::State& state)
{
    std::string target = kFolder + "/import.db";
    std::string command = "rm -f " + target + " && sqlite3 " + target + " '.import --csv " + kFolder + "/shell.csv t'";
    for (auto _ : state)
        Shell(command);
}

// Index 0 is our write, 1 the shell's write, 2 our read and 3 the shell's import.
double gTimes[4] = {};

// Keeps each benchmark's time in the order registered to print the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // The index wraps after four, so further runs overwrite earlier times and cannot write
        // past the array.
        for (const Run& run : runs)
            gTimes[fNext++ % 4] = run.GetAdjustedRealTime();
    }

private:
    int fNext = 0;
};

} // namespace

// The order of registration matters twice: the readers need the files that the writers leave, and
// the ratios in main pick times by position. The iteration count is fixed at three, so the library
// does not choose one itself.
BENCHMARK(BM_WriteCsvFromReport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteShellWriteCsv)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadCsvWithReadFromFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteShellImportCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Source();
    Database();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A time is still 0 if fewer than four runs were reported; the ratios are then left out and
    // nothing is divided by zero.
    if (gTimes[1] > 0 && gTimes[3] > 0) {
        std::printf("write: report to CSV / sqlite3 .mode csv: %.2fx (target: within 1.5x)\n", gTimes[0] / gTimes[1]);
        std::printf("read: ReadFromFile / sqlite3 .import: %.2fx (target: within 1.5x)\n", gTimes[2] / gTimes[3]);
    }
    benchmark::Shutdown();
    std::system(("rm -rf " + kFolder).c_str());
    return 0;
}
