// Fetching the same 1,000,000-row table of 8 mixed columns through the
// Driver Manager: KVODBC from the host stand-in on loopback, SQLite's ODBC
// driver from a local file, and PostgreSQL's ODBC driver from a private
// server started here (skipped with a message when it cannot start). Each
// reports rows per second; the ratios of KVODBC to the others end the run.
#include "bench_sources.h"

#include <benchmark/benchmark.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 1000000;
using kvtest::BenchHandles;
using kvtest::BenchSources;

// The same rows on every side (ID, QTY, PRICE, RATE, CODE, NAME, DAY,
// STAMP as C1..C8): the date and timestamp are constant, the other six
// columns vary with the row number.
const char* kSelect = "SELECT C1, C2, C3, C4, C5, C6, C7, C8 FROM %s";

struct Side {
    std::string dsn, user, password, table;
    bool rowArrays = false;  // block fetch through SQL_ATTR_ROW_ARRAY_SIZE
    std::string skipped;
};

// A private odbcinst.ini and odbc.ini; the machine's own are never read.
class Setup {
public:
    static Setup& Get()
    {
        static Setup setup;
        return setup;
    }
    std::map<std::string, Side> sides;
    std::map<std::string, double> rate;

private:
    Setup();
    void WriteIni();
    void PrepareKvodbc();
    void PrepareSqlite();
    void PreparePostgres();

    BenchSources sources_{"/tmp/kvfetch_bench_XXXXXX", true, false};
};

Setup::Setup()
{
    PreparePostgres();
    WriteIni();
    PrepareSqlite();
    PrepareKvodbc();
}

void Setup::WriteIni()
{
    sources_.WriteIni("[SQLite3 bench]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n\n",
                      "[SQLBENCH]\nDriver=SQLite3 bench\nDatabase=" + sources_.folder() + "/bench.sqlite\n\n");
}

void Setup::PrepareSqlite()
{
    Side side{"SQLBENCH", "", "", "T8", true, ""};
    sqlite3* db = nullptr;
    sqlite3_open((sources_.folder() + "/bench.sqlite").c_str(), &db);
    const char* fill =
        "CREATE TABLE T8 (C1 INTEGER, C2 SMALLINT, C3 DECIMAL(11,2), C4 DOUBLE, C5 CHAR(8),"
        " C6 VARCHAR(30), C7 DATE, C8 TIMESTAMP);"
        "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 1000000)"
        " INSERT INTO T8 SELECT I, I % 1000, (I % 100000) / 100.0, I * 0.5, 'C' || (I % 1000), 'NAME ' || I,"
        " '2024-02-29', '2024-02-29 13:45:10.123456' FROM N;";
    if (sqlite3_exec(db, fill, nullptr, nullptr, nullptr) != SQLITE_OK)
        side.skipped = std::string("SQLite table not made: ") + sqlite3_errmsg(db);
    sqlite3_close(db);
    sides["SQLite"] = side;
}

// The stand-in keeps library BENCHLIB in its data folder as BENCHLIB.db:
// the table is made there directly, in the host's date and time forms.
void Setup::PrepareKvodbc()
{
    Side side{"KVBENCH", BenchSources::kUser, BenchSources::kPassword, "BENCHLIB.T8", false, ""};
    if (!sources_.hostStarted()) {
        side.skipped = "the host stand-in did not start";
        sides["KVODBC"] = side;
        return;
    }
    const char* fill =
        "CREATE TABLE T8 (C1 INTEGER, C2 SMALLINT, C3 DECIMAL(11,2), C4 DOUBLE, C5 CHAR(8),"
        " C6 VARCHAR(30), C7 DATE, C8 TIMESTAMP);"
        "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 1000000)"
        " INSERT INTO T8 SELECT I, I % 1000, (I % 100000) / 100.0, I * 0.5, 'C' || (I % 1000), 'NAME ' || I,"
        " '2024-02-29', '2024-02-29-13.45.10.123456' FROM N;";
    const std::string error = sources_.RunInLibrary(fill);
    if (!error.empty())
        side.skipped = "stand-in table not made: " + error;
    sides["KVODBC"] = side;
}

void Setup::PreparePostgres()
{
    Side side{"PGBENCH", "nobody", "", "T8", true, ""};
    const std::string sql =
        "CREATE TABLE T8 (C1 INTEGER, C2 SMALLINT, C3 DECIMAL(11,2), C4 DOUBLE PRECISION, C5 CHAR(8),"
        " C6 VARCHAR(30), C7 DATE, C8 TIMESTAMP);"
        " INSERT INTO T8 SELECT I, I % 1000, (I % 100000) / 100.0, I * 0.5, 'C' || (I % 1000), 'NAME ' || I,"
        " DATE '2024-02-29', TIMESTAMP '2024-02-29 13:45:10.123456' FROM generate_series(1, 1000000) I;";
    if (!sources_.postgres()->Run(sql))
        side.skipped = kvtest::PrivatePostgres::kMissing;
    sides["PostgreSQL"] = side;
}



