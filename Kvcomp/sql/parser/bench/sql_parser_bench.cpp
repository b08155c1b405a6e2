// Parse speed of the SQL parser beside SQLite's own prepare of the same
// statements, in one run. The corpus holds 1,000 statements of mixed size
// written in the subset both dialects accept; the last line gives the ratio
// of the median statements per second (ours / SQLite's).
#include "DulSqlObject.h"
#include "DulSqlParser.h"
#include "SqlitePrepareBench.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const std::vector<std::string>& TheCorpus()
{
    static const std::vector<std::string> corpus = kvbench::SqlCorpus(12345);
    return corpus;
}

void KvsqlParse(benchmark::State& state)
{
    DulSqlParser parser(SqlDialect(3));
    const auto& corpus = TheCorpus();
    for (auto _ : state) {
        for (const std::string& sql : corpus) {
            DulAbstractSyntaxTree* tree = nullptr;
            if (parser.ParseSqlText(sql.data(), static_cast<int>(sql.size()), tree, DulSqlObject::kParseTreeEntry) != 0) {
                state.SkipWithError("statement did not parse");
                return;
            }
            benchmark::DoNotOptimize(tree);
            delete tree;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(corpus.size()));
}

void SqlitePrepare(benchmark::State& state) { kvbench::SqlitePrepareCorpus(state, TheCorpus()); }

BENCHMARK(KvsqlParse)->Unit(benchmark::kMillisecond);
BENCHMARK(SqlitePrepare)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Unless told otherwise, both run in turns several times and the medians
    // are compared, so that a busy machine slows both alike.
    std::vector<char*> args(argv, argv + argc);
    bool repetitionsGiven = false;
    for (int i = 1; i < argc; ++i)
        repetitionsGiven = repetitionsGiven || std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    static char repetitions[] = "--benchmark_repetitions=9";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    static char minTime[] = "--benchmark_min_time=0.2s";
    if (!repetitionsGiven)
        args.insert(args.begin() + 1, {repetitions, interleaving, minTime});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    kvbench::RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double ours = reporter.Median("KvsqlParse");
    const double sqlite = reporter.Median("SqlitePrepare");
    if (ours > 0 && sqlite > 0)
        std::printf("statements per second: KVSQL %.0f, SQLite prepare %.0f, ratio %.2f\n", ours, sqlite, ours / sqlite);
    return 0;
}
