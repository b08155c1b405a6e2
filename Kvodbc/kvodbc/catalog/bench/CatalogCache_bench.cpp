// SQLColumns of a 500-column table through the catalog cache: the first call,
// which takes the server's rows and stores them, beside a later call answered
// from the stored result; the report ends with the time ratio. The server
// here is the scripted one of the tests, so the first call's time is the
// cache's own work (compressing, indexing, writing) and no host round trip.
// The container stays attached throughout, as in a program that keeps it
// open, so that its write-back at the last detach is not counted.
#include "catalog_fixture.h"

#include <kvsubfile/DulSubFileCore.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

using namespace cattest;

namespace {

constexpr uint32_t kLimit = 4000000;

const TempFolder& Folder()
{
    static const TempFolder folder;
    return folder;
}

const std::string& Container()
{
    static const std::string path = Folder().File("BENCH32.CCF");
    // Never destroyed: it would outlive the container lock it detaches under.
    static DulSubFileCore* holder = [] {
        auto* file = new DulSubFileCore;
        file->AttachSource(path.c_str(), kLimit, kLimit, nullptr);
        return file;
    }();
    (void)holder;
    return path;
}

std::vector<Row> WideTable()
{
    std::vector<Row> rows;
    for (int n = 0; n < 500; ++n)
        rows.push_back(ColumnRow("SALESLIB", "WIDE", "COLUMN_" + std::to_string(n), "COL" + std::to_string(n), "YYYY"));
    return rows;
}

int64_t ColumnsCall(ScriptedServer& server, const YCatalogConnection& connection)
{
    YColumnsCache cache(connection, &server);
    cache.OpenContainer(Container(), kLimit, kLimit);
    cache.SetSearchArgs(nullptr, -3, "SALESLIB", -3, "WIDE", -3, "%", -3);
    int64_t rows = 0;
    if (cache.Fill() == 0)
        while (cache.FetchNext())
            ++rows;
    return rows;
}

void FirstCallFillsTheCache(benchmark::State& state)
{
    ScriptedServer server(kColumnsResultColumns, WideTable());
    YCatalogConnection connection = SalesConnection();
    connection.alwaysRefresh = true; // every call takes the server's rows again
    for (auto _ : state)
        benchmark::DoNotOptimize(ColumnsCall(server, connection));
}

void LaterCallFromTheCache(benchmark::State& state)
{
    ScriptedServer server(kColumnsResultColumns, WideTable());
    ColumnsCall(server, SalesConnection());
    for (auto _ : state)
        benchmark::DoNotOptimize(ColumnsCall(server, SalesConnection()));
    state.counters["server calls"] = double(server.calls.size());
}

BENCHMARK(FirstCallFillsTheCache)->Unit(benchmark::kMillisecond);
BENCHMARK(LaterCallFromTheCache)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatio() const
    {
        const auto first = times_.find("FirstCallFillsTheCache");
        const auto later = times_.find("LaterCallFromTheCache");
        if (first != times_.end() && later != times_.end() && later->second > 0)
            std::printf("\nfirst call / call from the cache: %.2f\n", first->second / later->second);
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio();
    benchmark::Shutdown();
    return 0;
}