// One column set bound for `rows` rows at a time (column-wise arrays).
struct Columns {
    explicit Columns(size_t rows)
        : id(rows), qty(rows), price(rows * 16), rate(rows), code(rows * 9), name(rows * 31), day(rows),
          stamp(rows), lengths(rows * 8)
    {
    }
    std::vector<SQLINTEGER> id;
    std::vector<SQLSMALLINT> qty;
    std::vector<char> price;
    std::vector<double> rate;
    std::vector<char> code, name;
    std::vector<DATE_STRUCT> day;
    std::vector<TIMESTAMP_STRUCT> stamp;
    std::vector<SQLLEN> lengths;

    void Bind(SQLHSTMT s, size_t rows)
    {
        SQLLEN* l = lengths.data();
        SQLBindCol(s, 1, SQL_C_SLONG, id.data(), 0, l);
        SQLBindCol(s, 2, SQL_C_SSHORT, qty.data(), 0, l + rows);
        SQLBindCol(s, 3, SQL_C_CHAR, price.data(), 16, l + 2 * rows);
        SQLBindCol(s, 4, SQL_C_DOUBLE, rate.data(), 0, l + 3 * rows);
        SQLBindCol(s, 5, SQL_C_CHAR, code.data(), 9, l + 4 * rows);
        SQLBindCol(s, 6, SQL_C_CHAR, name.data(), 31, l + 5 * rows);
        SQLBindCol(s, 7, SQL_C_TYPE_DATE, day.data(), 0, l + 6 * rows);
        SQLBindCol(s, 8, SQL_C_TYPE_TIMESTAMP, stamp.data(), 0, l + 7 * rows);
    }
};

// Runs the query and fetches every row; the count of rows, or -1.
int64_t FetchAll(const Side& side, BenchHandles& h, std::string& error)
{
    constexpr size_t kArray = 1000;
    size_t rows = side.rowArrays ? kArray : 1;
    SQLULEN fetched = 0;
    if (side.rowArrays) {
        SQLSetStmtAttr(h.stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(kArray), 0);
        SQLSetStmtAttr(h.stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    }
    char sql[128];
    std::snprintf(sql, sizeof sql, kSelect, side.table.c_str());
    if (!SQL_SUCCEEDED(SQLExecDirect(h.stmt, (SQLCHAR*)sql, SQL_NTS))) {
        error = "select: " + kvtest::LastError(SQL_HANDLE_STMT, h.stmt);
        return -1;
    }
    Columns columns(rows);
    columns.Bind(h.stmt, rows);
    int64_t count = 0;
    SQLRETURN rc;
    while (SQL_SUCCEEDED(rc = SQLFetch(h.stmt)))
        count += side.rowArrays ? int64_t(fetched) : 1;
    if (rc != SQL_NO_DATA) {
        error = "fetch: " + kvtest::LastError(SQL_HANDLE_STMT, h.stmt);
        return -1;
    }
    SQLCloseCursor(h.stmt);
    benchmark::DoNotOptimize(columns.id.data());
    return count;
}

void BM_FetchMillionRows(benchmark::State& state, const char* name)
{
    Setup& setup = Setup::Get();
    const Side& side = setup.sides[name];
    if (!side.skipped.empty()) {
        state.SkipWithError(side.skipped.c_str());
        return;
    }
    BenchHandles h;
    std::string error;
    if (!kvtest::Connect(side.dsn, side.user, side.password, h, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    int64_t rows = 0;
    double seconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        int64_t n = FetchAll(side, h, error);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (n != kRows) {
            state.SkipWithError((error.empty() ? "rows fetched: " + std::to_string(n) : error).c_str());
            return;
        }
        rows += n;
    }
    // Wall time: the server's side of each driver counts as much as the client's.
    setup.rate[name] = seconds > 0 ? double(rows) / seconds : 0;
    state.counters["rows_per_s"] = setup.rate[name];
}

void PrintRatios()
{
    auto& rate = Setup::Get().rate;
    for (const auto& [name, value] : rate)
        std::printf("%-10s %12.0f rows/s\n", name.c_str(), value);
    for (const char* other : {"SQLite", "PostgreSQL"})
        if (rate.count("KVODBC") && rate.count(other) && rate[other] > 0)
            std::printf("KVODBC / %-10s %.2f\n", other, rate["KVODBC"] / rate[other]);
}

} // namespace

BENCHMARK_CAPTURE(BM_FetchMillionRows, KVODBC, "KVODBC")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_FetchMillionRows, SQLite, "SQLite")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_FetchMillionRows, PostgreSQL, "PostgreSQL")->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PrintRatios();
    benchmark::Shutdown();
    return 0;
}
