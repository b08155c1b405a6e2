// Statements translated per second by the driver's front end (parse, the
// translation passes, the rewriting parse or the settling of plain
// statements, and the host text) beside SQLite's
// sqlite3_prepare_v2 of the same statements, in one run; the last line gives
// the ratio (ours / SQLite's). The corpus is written in the SQL both accept.
#include "SqlitePrepareBench.h"
#include "sqlpsr.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const std::vector<std::string>& TheCorpus()
{
    static const std::vector<std::string> corpus = kvbench::SqlCorpus(4711);
    return corpus;
}

void DriverTranslate(benchmark::State& state)
{
    const auto& corpus = TheCorpus();
    std::vector<char> text(64 * 1024);
    for (auto _ : state) {
        for (const std::string& sql : corpus) {
            SqlPsr front;
            if (front.setBuffer(sql.data(), int(sql.size())) != 0) {
                state.SkipWithError(front.getErrorText());
                return;
            }
            benchmark::DoNotOptimize(front.getBuffSQL(text.data(), int(text.size())));
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(corpus.size()));
}

void SqlitePrepare(benchmark::State& state) { kvbench::SqlitePrepareCorpus(state, TheCorpus()); }

BENCHMARK(DriverTranslate)->Unit(benchmark::kMillisecond);
BENCHMARK(SqlitePrepare)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    kvbench::RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double ours = reporter.Median("DriverTranslate");
    const double sqlite = reporter.Median("SqlitePrepare");
    if (ours > 0 && sqlite > 0)
        std::printf("statements per second: KVODBC translation %.0f, SQLite prepare %.0f, ratio %.2f\n", ours,
                    sqlite, ours / sqlite);
    return 0;
}
