// Listing and rewriting the table references of stored statements beside
// SQLite's prepare of the same statements, in one run. Ours read the tables as
// LIB/T1 (the stored form), SQLite's as main.T1; the last line gives the ratio
// of the median statements per second (ours / SQLite's).
#include "SqlPsr.h"
#include "SqlitePrepareBench.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Qualified(const std::string& qualifier)
{
    std::vector<std::string> corpus = kvbench::SqlCorpus(12345);
    for (std::string& sql : corpus) {
        for (const char* table : {"FROM T1", "FROM T2", "JOIN T2", "JOIN T3"}) {
            const std::string from(table);
            const std::string to = from.substr(0, from.size() - 2) + qualifier + from.substr(from.size() - 2);
            for (size_t at = sql.find(from); at != std::string::npos; at = sql.find(from, at + to.size()))
                sql.replace(at, from.size(), to);
        }
    }
    return corpus;
}

const std::vector<std::string>& Stored()
{
    static const std::vector<std::string> corpus = Qualified("KVDEMO/");
    return corpus;
}

void ListAndRewrite(benchmark::State& state)
{
    SqlPsr psr;
    CStringArray olds, news;
    olds.Add("KVDEMO");
    news.Add("KVCOPY");
    for (auto _ : state) {
        for (const std::string& sql : Stored()) {
            CStringArray libraries, tables;
            CString result;
            if (psr.parseAndListTableReferences(sql.c_str(), libraries, tables) != 0 ||
                psr.parseAndUpdateLibraries(sql.c_str(), olds, news, result) != 0) {
                state.SkipWithError("statement did not parse");
                return;
            }
            benchmark::DoNotOptimize(result);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Stored().size()));
}

void SqlitePrepare(benchmark::State& state)
{
    static const std::vector<std::string> corpus = Qualified("main.");
    kvbench::SqlitePrepareCorpus(state, corpus);
}

BENCHMARK(ListAndRewrite)->Unit(benchmark::kMillisecond);
BENCHMARK(SqlitePrepare)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    kvbench::InitializeInTurns(argc, argv);
    kvbench::RunAndPrintRatio("ListAndRewrite", "RXPsr list and rewrite");
    return 0;
}
