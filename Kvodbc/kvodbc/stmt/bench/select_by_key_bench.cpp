// A prepared single-row SELECT by key, executed again and again through the
// Driver Manager: KVODBC against the host stand-in on loopback beside
// PostgreSQL's ODBC driver against a private server started here (skipped
// with a message when it cannot start). Each execute binds the next key,
// fetches its one row and closes the cursor, as an application reading
// records by key does; the ratio of KVODBC to PostgreSQL ends the run.
#include "bench_sources.h"
#include "bench_times.h"

#include <benchmark/benchmark.h>
#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kRows = 10000;
using kvtest::BenchHandles;
using kvtest::BenchSources;

struct Side {
    std::string dsn, user, password, table, skipped;
};

// Private ini files, the stand-in with library BENCHLIB, and PostgreSQL.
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
    BenchSources sources_{"/tmp/kvkey_bench_XXXXXX", true, false};
};

const char* kCreate = "CREATE TABLE K4 (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30), QTY INTEGER,"
                      " PRICE DECIMAL(11,2))";

Setup::Setup()
{
    sources_.WriteIni();
    const std::string fill = " SELECT I, 'NAME ' || I, I % 1000, (I % 100000) / 100.0 FROM ";
    Side kv{"KVBENCH", BenchSources::kUser, BenchSources::kPassword, "BENCHLIB.K4", ""};
    const std::string sqliteFill = std::string(kCreate) + "; WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1"
                                   " FROM N WHERE I < " + std::to_string(kRows) + ") INSERT INTO K4" + fill + "N;";
    std::string error;
    if (!sources_.hostStarted())
        kv.skipped = "the host stand-in did not start";
    else if (!(error = sources_.RunInLibrary(sqliteFill)).empty())
        kv.skipped = "stand-in table not made: " + error;
    sides["KVODBC"] = kv;
    Side pg{"PGBENCH", "nobody", "", "K4", ""};
    if (!sources_.postgres()->Run(std::string(kCreate) + "; INSERT INTO K4" + fill + "generate_series(1, " +
                                  std::to_string(kRows) + ") I; ANALYZE K4;"))
        pg.skipped = kvtest::PrivatePostgres::kMissing;
    sides["PostgreSQL"] = pg;
}


// The record bound for one row: ID, NAME, QTY, PRICE; the key as parameter.
struct Record {
    SQLINTEGER key = 0, id = 0, qty = 0;
    char name[31] = "", price[16] = "";
    SQLLEN lengths[5] = {};
};

// Connected, the statement prepared and its columns and parameter bound.
bool Prepare(const Side& side, BenchHandles& h, Record& r, std::string& error)
{
    if (!kvtest::Connect(side.dsn, side.user, side.password, h, error))
        return false;
    const std::string sql = "SELECT ID, NAME, QTY, PRICE FROM " + side.table + " WHERE ID = ?";
    if (!SQL_SUCCEEDED(SQLPrepare(h.stmt, (SQLCHAR*)sql.c_str(), SQL_NTS))) {
        error = "prepare: " + kvtest::LastError(SQL_HANDLE_STMT, h.stmt);
        return false;
    }
    SQLBindParameter(h.stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, &r.key, 0, &r.lengths[0]);
    SQLBindCol(h.stmt, 1, SQL_C_SLONG, &r.id, 0, &r.lengths[1]);
    SQLBindCol(h.stmt, 2, SQL_C_CHAR, r.name, sizeof r.name, &r.lengths[2]);
    SQLBindCol(h.stmt, 3, SQL_C_SLONG, &r.qty, 0, &r.lengths[3]);
    SQLBindCol(h.stmt, 4, SQL_C_CHAR, r.price, sizeof r.price, &r.lengths[4]);
    return true;
}

// One execute: the row of `key`, then the cursor closed; false on any fault.
bool ReadByKey(BenchHandles& h, Record& r, int key, std::string& error)
{
    r.key = key;
    if (!SQL_SUCCEEDED(SQLExecute(h.stmt))) {
        error = "execute: " + kvtest::LastError(SQL_HANDLE_STMT, h.stmt);
        return false;
    }
    SQLRETURN rc = SQLFetch(h.stmt);
    if (!SQL_SUCCEEDED(rc) || r.id != key) {
        error = "fetch of key " + std::to_string(key) + ": " + kvtest::LastError(SQL_HANDLE_STMT, h.stmt);
        return false;
    }
    SQLFreeStmt(h.stmt, SQL_CLOSE);
    return true;
}

void BM_SelectByKey(benchmark::State& state, const char* name)
{
    Setup& setup = Setup::Get();
    const Side& side = setup.sides[name];
    BenchHandles h;
    Record r;
    std::string error = side.skipped;
    if (!error.empty() || !Prepare(side, h, r, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    int key = 0;
    for (auto _ : state) {
        key = key * 7919 % kRows + 1;
        if (!ReadByKey(h, r, key, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void PrintRatio(const kvtest::TimesReporter& reporter)
{
    const double kv = reporter.Time("BM_SelectByKey/KVODBC"), pg = reporter.Time("BM_SelectByKey/PostgreSQL");
    if (kv > 0 && pg > 0)
        std::printf("KVODBC / PostgreSQL   %.2f (executes per second)\n", pg / kv);
}

} // namespace

BENCHMARK_CAPTURE(BM_SelectByKey, KVODBC, "KVODBC")->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_SelectByKey, PostgreSQL, "PostgreSQL")->Unit(benchmark::kMicrosecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    kvtest::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatio(reporter);
    benchmark::Shutdown();
    return 0;
}
