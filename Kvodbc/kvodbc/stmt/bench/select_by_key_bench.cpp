// A prepared single-row SELECT by key, executed again and again through the
// Driver Manager: KVODBC against the host stand-in on loopback beside
// PostgreSQL's ODBC driver against a private server started here (skipped
// with a message when it cannot start). Each execute binds the next key,
// fetches its one row and closes the cursor, as an application reading
// records by key does; the ratio of KVODBC to PostgreSQL ends the run.
#include "bench_times.h"
#include "key_reads.h"

#include <benchmark/benchmark.h>
#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <string>

namespace {

using kvbench::KeyTables;
using kvbench::Record;
using kvbench::Side;
using kvtest::BenchHandles;

void BM_SelectByKey(benchmark::State& state, const char* name)
{
    const Side& side = KeyTables::Get().side(name);
    BenchHandles h;
    Record r;
    std::string error = side.skipped;
    if (!error.empty() || !kvbench::PrepareKeyRead(side, h, r, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    int key = 0;
    for (auto _ : state) {
        key = kvbench::NextKey(key);
        if (!kvbench::ReadByKey(h, r, key, error)) {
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
