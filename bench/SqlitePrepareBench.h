// What the SQL benchmarks share: the statement corpus, SQLite's sqlite3_prepare_v2 of a corpus as
// the reference side, and a reporter that keeps each benchmark's statements
// per second so the program can print the ratio of medians.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace kvbench {

// A deterministic corpus in the SQL the suite and SQLite both accept: short lookups, joins with conditions, grouped
// reports with CASE and functions, and long IN lists.
inline std::vector<std::string> SqlCorpus(unsigned seed, int statements = 1000)
{
    std::vector<std::string> corpus;
    corpus.reserve(statements);
    auto next = [&seed](unsigned range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    for (int i = 0; i < statements; ++i) {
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

// Prepares every statement of the corpus against tables T1(A,B,C),
// T2(A,C,D) and T3(C,E,F), the schema the corpora are written for.
inline void SqlitePrepareCorpus(benchmark::State& state, const std::vector<std::string>& corpus)
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, "CREATE TABLE T1(A, B, C); CREATE TABLE T2(A, C, D); CREATE TABLE T3(C, E, F);", nullptr,
                 nullptr, nullptr);
    for (auto _ : state) {
        for (const std::string& sql : corpus) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
                state.SkipWithError(sqlite3_errmsg(db));
                sqlite3_close(db);
                return;
            }
            benchmark::DoNotOptimize(statement);
            sqlite3_finalize(statement);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(corpus.size()));
    sqlite3_close(db);
}

// Prints the usual table and keeps each benchmark's statements per second,
// one figure per repetition.
class RateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            auto items = run.counters.find("items_per_second");
            if (run.run_type == Run::RT_Iteration && items != run.counters.end())
                m_rates[run.run_name.function_name].push_back(items->second.value);
        }
    }
    // The median rate of a benchmark over its repetitions; 0 when it did not run.
    double Median(const std::string& name)
    {
        std::vector<double>& values = m_rates[name];
        if (values.empty())
            return 0;
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }

private:
    std::map<std::string, std::vector<double>> m_rates;
};

// Initialises Google Benchmark. Unless the command line gives repetitions,
// both sides run in turns several times and the medians are compared, so
// that a busy machine slows both alike.
inline void InitializeInTurns(int argc, char** argv)
{
    static std::vector<char*> args;
    args.assign(argv, argv + argc);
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
}

// Runs the registered benchmarks and prints the ratio of the median rate of
// `ours` to that of SqlitePrepare, naming our side `label`.
inline void RunAndPrintRatio(const char* ours, const char* label)
{
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double rate = reporter.Median(ours);
    const double sqlite = reporter.Median("SqlitePrepare");
    if (rate > 0 && sqlite > 0)
        std::printf("statements per second: %s %.0f, SQLite prepare %.0f, ratio %.2f\n", label, rate, sqlite,
                    rate / sqlite);
}

} // namespace kvbench
