// The first SQLTables of a new process through the Driver Manager: every
// iteration starts this program again as a client that connects and lists
// 20 tables once, KVODBC on the host stand-in beside psqlODBC on a private
// PostgreSQL (skipped with a message when the server cannot start). A cold
// client finds no stored catalog list, a warm one the list an earlier client
// left in the cache folder while another program of the user runs the
// driver. An iteration's time is the client's SQLTables call with the fetch
// of its rows; the counter connect_ms is what the client took before it (the
// driver's loading and the connect). The ratios end the run.
#include "bench_sources.h"
#include "bench_times.h"

#include <benchmark/benchmark.h>
#include <sql.h>
#include <sqlext.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kTables = 20;
constexpr int kColumns = 12;
constexpr char kClientFlag[] = "--first-tables-client";
using kvtest::BenchSources;

struct Side {
    std::string dsn, user, password, library, skipped;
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
            sql += std::string(c > 1 ? ", " : "") + name + types[c % 3];
        }
        sql += ");";
    }
    return sql;
}

// --- the client: one connect and one SQLTables, its times on stdout ---

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Prints "CONNECT_SECONDS CALL_SECONDS ROWS"; the exit status tells a failure.
int RunClient(const char* dsn, const char* user, const char* password, const char* library)
{
    const auto start = std::chrono::steady_clock::now();
    kvtest::BenchHandles h;
    std::string error;
    if (!kvtest::Connect(dsn, user, password, h, error)) {
        std::printf("%s\n", error.c_str());
        return 1;
    }
    const double connected = Since(start);
    if (!SQL_SUCCEEDED(SQLTables(h.stmt, nullptr, 0, (SQLCHAR*)library, SQL_NTS, (SQLCHAR*)"%", SQL_NTS,
                                 (SQLCHAR*)"TABLE", SQL_NTS))) {
        std::printf("SQLTables: %s\n", kvtest::LastError(SQL_HANDLE_STMT, h.stmt).c_str());
        return 1;
    }
    int rows = 0;
    char name[130];
    SQLLEN length = 0;
    while (SQL_SUCCEEDED(SQLFetch(h.stmt))) {
        SQLGetData(h.stmt, 3, SQL_C_CHAR, name, sizeof name, &length);
        ++rows;
    }
    const double listed = Since(start);
    std::printf("%.9f %.9f %d\n", connected, listed - connected, rows);
    return 0;
}

// --- the benchmark: the sources, and a client started per iteration ---

class Setup {
public:
    static Setup& Get()
    {
        static Setup setup;
        return setup;
    }
    std::map<std::string, Side> sides;
    std::string cacheFolder() const { return sources_.folder() + "/cache"; }

private:
    Setup();
    BenchSources sources_{"/tmp/kvfirsttables_bench_XXXXXX", true, true};
};

Setup::Setup()
{
    sources_.WriteIni();
    Side kv{"KVBENCH", BenchSources::kUser, BenchSources::kPassword, "BENCHLIB", ""};
    std::string error;
    if (!sources_.hostStarted())
        kv.skipped = "the host stand-in did not start";
    else if (!(error = sources_.RunInLibrary(CreateTables())).empty())
        kv.skipped = "stand-in tables not made: " + error;
    sides["KVODBC"] = kv;
    Side pg{"PGBENCH", "nobody", "", "benchlib", ""};
    if (!sources_.postgres()->Run("CREATE SCHEMA benchlib; SET search_path TO benchlib; " + CreateTables()))
        pg.skipped = kvtest::PrivatePostgres::kMissing;
    sides["PostgreSQL"] = pg;
}

struct ClientTimes {
    double connect = 0, call = 0;
    int rows = -1;
    std::string error;
};

// Starts this program as a client of the side and reads what it printed.
ClientTimes StartClient(const Side& side)
{
    ClientTimes times;
    int out[2];
    if (pipe(out) != 0) {
        times.error = "no pipe";
        return times;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    const char* args[] = {self.c_str(), kClientFlag,          side.dsn.c_str(), side.user.c_str(),
                          side.password.c_str(), side.library.c_str(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, const_cast<char**>(args), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 1;
    if (spawned == 0)
        waitpid(pid, &status, 0);
    if (spawned != 0 || status != 0 ||
        std::sscanf(text.c_str(), "%lf %lf %d", &times.connect, &times.call, &times.rows) != 3)
        times.error = "the client failed: " + text;
    return times;
}

void FirstTables(benchmark::State& state, const char* name, bool cold)
{
    Setup& setup = Setup::Get();
    const Side& side = setup.sides[name];
    if (!side.skipped.empty()) {
        state.SkipWithError(side.skipped.c_str());
        return;
    }
    // A warm client finds the list an earlier one stored. The first driver
    // instance of the user deletes the container at connect, so this process
    // keeps a connection of its own open meanwhile, as a program already
    // running would; else each client would start cold whenever no other
    // program of the user had the driver loaded.
    kvtest::BenchHandles running;
    std::string error;
    if (!cold && !kvtest::Connect(side.dsn, side.user, side.password, running, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (!cold && StartClient(side).rows != kTables) {
        state.SkipWithError("the first client listed other rows");
        return;
    }
    double connect = 0;
    for (auto _ : state) {
        if (cold)
            std::filesystem::remove_all(setup.cacheFolder());
        const ClientTimes times = StartClient(side);
        if (!times.error.empty() || times.rows != kTables) {
            state.SkipWithError(times.error.empty() ? "the client listed other rows" : times.error.c_str());
            return;
        }
        state.SetIterationTime(times.call);
        connect += times.connect;
    }
    state.counters["connect_ms"] = connect / static_cast<double>(state.iterations()) * 1e3;
}

BENCHMARK_CAPTURE(FirstTables, KVODBC_cold, "KVODBC", true)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstTables, PostgreSQL_cold, "PostgreSQL", true)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstTables, KVODBC_warm, "KVODBC", false)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstTables, PostgreSQL_warm, "PostgreSQL", false)->UseManualTime()->Unit(benchmark::kMillisecond);

void PrintRatios(const kvtest::TimesReporter& reporter)
{
    for (const char* cache : {"cold", "warm"}) {
        const double kv = reporter.Time(std::string("FirstTables/KVODBC_") + cache);
        const double pg = reporter.Time(std::string("FirstTables/PostgreSQL_") + cache);
        if (kv > 0 && pg > 0)
            std::printf("first SQLTables, %s: KVODBC / PostgreSQL %.2f (speed)\n", cache, pg / kv);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 6 && std::strcmp(argv[1], kClientFlag) == 0)
        return RunClient(argv[2], argv[3], argv[4], argv[5]);
    benchmark::Initialize(&argc, argv);
    kvtest::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    PrintRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
