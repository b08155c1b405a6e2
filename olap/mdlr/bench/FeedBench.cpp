// The data feed's LoadData and every cell of a 100,000-row model read by the
// reader of its column's class, beside plain SQLExecDirect, SQLFetch and
// SQLGetData of the same SQLite rows through unixODBC, in one run; the ratio
// of the medians is reported.
#include "KvlMdlrApp.h"
#include "KvlModelDefn.h"

#include "../../../bench/SqliteOdbcBench.h"

#include <DulSelectStatement.h>
#include <KvProfile.h>
#include <KvlPVXControlServerMgr.h>
#include <KvlRolapProperty.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" {
// Declared by hand with C linkage, so the linker cannot notice a parameter that differs from the
// definition; keep these in step with the feed's exports.
void* LoadData(void* server, void* model, unsigned short* count);
int GetColumnInfo(void* server, void* model, unsigned short j, char* name, unsigned short* type,
                  unsigned short* dataClass, char* lookup, unsigned char* flag);
int GetNextString(void* server, void* data, long i, long j, char* buffer);
int GetNextFloat(void* server, void* data, long i, long j, double* value);
int GetNextInteger(void* server, void* data, long i, long j, int32_t* value);
int GetNextDate(void* server, void* data, long i, long j, double* value);
int FreeData(void* server, void* data);
int Shutdown();
}

namespace {

// Must agree with the recursion in kTable, which counts i from 0 to 99999; both readers end the
// program on any other count.
constexpr long kRows = 100000;
const char kDsn[] = "FeedBench";
const char kQuery[] = "SELECT REGION, PRODUCT, DAY, QTY, AMOUNT FROM SALES";
// Every value follows from i: row 1000 is 'R00', 'product 23', 2004-10-27, 1000 and 250.0. The
// modulo 30000 keeps QTY within a SMALLINT.
const char kTable[] =
    "CREATE TABLE SALES (REGION VARCHAR(8), PRODUCT VARCHAR(20), DAY DATE, QTY SMALLINT, AMOUNT DOUBLE);"
    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999) "
    "INSERT INTO SALES SELECT printf('R%02d', i % 40), 'product ' || (i % 977), "
    "date('2004-01-01', '+' || (i % 700) || ' days'), i % 30000, i * 0.25 FROM n;";
// One role for each column of kQuery, in its order. DataClassOf turns columns of role 0 into text
// unless they are dates, so QTY and AMOUNT need 3 and 4 to stay numbers.
const int kRoles[] = {0, 0, 0, 3, 4};
constexpr int kColumns = 5;
// The same numbers as mdlr::DataClass in the feed; the switches below pick a reader by them, so
// the two lists must not drift apart.
enum DataClass { TextClass = 1, DateClass = 2, IntegerClass = 3, FloatClass = 4 };

struct Feed {
    KvlPVXControlServer* server = nullptr;
    KvlModelDefn* model = nullptr;
    // Filled by MakeFeed from GetColumnInfo and used by both sides, so that the plain side
    // converts each column to the matching C type.
    unsigned short classes[kColumns] = {};
};

void Fail(const char* what)
{
    std::fprintf(stderr, "feed bench: %s\n", what);
    std::exit(1);
}

// The model as a server object holds it after LoadModel, on the default data source.
Feed MakeFeed()
{
    KvRegistry::SetString("Software/Kestrova/Query/Options", "DefaultSource", kDsn);
    KvlMdlrApp::Instance().InitializeApp("Pivora", 1);
    const mdlr::SqlObjects& objects = KvlMdlrApp::Instance().ModelObjects();
    auto* select = new DulSelectStatement(nullptr, objects.variables, objects.sources);
    // Validate runs only when the text was accepted, and the roles are attached by position after
    // both have succeeded.
    if (select->SetText(kQuery)->HasError() || select->Validate(0)->HasError())
        Fail("cannot build the model's statement");
    for (int j = 0; j < kColumns; ++j)
        select->SetSelectItemPropertyAt(j, KvlRolapProperty("", kRoles[j], "", ""));
    Feed feed;
    feed.model = new KvlModelDefn("sales", select);
    feed.server = KvlPVXControlServerMgr::Instance()->AddServer("bench", "127.0.0.1", "1", "200", "15000");
    if (feed.server == nullptr)
        Fail("cannot add the server entry");
    feed.server->ModelList().SetAt("sales", feed.model);
    for (unsigned short j = 0; j < kColumns; ++j) {
        char name[256], lookup[256];
        unsigned short type = 0;
        unsigned char flag = 0;
        // Only the data class is kept; the other results just need somewhere to go.
        if (GetColumnInfo(feed.server, feed.model, j, name, &type, &feed.classes[j], lookup, &flag) != 0)
            Fail("cannot describe a column");
    }
    return feed;
}

// The cell's reader status (-1 past the last row) and its value added to total.
int ReadFeedCell(void* data, long i, long j, unsigned short dataClass, char* text, double& total)
{
    double number = 0;
    int32_t integer = 0;
    int status = 0;
    switch (dataClass) {
    case DateClass:
        status = GetNextDate(nullptr, data, i, j, &number);
        break;
    case IntegerClass:
        status = GetNextInteger(nullptr, data, i, j, &integer);
        number = integer;
        break;
    case FloatClass:
        status = GetNextFloat(nullptr, data, i, j, &number);
        break;
    default:
        status = GetNextString(nullptr, data, i, j, text);
        // Only the first character counts: 'R05' adds 82. The sum has no meaning of its own; it
        // gives the benchmark a result that depends on the cells read.
        number = text[0];
    }
    total += number;
    return status;
}

