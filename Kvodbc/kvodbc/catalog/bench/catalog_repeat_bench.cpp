// A repeated SQLTables and a repeated SQLColumns through the Driver Manager:
// KVODBC answering from its local catalog cache (each call confirmed by the
// host stand-in's refresh token, the rows read from the stored result)
// beside PostgreSQL's ODBC driver, which asks its private server every time
// (skipped with a message when the server cannot start). The same 20 tables
// of 12 columns on both sides; the ratios of KVODBC to PostgreSQL end the run.
#include "bench_sources.h"
#include "bench_times.h"

#include <benchmark/benchmark.h>
#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Both counts serve twice: they shape the tables and are the row counts that every call is checked
// against.
constexpr int kTables = 20;
constexpr int kColumns = 12;
using kvtest::BenchSources;

// A non-empty skipped holds the reason why this side's benchmarks do not run.
struct Side {
    std::string dsn, user, password, library, table, skipped;
};

// CREATE TABLE statements for T01..T20, each with columns C01..C12.
std::string CreateTables()
{
    std::string sql;
    for (int t = 1; t <= kTables; ++t) {
        char name[8];
        std::snprintf(name, sizeof name, "T%02d", t);
        sql += std::string("CREATE TABLE ") + name + " (";
        const char* types[] = {" INTEGER", " VARCHAR(40)", " DECIMAL(11,2)"};
        for (int c = 1; c <= kColumns; ++c) {
            std::snprintf(name, sizeof name, "C%02d", c);
            // The remainder picks the type: C01 is VARCHAR(40), C02 DECIMAL(11,2), C03 INTEGER,
            // and so on in turn. The name buffer is free for reuse because the table's name is
            // already in sql.
            sql += std::string(c > 1 ? ", " : "") + name + types[c % 3];
        }
        sql += ");";
    }
    return sql;
}

// Made once, on the first Get(), and shared by all benchmarks until the program exits. Repeat
// calls it ahead of its timing loop, so starting the servers and creating the tables is not
// measured.
class Setup {
public:
    static Setup& Get()
    {
        static Setup setup;
        return setup;
    }
    std::map<std::string, Side> sides;

private:
    Setup();
    BenchSources sources_{"/tmp/kvcatrepeat_bench_XXXXXX", true, true};
};

// A side that cannot be prepared only records its reason, so the other side is still measured.
Setup::Setup()
{
    sources_.WriteIni();
    Side kv{"KVBENCH", BenchSources::kUser, BenchSources::kPassword, "BENCHLIB", "T01", ""};
    std::string error;
    if (!sources_.hostStarted())
        kv.skipped = "the host stand-in did not start";
    else if (!(error = sources_.RunInLibrary(CreateTables())).empty())
        kv.skipped = "stand-in tables not made: " + error;
    sides["KVODBC"] = kv;
    // PostgreSQL folds unquoted names to lower case, so the table created as T01 is listed as t01
    // and must be asked for that way. The search path puts the tables into the new schema, as the
    // statements name none.
    Side pg{"PGBENCH", "nobody", "", "benchlib", "t01", ""};
    if (!sources_.postgres()->Run("CREATE SCHEMA benchlib; SET search_path TO benchlib; " + CreateTables()))
        pg.skipped = kvtest::PrivatePostgres::kMissing;
    sides["PostgreSQL"] = pg;
}

// Owns the three ODBC handles. When the connect fails, error is set and stmt stays null, so error
// must be looked at before stmt is used.
struct Connection {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    std::string error;

    explicit Connection(const Side& side)
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
        // The ODBC version has to be set before a connection handle can be allocated from the
        // environment.
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
        if (!SQL_SUCCEEDED(SQLConnect(dbc, (SQLCHAR*)side.dsn.c_str(), SQL_NTS, (SQLCHAR*)side.user.c_str(), SQL_NTS,
                                      (SQLCHAR*)side.password.c_str(), SQL_NTS)))
            error = "no connection to " + side.dsn;
        else
            SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    }
    // Handles go in the reverse order of their making, since ODBC does not free a connection that
    // is still open or an environment that still has connections.
    ~Connection()
    {
        if (stmt)
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        SQLDisconnect(dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
    }
};

