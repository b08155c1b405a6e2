// ListFolders of a folder of 10,000 files on a kvanalysis of its own, beside
// the reference: reading that folder's entries and stat of each one on the
// local disk. The run ends with the ratio of their median times.
#include "AnalysisServer.h"
#include "KvlPVXControlServer.h"

#include <KvProfile.h>
#include <benchmark/benchmark.h>

#include <QByteArray>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The listing benchmark also checks its result against this number, so a short listing counts as
// an error and not as a fast run.
constexpr int kFiles = 10000;

// The order of the members matters: folder is built from server, and the connection is destroyed
// before the server it talks to.
struct Setup {
    pvapitest::AnalysisServer server{{"--user", "DEMO:demo1", "--grant", "DEMO:CRT_SQ"}};
    std::string folder = server.Folder() + "/files/Big";
    std::unique_ptr<KvlPVXControlServer> connection;

    Setup()
    {
        // Set before the settings below are written and the connection is made, so that the
        // environment already points into the server's own folder.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(server.Folder() + "/config"));
        KvRegistry::SetString("Software/Kestrova/Pivora/Settings/ServerList/Bench", "Default",
                              QString::fromStdString("I;Bench;127.0.0.1;" + std::to_string(server.Port()) + ";200;15000"));
        ::mkdir(folder.c_str(), 0700);
        // Makes q0.dbq to q9999.dbq directly on the disk, without going through the connection.
        for (int i = 0; i < kFiles; ++i)
            std::ofstream(folder + "/q" + std::to_string(i) + ".dbq") << "query " << i;
        connection = std::make_unique<KvlPVXControlServer>("Bench", "I;Bench;;;;");
        if (connection->Login("DEMO", "demo1") != 0)
            std::fprintf(stderr, "ListFolders_bench: the login failed\n");
    }
    // Runs before the members are destroyed, so the server is still there to take the logoff.
    ~Setup() { connection->Logoff(); }
};

Setup& TheSetup()
{
    // Built on the first call, which main makes before the benchmarks run, so that neither of them
    // times the setup.
    static Setup setup;
    return setup;
}

void BM_ListFolders(benchmark::State& state)
{
    KvlPVXControlServer& connection = *TheSetup().connection;
    for (auto _ : state) {
        CPtrArray files;
        if (connection.ListFolders("/Big", "*.*", files) != 0 || files.GetSize() != kFiles)
            state.SkipWithError("the listing failed");
        // Freeing the entries is part of the timed pass, and keeps the passes from piling up
        // 10,000 entries each.
        KvlPVXControlServer::FreeFiles(files);
    }
}

void BM_StatFolder(benchmark::State& state)
{
    const std::string& folder = TheSetup().folder;
    for (auto _ : state) {
        DIR* dir = ::opendir(folder.c_str());
        int found = 0;
        for (dirent* entry = ::readdir(dir); entry != nullptr; entry = ::readdir(dir)) {
            struct stat st {};
            // S_ISREG leaves out "." and "..", which readdir also returns.
            found += ::stat((folder + "/" + entry->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
        }
        ::closedir(dir);
        // Without this use of the count the compiler could drop work whose result nobody reads.
        benchmark::DoNotOptimize(found);
    }
}

BENCHMARK(BM_ListFolders)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_StatFolder)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Keeps the medians as they are reported.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // With five repetitions and aggregates only, the runs also include mean and deviation;
        // only the median is kept, under the bare function name that main looks up.
        for (const Run& run : runs)
            if (run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TheSetup();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark that was filtered out has no median; operator[] then gives 0 and the ratio is
    // not printed.
    const double ours = reporter.medians["BM_ListFolders"], reference = reporter.medians["BM_StatFolder"];
    if (ours > 0 && reference > 0)
        std::printf("time ratio (ListFolders / stat of the folder, medians): %.2f\n", ours / reference);
    benchmark::Shutdown();
    return 0;
}
