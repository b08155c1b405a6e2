// The data views of a collection of 10,000 listed with their creator, times
// and text through the suite's driver on the host stand-in, beside the
// details SELECT alone fetched plainly (SQLExecDirect, SQLFetch, SQLGetData
// of every cell) on the same data source, in one run; the ratio of the
// medians is reported.
#include "KvlDataViewCatalog.h"
#include "KvlOdbcObjectInfo.h"
#include "host_process.h"

#include <DulDataSource.h>
#include <DulDataSourceManager.h>

#include <benchmark/benchmark.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kViews = 10000;
const char kDsn[] = "KVMDLRVIEWBENCH";
const char kUser[] = "TESTER";
const char kPassword[] = "SECRET1";
const char kDetailsSelect[] =
    "SELECT SYSTEM_TABLE_NAME, VUCRTID, VUCRTDATE, VUCHGID, VUCHGDATE, TABLE_TEXT FROM { OJ SYSTABLES LEFT OUTER "
    "JOIN KVSQLVIEWS ON SYSTABLES.SYSTEM_TABLE_NAME = KVSQLVIEWS.VUNAME AND SYSTABLES.SYSTEM_TABLE_SCHEMA = "
    "KVSQLVIEWS.VUCOLLECT } WHERE SYSTEM_TABLE_SCHEMA = 'VWLIB' AND TABLE_TYPE = 'V'";

void Fail(const std::string& what)
{
    std::fprintf(stderr, "view list bench: %s\n", what.c_str());
    std::exit(1);
}

// A connection of the driver manager's own, as a plain ODBC program has.
class PlainConnection {
public:
    PlainConnection()
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
        SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
        if (!SQL_SUCCEEDED(SQLConnect(m_dbc, (SQLCHAR*)kDsn, SQL_NTS, (SQLCHAR*)kUser, SQL_NTS, (SQLCHAR*)kPassword,
                                      SQL_NTS)))
            Fail("cannot connect plainly");
    }
    ~PlainConnection()
    {
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }
    PlainConnection(const PlainConnection&) = delete;
    PlainConnection& operator=(const PlainConnection&) = delete;

    void Run(const char* sql)
    {
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &stmt);
        if (!SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)sql, SQL_NTS)))
            Fail(std::string("failed: ") + sql);
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    }
    // Every cell of the details as text; the number of rows.
    long FetchDetails()
    {
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &stmt);
        if (!SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)kDetailsSelect, SQL_NTS)))
            Fail("the details SELECT failed");
        long rows = 0;
        char cell[256];
        SQLLEN indicator = 0;
        for (; SQL_SUCCEEDED(SQLFetch(stmt)); ++rows)
            for (SQLUSMALLINT j = 1; j <= 6; ++j)
                SQLGetData(stmt, j, SQL_C_CHAR, cell, sizeof cell, &indicator);
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return rows;
    }

private:
    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
};

void WriteFile(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_busy_timeout(db, 5000);
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail(path + ": " + sqlite3_errmsg(db));
    sqlite3_close(db);
}

// The collection through the driver, then its views and their catalog rows
// written into the stand-in's files in one transaction each.
void MakeViews(PlainConnection& plain, const std::string& folder)
{
    plain.Run("CREATE COLLECTION VWLIB");
    plain.Run("CREATE TABLE VWLIB/T (A INT)");
    std::string views = "BEGIN;";
    std::string rows = "BEGIN;";
    for (int i = 0; i < kViews; ++i) {
        const std::string name = "V" + std::to_string(100000 + i);
        views += "CREATE VIEW " + name + " AS SELECT A FROM T;";
        rows += "INSERT INTO KVSQLVIEWS VALUES ('VWLIB', '" + name +
                "', 'TESTER', '2004-01-02 03:04:05', 'OTHER', '2004-02-03 04:05:06');";
    }
    WriteFile(folder + "/VWLIB.db", views + "COMMIT;");
    WriteFile(folder + "/KESTROVA.db", rows + "COMMIT;");
}

DulDataSource* g_source = nullptr;
PlainConnection* g_plain = nullptr;
double g_oursTime = 0;
double g_plainTime = 0;

long ListWithDetails()
{
    CPtrArray records;
    if (!KvlDataViewCatalog::Instance().ListViews(*g_source, "VWLIB", records))
        Fail("the views were not listed");
    long filled = 0;
    for (int i = 0; i < records.GetSize(); ++i) {
        auto* record = static_cast<KvlOdbcObjectInfo*>(records[i]);
        filled += record->createdBy.IsEmpty() ? 0 : 1;
        delete record;
    }
    if (filled != kViews)
        Fail("the views came with another number of details: " + std::to_string(filled));
    return filled;
}

void BM_ViewsWithDetails(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ListWithDetails());
}

void BM_PlainDetailsSelect(benchmark::State& state)
{
    for (auto _ : state)
        if (g_plain->FetchDetails() != kViews)
            Fail("the plain SELECT gave another number of rows");
}

// Keeps each side's median: single runs on a shared machine vary more than the sides differ.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.aggregate_name == "median")
                (run.benchmark_name().find("Plain") == std::string::npos ? g_oursTime : g_plainTime) =
                    run.GetAdjustedRealTime();
    }
};

} // namespace

BENCHMARK(BM_ViewsWithDetails)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_PlainDetailsSelect)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

int main(int argc, char** argv)
{
    kvtest::HostDataSource host(KV_SOURCE_DIR, "/tmp/mdlr-view-bench", kDsn,
                                {"--demo-catalog", "--user", std::string(kUser) + ":" + kPassword});
    if (!host.ready())
        Fail("the driver or the stand-in is not built, or did not start");
    PlainConnection plain;
    MakeViews(plain, host.host().folder());
    DulDataSourceManager manager("Report", "4.5", 0, "", 6000L, 0, "", 1);
    manager.SetUserPassword(kUser, kPassword);
    manager.PromptForLogin() = 0;
    if (manager.DataSource(kDsn, g_source) != Success || g_source == nullptr)
        Fail("the data source cannot be opened");
    g_plain = &plain;
    // One untimed round of each: the first would otherwise pay alone for the heap's growth.
    g_plain->FetchDetails();
    ListWithDetails();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (g_plainTime > 0)
        std::printf("views with details / the details SELECT fetched plainly: time %.2f (target: at most 2)\n",
                    g_oursTime / g_plainTime);
    benchmark::Shutdown();
    return 0;
}
