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

constexpr int kStatements = 1000;

// A deterministic corpus: short lookups, joins with conditions, grouped
// reports with CASE and functions, and long IN lists.
std::vector<std::string> Corpus()
{
    std::vector<std::string> corpus;
    corpus.reserve(kStatements);
    unsigned seed = 12345;
    auto next = [&seed](unsigned range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    for (int i = 0; i < kStatements; ++i) {
        std::string sql;
        switch (i % 4) {
        case 0:
            sql = "SELECT A, B FROM T1 WHERE A = " + std::to_string(next(1000));
            break;
        case 1:
            sql = "SELECT T1.A, T2.C, T3.E FROM T1 LEFT OUTER JOIN T2 ON T1.A = T2.A "
                  "INNER JOIN T3 ON T2.C = T3.C WHERE T1.B > " + std::to_string(next(100)) +
                  " AND (T2.D LIKE 'X%' OR T3.F IS NOT NULL) ORDER BY T1.A DESC, 2";
            break;
        case 2:
            sql = "SELECT A, CASE WHEN B > 10 THEN 'big' WHEN B > 5 THEN 'mid' ELSE 'small' END, "
                  "SUM(B * 2 + 1), COUNT(*), MAX(ABS(B)), SUBSTR(C, 1, 3) FROM T1 "
                  "WHERE C BETWEEN 'a' AND 'm' GROUP BY A, C HAVING COUNT(*) > " + std::to_string(next(5));
            break;
        default: {
            sql = "SELECT A, B, C FROM T1 WHERE A IN (";
            const unsigned count = 20 + next(200);
            for (unsigned k = 0; k < count; ++k)
                sql += (k ? ", " : "") + std::to_string(next(100000));
            sql += ") AND B NOT IN (SELECT C FROM T2 WHERE D = 'x')";
            break;
        }
        }
        corpus.push_back(std::move(sql));
    }
    return corpus;
}

const std::vector<std::string>& TheCorpus()
{
    static const std::vector<std::string> corpus = Corpus();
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
