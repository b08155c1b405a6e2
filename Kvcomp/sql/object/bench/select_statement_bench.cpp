// Statements per second parsed into whole SELECT statements, validated
// against a SQLite data source (through unixODBC) whose catalog lists are
// held, and written back as run-time text, beside SQLite's prepare of the
// same texts in one run; the last line gives the ratio of the medians.
#include "DulDataSourceManager.h"
#include "DulSelectStatement.h"
#include "DulSqlError.h"
#include "DulSqlParser.h"
#include "DulVariableManager.h"
#include "SqlitePrepareBench.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

const char kDsn[] = "Statement Bench";

const std::vector<std::string>& TheCorpus()
{
    static const std::vector<std::string> corpus = kvbench::SqlCorpus(12345);
    return corpus;
}

// A private ODBC folder with one SQLite source holding the corpus's tables.
struct Source {
    std::string folder;
    Source()
    {
        char pattern[] = "/tmp/kvsql-statement-bench-XXXXXX";
        folder = mkdtemp(pattern);
        const char* driver = std::getenv("KVSQL_SQLITE_DRIVER");
        std::ofstream(folder + "/odbcinst.ini")
            << "[SQLite3]\nDriver=" << (driver ? driver : "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so") << "\n";
        std::ofstream(folder + "/odbc.ini") << "[" << kDsn << "]\nDriver=SQLite3\nDatabase=" << folder << "/bench.db\n";
        setenv("ODBCSYSINI", folder.c_str(), 1);
        setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
        sqlite3* db = nullptr;
        sqlite3_open((folder + "/bench.db").c_str(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE T1(A INTEGER, B INTEGER, C VARCHAR(20));"
                     "CREATE TABLE T2(A INTEGER, C INTEGER, D VARCHAR(20));"
                     "CREATE TABLE T3(C INTEGER, E INTEGER, F VARCHAR(20));",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    ~Source() { std::filesystem::remove_all(folder); }
};

void KvsqlStatements(benchmark::State& state)
{
    static Source source;
    static DulSqlParser parser;
    DulSqlObject::InitializeClassObjects(&parser, nullptr, nullptr);
    DulDataSourceManager manager("Bench", "1.0", 0, "", 30000L, 0, "", 1);
    if (!DulSucceeded(manager.SetDefaultDataSource(kDsn, 0))) {
        state.SkipWithError("the SQLite data source did not open");
        return;
    }
    DulVariableManager globals(nullptr);
    // One statement keeps the tables' catalog lists while the others run.
    DulSelectStatement holder(CString("SELECT T1.A, T2.A, T3.C FROM T1, T2, T3"), nullptr, &globals, &manager);
    holder.Validate(0);
    holder.LockTableCatalogs();
    const auto& corpus = TheCorpus();
    for (auto _ : state) {
        for (const std::string& sql : corpus) {
            DulSelectStatement statement(nullptr, &globals, &manager);
            CString text;
            DulSqlError error;
            if (statement.SetText(sql.c_str())->HasError() || statement.Validate(0)->HasError()) {
                state.SkipWithError("a statement did not validate");
                return;
            }
            statement.GetRunTimeText(text, error, 0, nullptr, nullptr, -1);
            benchmark::DoNotOptimize(text);
        }
    }
    holder.UnlockTableCatalogs();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(corpus.size()));
}

void SqlitePrepare(benchmark::State& state) { kvbench::SqlitePrepareCorpus(state, TheCorpus()); }

BENCHMARK(KvsqlStatements)->Unit(benchmark::kMillisecond);
BENCHMARK(SqlitePrepare)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Both run in turns several times and the medians are compared, so that
    // a busy machine slows both alike.
    std::vector<char*> args(argv, argv + argc);
    bool repetitionsGiven = false;
    for (int i = 1; i < argc; ++i)
        repetitionsGiven = repetitionsGiven || std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    static char repetitions[] = "--benchmark_repetitions=5";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    static char minTime[] = "--benchmark_min_time=0.2s";
    if (!repetitionsGiven)
        args.insert(args.begin() + 1, {repetitions, interleaving, minTime});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    kvbench::RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double ours = reporter.Median("KvsqlStatements");
    const double sqlite = reporter.Median("SqlitePrepare");
    if (ours > 0 && sqlite > 0)
        std::printf("statements per second: KVSQL %.0f, SQLite prepare %.0f, ratio %.2f\n", ours, sqlite, ours / sqlite);
    return 0;
}
