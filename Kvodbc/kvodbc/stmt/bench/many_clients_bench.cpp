// The prepared SELECT by key with 1, 4 and 16 clients at once, each a
// thread with a connection of its own through the Driver Manager: KVODBC
// against one host stand-in beside PostgreSQL's driver against one private
// server. The aggregate rate of each side at each count, and the ratio of
// KVODBC to PostgreSQL, end the run.
#include "key_reads.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

using kvbench::KeyTables;
using kvbench::Record;
using kvbench::Side;
using kvtest::BenchHandles;

void BM_Clients(benchmark::State& state, const char* name)
{
    const Side& side = KeyTables::Get().side(name);
    BenchHandles h;
    Record r;
    std::string error = side.skipped;
    if (!error.empty() || !kvbench::PrepareKeyRead(side, h, r, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Each client starts elsewhere in the table.
    int key = state.thread_index() * 997 % kvbench::kKeyRows;
    for (auto _ : state) {
        key = kvbench::NextKey(key);
        if (!kvbench::ReadByKey(h, r, key, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// Keeps each run's aggregate rate: executes of all its clients per second
// of wall time.
class RatesReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration && run.real_accumulated_time > 0)
                rates_[{run.run_name.function_name, static_cast<int>(run.threads)}] =
                    static_cast<double>(run.iterations) / run.real_accumulated_time;
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const
    {
        std::printf("%-8s %16s %16s %8s\n", "clients", "KVODBC exec/s", "PostgreSQL exec/s", "ratio");
        for (int clients : {1, 4, 16}) {
            const double kv = Rate("BM_Clients/KVODBC", clients), pg = Rate("BM_Clients/PostgreSQL", clients);
            if (kv > 0 && pg > 0)
                std::printf("%-8d %16.0f %16.0f %8.2f\n", clients, kv, pg, kv / pg);
        }
    }

private:
    double Rate(const std::string& name, int clients) const
    {
        const auto found = rates_.find({name, clients});
        return found == rates_.end() ? 0 : found->second;
    }
    std::map<std::pair<std::string, int>, double> rates_;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Both sides of a count run one right after the other: on a shared
    // machine the load changes within the minute a whole side takes, and a
    // ratio of runs that far apart measures the change as much as the sides.
    for (int clients : {1, 4, 16})
        for (const char* side : {"KVODBC", "PostgreSQL"})
            benchmark::RegisterBenchmark((std::string("BM_Clients/") + side).c_str(), BM_Clients, side)
                ->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime()->Threads(clients);

    // Both servers and their tables are made before any client thread runs.
    KeyTables::Get();
    RatesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