// Every row of the call's result fetched and its name column read; the row count.
int FetchNames(SQLHSTMT s, SQLUSMALLINT nameColumn)
{
    int rows = 0;
    char name[130];
    SQLLEN length = 0;
    // An error ends the loop just as the end of the rows does; the caller notices it by the row
    // count.
    while (SQL_SUCCEEDED(SQLFetch(s))) {
        SQLGetData(s, nameColumn, SQL_C_CHAR, name, sizeof name, &length);
        ++rows;
    }
    // Closes the cursor so that the next catalog call can run on the same statement.
    SQLFreeStmt(s, SQL_CLOSE);
    return rows;
}

// Returns -1 when the call itself fails, which no expected count equals. ColumnsCall does the
// same.
int TablesCall(SQLHSTMT s, const Side& side)
{
    if (!SQL_SUCCEEDED(SQLTables(s, nullptr, 0, (SQLCHAR*)side.library.c_str(), SQL_NTS, (SQLCHAR*)"%", SQL_NTS,
                                 (SQLCHAR*)"TABLE", SQL_NTS)))
        return -1;
    // Column 3 of an SQLTables result is TABLE_NAME.
    return FetchNames(s, 3);
}

int ColumnsCall(SQLHSTMT s, const Side& side)
{
    if (!SQL_SUCCEEDED(SQLColumns(s, nullptr, 0, (SQLCHAR*)side.library.c_str(), SQL_NTS,
                                  (SQLCHAR*)side.table.c_str(), SQL_NTS, (SQLCHAR*)"%", SQL_NTS)))
        return -1;
    // Column 4 of an SQLColumns result is COLUMN_NAME.
    return FetchNames(s, 4);
}

// The first call stores the result; the timed calls are the repeated ones.
void Repeat(benchmark::State& state, const char* name, int (*call)(SQLHSTMT, const Side&), int expected)
{
    // The name must be one of the keys that Setup fills, as operator[] would add an empty Side for
    // another.
    const Side& side = Setup::Get().sides[name];
    if (!side.skipped.empty()) {
        state.SkipWithError(side.skipped.c_str());
        return;
    }
    // Connecting happens once, outside the timed loop, and the same statement serves every call.
    Connection c(side);
    int rows = c.error.empty() ? call(c.stmt, side) : -1;
    if (rows != expected) {
        state.SkipWithError((c.error.empty() ? "rows listed: " + std::to_string(rows) : c.error).c_str());
        return;
    }
    for (auto _ : state)
        if (call(c.stmt, side) != expected) {
            state.SkipWithError("a repeated call listed other rows");
            return;
        }
}

void RepeatedTables(benchmark::State& state, const char* name) { Repeat(state, name, TablesCall, kTables); }
void RepeatedColumns(benchmark::State& state, const char* name) { Repeat(state, name, ColumnsCall, kColumns); }

// The second argument becomes the part of the benchmark's name after the slash, as in
// RepeatedTables/KVODBC. PrintRatios looks the times up by these names, so both places must change
// together.
BENCHMARK_CAPTURE(RepeatedTables, KVODBC, "KVODBC")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RepeatedTables, PostgreSQL, "PostgreSQL")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RepeatedColumns, KVODBC, "KVODBC")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RepeatedColumns, PostgreSQL, "PostgreSQL")->Unit(benchmark::kMicrosecond);

void PrintRatios(const kvtest::TimesReporter& reporter)
{
    for (const char* call : {"RepeatedTables", "RepeatedColumns"}) {
        const double kv = reporter.Time(std::string(call) + "/KVODBC");
        const double pg = reporter.Time(std::string(call) + "/PostgreSQL");
        // Speed is the inverse of time, hence the swapped division: 50 microseconds for KVODBC
        // against 200 for PostgreSQL prints 4.00. No line is printed unless both times are
        // positive.
        if (kv > 0 && pg > 0)
            std::printf("%-16s KVODBC / PostgreSQL %.2f (calls per second)\n", call, pg / kv);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    kvtest::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    // Has to follow the run, during which the reporter is handed the times.
    PrintRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
