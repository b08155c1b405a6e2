// Statements translated per second by the driver's front end (parse, the
// translation passes, the rewriting parse and the host text) beside SQLite's
// sqlite3_prepare_v2 of the same statements, in one run; the last line gives
// the ratio (ours / SQLite's). The corpus is written in the SQL both accept.
#include "SqlitePrepareBench.h"
#include "sqlpsr.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kStatements = 1000;

// Short lookups, joins with conditions, grouped reports with CASE and
// functions, and IN lists with a subquery.
std::vector<std::string> Corpus()
{
    std::vector<std::string> corpus;
    unsigned seed = 4711;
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
