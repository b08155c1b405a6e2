// Running a query of 1,000,000 rows into a result set and walking all its
// cells, beside plain SQLFetch and SQLGetData of the same rows from the same
// SQLite file through the Driver Manager, in one run; the ratio is reported.
#include <DulDataSourceManager.h>
#include <DulResultSet.h>

#include <benchmark/benchmark.h>
#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Times the same query through DulResultSet and through bare ODBC calls and prints the ratio of
// the medians. main sets up a private data source, fills the table, warms both sides up and then
// runs the two benchmarks. Both read every row into a RowValues and add it up with Sum, so they do
// comparable work on the same data. The row count here must agree with the recursion limit in
// MakeRows, because either side aborts on a different count.
constexpr long kRows = 1000000;
const char kDsn[] = "Result Set Bench";
const char kQuery[] = "SELECT id, name, amount, code, qty, price FROM bench_rows";

// Private odbcinst.ini and odbc.ini with one SQLite data source, removed at exit.
struct BenchFolder {
    std::string path;
    BenchFolder()
    {
        // mkdtemp writes the chosen name into this buffer, so it has to be a writable array.
        char pattern[] = "/tmp/kvsql-rs-bench-XXXXXX";
        path = mkdtemp(pattern);
        const char* driver = std::getenv("KVSQL_SQLITE_DRIVER");
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before a connection reads it.
        std::ofstream(path + "/odbcinst.ini")
            << "[SQLite3]\nDriver=" << (driver ? driver : "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so") << "\n";
        std::ofstream(path + "/odbc.ini") << "[" << kDsn << "]\nDriver=SQLite3\nDatabase=" << path << "/bench.db\n";
        // Needed before the first connection: the Driver Manager finds its driver and data source
        // lists through these two variables.
        setenv("ODBCSYSINI", path.c_str(), 1);
        setenv("ODBCINI", (path + "/odbc.ini").c_str(), 1);
    }
    ~BenchFolder() { std::filesystem::remove_all(path); }
};

struct Odbc {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    Odbc()
    {
        SQLAllocEnv(&env);
        SQLAllocConnect(env, &dbc);
        if (!SQL_SUCCEEDED(SQLConnect(dbc, (SQLCHAR*)kDsn, SQL_NTS, nullptr, 0, nullptr, 0))) {
            std::fprintf(stderr, "cannot connect to %s\n", kDsn);
            std::abort();
        }
    }
    ~Odbc()
    {
        // ODBC wants this order: a connection must be disconnected before it is freed, and the
        // environment goes last.
        SQLDisconnect(dbc);
        SQLFreeConnect(dbc);
        SQLFreeEnv(env);
    }
    void Exec(const char* sql)
    {
        SQLHSTMT stmt;
        SQLAllocStmt(dbc, &stmt);
        if (!SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)sql, SQL_NTS))) {
            std::fprintf(stderr, "failed: %s\n", sql);
            std::abort();
        }
        SQLFreeStmt(stmt, SQL_DROP);
    }
};

void MakeRows()
{
    Odbc odbc;
    odbc.Exec("CREATE TABLE bench_rows (id INTEGER, name VARCHAR(20), amount DOUBLE, code CHAR(4), qty SMALLINT, "
              "price DECIMAL(9,2))");
    // The recursion yields 0 to 999999, which makes kRows rows. For i = 30001 the name is "name
    // 691", amount 7500.25, code C001, qty 1 and the price text 30001.01. The modulus keeps qty
    // within a short.
    odbc.Exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999999) "
              "INSERT INTO bench_rows SELECT i, 'name ' || (i % 977), i * 0.25, printf('C%03d', i % 1000), "
              "i % 30000, printf('%d.%02d', i % 100000, i % 100) FROM n");
}

// The values of one row as both sides read them.
struct RowValues {
    long id = 0;
    // The longest name, "name 976", takes nine bytes with its terminator, so neither side
    // truncates.
    char name[24] = {};
    double amount = 0;
    char code[8] = {};
    short qty = 0;
    char price[16] = {};
};

double Sum(const RowValues& v)
{
    // Uses something of each column so that no read is wasted work. Row 30001 gives 30002 +
    // 7500.25 + 'n' (110) + '0' (48) + '3' (51) = 37711.25.
    return double(v.id + v.qty) + v.amount + v.name[0] + v.code[1] + v.price[0];
}

double WalkResultSet(const DulResultSet& set)
{
    double total = 0;
    int isNull = 0;
    RowValues v;
    char* name = v.name;
    char* code = v.code;
    char* price = v.price;
    for (long r = 0; r < set.TotalNumberOfRows(); ++r) {
        // Columns count from 0 here, but from 1 in the SQLGetData calls of FetchPlain.
        set.GetValueAt(0, r, v.id, isNull);
        set.GetValueAt(1, r, name, short(sizeof v.name), isNull);
        set.GetValueAt(2, r, v.amount, isNull);
        set.GetValueAt(3, r, code, short(sizeof v.code), isNull);
        set.GetValueAt(4, r, v.qty, isNull);
        set.GetValueAt(5, r, price, short(sizeof v.price), isNull);
        total += Sum(v);
    }
    return total;
}