// As an OLAP engine reads: row by row until the first cell says there is none.
double LoadAndRead(const Feed& feed)
{
    unsigned short count = 0;
    void* data = LoadData(feed.server, feed.model, &count);
    // LoadData marks failure with a pointer of -1, not with null.
    if (data == reinterpret_cast<void*>(-1) || count != kColumns)
        Fail("LoadData failed");
    char text[256];
    double total = 0;
    long rows = 0;
    // The condition itself reads column 0, so the inner loop starts at 1 and no cell is read
    // twice. Only -1 ends the loop; any other status, such as one for a null cell, lets the row go
    // on.
    for (; ReadFeedCell(data, rows, 0, feed.classes[0], text, total) != -1; ++rows)
        for (int j = 1; j < kColumns; ++j)
            ReadFeedCell(data, rows, j, feed.classes[j], text, total);
    FreeData(nullptr, data);
    if (rows != kRows)
        Fail("the feed gave another number of rows");
    return total;
}

// ODBC counts columns from 1, hence j + 1. The fixed-size types pass a buffer length of 0 because
// ODBC ignores it for them, while 256 for text has to match the buffer in FetchPlain. A date adds
// only its day, so this total is not comparable with the feed's.
double ReadPlainCell(SQLHSTMT stmt, int j, unsigned short dataClass, char* text)
{
    SQLLEN indicator = 0;
    double number = 0;
    SQLINTEGER integer = 0;
    SQL_DATE_STRUCT date{};
    switch (dataClass) {
    case DateClass:
        SQLGetData(stmt, j + 1, SQL_C_TYPE_DATE, &date, sizeof date, &indicator);
        return date.day;
    case IntegerClass:
        SQLGetData(stmt, j + 1, SQL_C_LONG, &integer, 0, &indicator);
        return integer;
    case FloatClass:
        SQLGetData(stmt, j + 1, SQL_C_DOUBLE, &number, 0, &indicator);
        return number;
    default:
        SQLGetData(stmt, j + 1, SQL_C_CHAR, text, 256, &indicator);
        return text[0];
    }
}

double FetchPlain(SQLHDBC dbc, const unsigned short* classes)
{
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    if (!SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)kQuery, SQL_NTS)))
        Fail("the plain SELECT failed");
    char text[256];
    double total = 0;
    long rows = 0;
    // The end of the rows and a failed fetch both stop this loop; the row count checked afterwards
    // tells them apart.
    for (; SQL_SUCCEEDED(SQLFetch(stmt)); ++rows)
        for (int j = 0; j < kColumns; ++j)
            total += ReadPlainCell(stmt, j, classes[j], text);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    if (rows != kRows)
        Fail("plain fetching read another number of rows");
    return total;
}

// Benchmark functions receive nothing but their state, so main hands its objects over here. They
// are main's locals, and must be set before the benchmarks run.
Feed* g_feed = nullptr;
kvbench::PlainOdbcConnection* g_plain = nullptr;
// Medians of the two sides, left at 0 for a side that did not run.
double g_feedTime = 0;
double g_plainTime = 0;

void BM_FeedLoadDataAndEveryCell(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadAndRead(*g_feed));
}

void BM_PlainFetchAndGetData(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(FetchPlain(g_plain->Dbc(), g_feed->classes));
}

// Keeps each side's median: single runs on a shared machine vary more than the sides differ.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // The base class still prints the usual table; this override only picks values out of it.
        ConsoleReporter::ReportRuns(runs);
        // Repetitions also produce single runs, a mean and deviations, which the aggregate name
        // filters out. "Feed" occurs in just one of the two benchmark names, so renaming either
        // can send a median to the wrong side.
        for (const Run& run : runs)
            if (run.aggregate_name == "median")
                (run.benchmark_name().find("Feed") != std::string::npos ? g_feedTime : g_plainTime) =
                    run.GetAdjustedRealTime();
    }
};

} // namespace

// One iteration is a complete load and read of the table, and five repetitions give the median its
// samples.
BENCHMARK(BM_FeedLoadDataAndEveryCell)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_PlainFetchAndGetData)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

int main(int argc, char** argv)
{
    kvbench::SqliteOdbcFolder folder("mdlr-feed-bench", kDsn, kTable);
    if (!folder.Failure().empty())
        Fail(folder.Failure().c_str());
    // Set before MakeFeed touches any settings, so that code following the XDG convention uses the
    // bench's folder and not the user's own.
    setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1);
    Feed feed = MakeFeed();
    kvbench::PlainOdbcConnection plain(kDsn);
    if (!plain.Connected())
        Fail("cannot connect plainly");
    g_feed = &feed;
    g_plain = &plain;
    // One untimed round of each: the first would otherwise pay alone for the heap's growth.
    benchmark::DoNotOptimize(FetchPlain(plain.Dbc(), feed.classes));
    benchmark::DoNotOptimize(LoadAndRead(feed));
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark filter can leave the plain side out, and its zero must not become the divisor.
    // Medians of 300 and 200 ms print 1.50.
    if (g_plainTime > 0)
        std::printf("LoadData and every cell / plain SQLFetch+SQLGetData: time %.2f (target: at most 1.5)\n",
                    g_feedTime / g_plainTime);
    benchmark::Shutdown();
    // The feed's own exported Shutdown, not the benchmark library's.
    Shutdown();
    return 0;
}
