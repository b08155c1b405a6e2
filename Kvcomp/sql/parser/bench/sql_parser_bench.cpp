// Parse speed of the SQL parser beside SQLite's own prepare of the same
// statements, in one run. The corpus holds 1,000 statements of mixed size
// written in the subset both dialects accept; the last line gives the ratio
// of the median statements per second (ours / SQLite's).
#include "DulSqlObject.h"
#include "DulSqlParser.h"
#include "SqlitePrepareBench.h"

#include <benchmark/benchmark.h>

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
    kvbench::InitializeInTurns(argc, argv);
    kvbench::RunAndPrintRatio("KvsqlParse", "KVSQL");
    return 0;
}