double RunAndWalk(DulDataSource* source)
{
    DulResultSet set(source, kQuery, "", "", 0, -1, 50, 0, nullptr, nullptr);
    // Stops the run when rows are lacking, as a short read would otherwise show up as a better
    // time.
    if (set.ResultSetState() != Success || set.TotalNumberOfRows() != kRows) {
        std::fprintf(stderr, "the result set read %ld rows, state %d\n", set.TotalNumberOfRows(),
                     int(set.ResultSetState()));
        std::abort();
    }
    return WalkResultSet(set);
}

DulDataSource* Source()
{
    // Built once, on the first call. That call must come after BenchFolder has set the
    // environment, which the warm-up round in main ensures.
    static DulDataSourceManager manager("Bench", "1.0", 0, "", 30000L, 0, "", 1);
    DulDataSource* source = nullptr;
    manager.DataSource(kDsn, source);
    return source;
}

void BM_ResultSetRunAndWalk(benchmark::State& state)
{
    DulDataSource* source = Source();
    for (auto _ : state)
        benchmark::DoNotOptimize(RunAndWalk(source));
}

double FetchPlain(Odbc& odbc)
{
    SQLHSTMT stmt;
    SQLAllocStmt(odbc.dbc, &stmt);
    SQLExecDirect(stmt, (SQLCHAR*)kQuery, SQL_NTS);
    double total = 0;
    long rows = 0;
    RowValues v;
    SQLLEN indicator = 0;
    // SQL_C_LONG fills a 32-bit integer, while RowValues::id is a long and may be wider; hence the
    // detour through this variable.
    SQLINTEGER id = 0;
    while (SQL_SUCCEEDED(SQLFetch(stmt))) {
        SQLGetData(stmt, 1, SQL_C_LONG, &id, 0, &indicator);
        SQLGetData(stmt, 2, SQL_C_CHAR, v.name, sizeof v.name, &indicator);
        SQLGetData(stmt, 3, SQL_C_DOUBLE, &v.amount, 0, &indicator);
        SQLGetData(stmt, 4, SQL_C_CHAR, v.code, sizeof v.code, &indicator);
        SQLGetData(stmt, 5, SQL_C_SHORT, &v.qty, 0, &indicator);
        SQLGetData(stmt, 6, SQL_C_CHAR, v.price, sizeof v.price, &indicator);
        v.id = id;
        total += Sum(v);
        ++rows;
    }
    SQLFreeStmt(stmt, SQL_DROP);
    // The loop ends on an error just as on the end of the data; the count tells them apart.
    if (rows != kRows) {
        std::fprintf(stderr, "plain fetching read %ld rows\n", rows);
        std::abort();
    }
    return total;
}

void BM_PlainFetchAndGetData(benchmark::State& state)
{
    Odbc odbc;
    for (auto _ : state)
        benchmark::DoNotOptimize(FetchPlain(odbc));
}

double gResultSetTime = 0;
double gPlainTime = 0;

// Records each benchmark's median time to report the ratio at the end: on a
// shared machine single runs vary more than the two sides differ.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // The library reports aggregates of the repetitions as runs of their own. Only the first
        // benchmark has "ResultSet" in its name, so renaming either one can send its time to the
        // wrong variable.
        for (const Run& run : runs)
            if (run.aggregate_name == "median")
                (run.benchmark_name().find("ResultSet") != std::string::npos ? gResultSetTime : gPlainTime) =
                    run.GetAdjustedRealTime();
    }
};

} // namespace

// One iteration is a whole pass over the million rows; the five repetitions supply the median that
// RatioReporter picks up.
BENCHMARK(BM_ResultSetRunAndWalk)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_PlainFetchAndGetData)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

int main(int argc, char** argv)
{
    // Declared first, so the environment is set before any connection and the folder outlasts the
    // other locals.
    BenchFolder folder;
    MakeRows();
    // One untimed round of each first: whichever ran first would otherwise
    // pay alone for growing the heap that the driver and the rows fill.
    {
        Odbc odbc;
        benchmark::DoNotOptimize(FetchPlain(odbc));
        benchmark::DoNotOptimize(RunAndWalk(Source()));
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Stays 0 when a filter left out the plain benchmark; then no ratio is printed.
    if (gPlainTime > 0)
        std::printf("result set / plain SQLFetch+SQLGetData: %.2fx (target: within 1.5x)\n",
                    gResultSetTime / gPlainTime);
    benchmark::Shutdown();
    return 0;
}
