// Loading 100,000 rows of 5 columns from SQLite into a cached result set,
// beside fetching the same rows with plain SQLFetch/SQLGetData.
#include <KvlDatabase.h>
#include <KvlStatement.h>
#include <KvlSubFileResults.h>

#include <benchmark/benchmark.h>
#include <sqlext.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const char kQuery[] = "SELECT id, name, city, amount, note FROM rows";
// Must equal the upper bound written into the recursive INSERT that fills the table, because both
// benchmarks report an error when the number of rows they read differs from it.
constexpr int kRows = 100000;

// Holds the one environment and connection that both benchmarks use. The destructor deletes the
// connection before freeing the environment it was made from, and removes the folder last because
// the database file lies in it.
struct Setup {
    std::string folder;
    KvlEnvironment env;
    KvlDatabase* db = nullptr;

    Setup()
    {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a
        // string literal.
        char pattern[] = "/tmp/kvdata-bench-XXXXXX";
        folder = mkdtemp(pattern);
        // The stream is a temporary that dies at the end of the statement, so the file is flushed
        // and closed before the Driver Manager reads it.
        std::ofstream(folder + "/odbcinst.ini")
            << "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n";
        std::ofstream(folder + "/odbc.ini") << "[Bench]\nDriver=SQLite3\nDatabase=" << folder << "/bench.db\n";
        // The Driver Manager finds its ini files through these variables, so they must be set
        // before the connection is made.
        setenv("ODBCSYSINI", folder.c_str(), 1);
        setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
        KvlSetSubFileCacheDirectory(folder.c_str());
        KvlSetSubFileCacheMaxSize(200000000, 200000000);
        env.AllocEnvironment();
        db = new KvlDatabase(env);
        db->Connect("Bench", "bench", "1", "u", "p", nullptr);
        Run("CREATE TABLE rows (id INTEGER, name VARCHAR(30), city VARCHAR(30), amount DOUBLE, note VARCHAR(60))");
        // The recursive query counts from 1 to 100000. Row 10 becomes 'name 10', 'city 10', 2.5
        // and a NULL note, as every tenth note is NULL; row 98 gets 'city 1' because 98 % 97 is 1.
        Run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
            "INSERT INTO rows SELECT i, 'name ' || i, 'city ' || (i % 97), i * 0.25, "
            "CASE WHEN i % 10 = 0 THEN NULL ELSE 'a note on row ' || i END FROM n");
    }
    ~Setup()
    {
        delete db;
        env.FreeEnvironment();
        std::filesystem::remove_all(folder);
    }
    void Run(const char* sql)
    {
        KvlStatement statement(*db);
        statement.AllocateStatement();
        if (!statement.ExecuteDirect(sql))
            std::abort();
    }
};

Setup& Shared()
{
    // Built on the first call, which the benchmarks make ahead of their timing loops, so filling
    // the table is not measured.
    static Setup setup;
    return setup;
}

void PlainFetch(benchmark::State& state)
{
    Setup& setup = Shared();
    for (auto _ : state) {
        SQLHSTMT statement = SQL_NULL_HSTMT;
        SQLAllocStmt(setup.db->m_hdbc, &statement);
        SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(kQuery)), SQL_NTS);
        char buffer[256];
        SQLLEN indicator = 0;
        int rows = 0;
        // Any answer other than SQL_SUCCESS ends the loop, an error included; the row count check
        // below then reports the short read.
        while (SQLFetch(statement) == SQL_SUCCESS) {
            for (SQLUSMALLINT c = 1; c <= 5; ++c) {
                SQLGetData(statement, c, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
                benchmark::DoNotOptimize(buffer);
            }
            ++rows;
        }
        SQLFreeStmt(statement, SQL_DROP);
        if (rows != kRows)
            state.SkipWithError("wrong row count");
    }
}

void CachedLoad(benchmark::State& state)
{
    Setup& setup = Shared();
    for (auto _ : state) {
        KvlSubFileResults set(*setup.db);
        // A temporary set is thrown away when closed, so each run loads from the host.
        set.Initialize(TRUE, TRUE);
        if (!set.Load(kQuery, nullptr) || set.GetRowCount() != kRows)
            state.SkipWithError("load failed");
        set.Close();
    }
}

BENCHMARK(PlainFetch)->Unit(benchmark::kMillisecond);
BENCHMARK(CachedLoad)->Unit(benchmark::kMillisecond);

} // namespace

// Reports the cost of caching as a ratio to the plain fetch.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Prints as the console reporter does and also remembers the time of each benchmark. Both are
    // registered in milliseconds, so the two figures can be divided directly; if a name is
    // reported more than once, the last time stands.
    struct Ratio : benchmark::ConsoleReporter {
        double plain = 0, cached = 0;
        void ReportRuns(const std::vector<Run>& runs) override
        {
            ConsoleReporter::ReportRuns(runs);
            for (const Run& run : runs) {
                if (run.benchmark_name() == "PlainFetch")
                    plain = run.GetAdjustedRealTime();
                else if (run.benchmark_name() == "CachedLoad")
                    cached = run.GetAdjustedRealTime();
            }
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A time stays 0 when a filter leaves its benchmark out; no ratio is printed then, which also
    // avoids a division by zero.
    if (reporter.plain > 0 && reporter.cached > 0)
        std::printf("cached load / plain fetch = %.2f (target at most 2.00)\n", reporter.cached / reporter.plain);
    benchmark::Shutdown();
    return 0;
}
