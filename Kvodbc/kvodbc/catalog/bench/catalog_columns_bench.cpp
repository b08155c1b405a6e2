// SQLColumns of a 500-column table through the Driver Manager against the
// host stand-in: the first call, which takes the host's rows and stores them
// in the catalog cache, beside later calls answered from the stored result,
// either confirmed by the host's refresh token (message 9301, no rows) or
// trusted as they stand (no host request). The run ends with the ratios.
#include "bench_sources.h"
#include "bench_times.h"

#include <benchmark/benchmark.h>
#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kColumns = 500;
using kvtest::BenchSources;

// Private ini files and cache folder, the stand-in, and library BENCHLIB with
// the table WIDE made directly in the stand-in's data folder.
class Setup {
public:
    static Setup& Get()
    {
        static Setup setup;
        return setup;
    }
    std::string skipped;

private:
    Setup();
    BenchSources sources_{"/tmp/kvcatalog_bench_XXXXXX", false, true};
};

Setup::Setup()
{
    if (!sources_.hostStarted()) {
        skipped = "the host stand-in did not start";
        return;
    }
    sources_.WriteIni();
    std::string create = "CREATE TABLE WIDE (";
    for (int i = 1; i <= kColumns; ++i)
        create += (i > 1 ? ", COLUMN_" : "COLUMN_") + std::to_string(i) + (i % 2 ? " INTEGER" : " VARCHAR(20)");
    create += ")";
    const std::string error = sources_.RunInLibrary(create);
    if (!error.empty())
        skipped = "the wide table was not made: " + error;
}

// One connection with its driver options 1615 (never trust a stored result)
// and 1617 (ignore refresh tokens).
struct Connection {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    bool ok = false;

    Connection(SQLULEN neverTrust, SQLULEN ignoreToken)
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC2), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
        ok = SQL_SUCCEEDED(SQLConnect(dbc, (SQLCHAR*)"KVBENCH", SQL_NTS, (SQLCHAR*)BenchSources::kUser, SQL_NTS,
                                      (SQLCHAR*)BenchSources::kPassword, SQL_NTS)) &&
             SQLSetConnectOption(dbc, 1615, neverTrust) == SQL_SUCCESS &&
             SQLSetConnectOption(dbc, 1617, ignoreToken) == SQL_SUCCESS &&
             SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt));
    }
    ~Connection()
    {
        if (stmt)
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        SQLDisconnect(dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
    }
};

// SQLColumns for BENCHLIB.WIDE with every row fetched and its name read; the row count.
int ColumnsCall(SQLHSTMT s)
{
    if (!SQL_SUCCEEDED(SQLColumns(s, nullptr, 0, (SQLCHAR*)"BENCHLIB", SQL_NTS, (SQLCHAR*)"WIDE", SQL_NTS,
                                  (SQLCHAR*)"%", SQL_NTS)))
        return -1;
    int rows = 0;
    char name[130];
    SQLLEN length = 0;
    while (SQL_SUCCEEDED(SQLFetch(s))) {
        SQLGetData(s, 4, SQL_C_CHAR, name, sizeof name, &length);
        ++rows;
    }
    SQLFreeStmt(s, SQL_CLOSE);
    return rows;
}

void Measure(benchmark::State& state, Connection& c)
{
    if (!Setup::Get().skipped.empty() || !c.ok) {
        state.SkipWithError(c.ok ? Setup::Get().skipped.c_str() : "no connection to the stand-in");
        return;
    }
    for (auto _ : state) {
        if (ColumnsCall(c.stmt) != kColumns) {
            state.SkipWithError("SQLColumns did not list the table's columns");
            return;
        }
    }
}

// Made before any result is stored, so that its trust of a stored result is not
// refused for having been written before the connection started.
Connection& TrustingConnection()
{
    static Connection c(0, 1);
    return c;
}

void FirstCallFillsTheCache(benchmark::State& state)
{
    Setup::Get();
    TrustingConnection();
    Connection c(1, 0);  // every call takes the host's rows again and stores them
    Measure(state, c);
}

void CallConfirmedByTheHost(benchmark::State& state)
{
    Connection c(0, 0);
    Measure(state, c);
}

void CallTrustedFromTheCache(benchmark::State& state)
{
    Measure(state, TrustingConnection());
}

BENCHMARK(FirstCallFillsTheCache)->Unit(benchmark::kMillisecond);
BENCHMARK(CallConfirmedByTheHost)->Unit(benchmark::kMillisecond);
BENCHMARK(CallTrustedFromTheCache)->Unit(benchmark::kMillisecond);

void PrintRatio(const kvtest::TimesReporter& reporter, const char* later, const char* what)
{
    const double first = reporter.Time("FirstCallFillsTheCache"), other = reporter.Time(later);
    if (first > 0 && other > 0)
        std::printf("first call / %s: %.2f\n", what, first / other);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    kvtest::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    PrintRatio(reporter, "CallConfirmedByTheHost", "a call confirmed by the host's token");
    PrintRatio(reporter, "CallTrustedFromTheCache", "a call trusted from the cache");
    benchmark::Shutdown();
    return 0;
}
