// Statements per second taken into select statements (parsed, validated
// against a SQLite data source through unixODBC and written back as text)
// beside SQLite's own prepare of the same texts, in one run. The catalog
// lists of the tables are held for the run, as the query builder holds them,
// so the catalog is asked once, not per statement. The last line gives the
// ratio of the median statements per second (ours / SQLite's).
#include "BenchSqliteSource.h"
#include "SqlitePrepareBench.h"

#include <DulSelectStatement.h>
#include <DulSqlError.h>
#include <DulSqlParser.h>
#include <DulVariableManager.h>
#include <KvlSqlFormat.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::vector<std::string>& TheCorpus()
{
    static const std::vector<std::string> corpus = kvbench::SqlCorpus(12345);
    return corpus;
}

// The error of a statement the run cannot take, for SkipWithError.
std::string Refusal(const char* step, const DulSqlError& error, const std::string& sql)
{
    return std::string(step) + " failed with message " + std::to_string(error.Message()) + ": " + sql;
}

// One statement of the corpus from text to written text; empty when it went
// through, else why not.
std::string TakeStatement(const std::string& sql, DulDataSourceManager* sources, DulVariableManager* globals,
                          const KvlSqlFormat& format)
{
    DulSelectStatement statement(nullptr, globals, sources);
    if (statement.SetText(CString(sql.data(), static_cast<int>(sql.size())))->HasError())
        return Refusal("parse", *statement.GetSqlError(), sql);
    if (statement.Validate(0)->HasError())
        return Refusal("validation", *statement.GetSqlError(), sql);
    CString text;
    DulSqlError error;
    if (!statement.GetSqlText(format, text, error))
        return Refusal("writing", error, sql);
    benchmark::DoNotOptimize(text.GetLength());
    return std::string();
}

// Holds the catalog lists of every table of the corpus: a statement naming
// them all is validated once and keeps its lists locked until the end.
class HeldCatalog {
public:
    HeldCatalog(DulDataSourceManager* sources, DulVariableManager* globals)
        : m_holder("SELECT T1.A FROM T1, T2, T3", nullptr, globals, sources)
    {
        m_holder.LockTableCatalogs();
        m_failed = m_holder.Validate(0)->HasError();
    }
    ~HeldCatalog() { m_holder.UnlockTableCatalogs(); }
    bool Failed() const { return m_failed; }

private:
    DulSelectStatement m_holder;
    bool m_failed = false;
};

// What the statement side needs for the whole run: the parser, the data
// source and its held catalog lists.
struct StatementRun {
    StatementRun() { DulSqlObject::InitializeClassObjects(&parser, nullptr, nullptr); }

    DulSqlParser parser;
    BenchSqliteSource source;
    DulVariableManager globals{nullptr};
    std::unique_ptr<HeldCatalog> held;
    // Empty when the run can start.
    std::string Start()
    {
        if (source.Manager() == nullptr)
            return source.Failure();
        held = std::make_unique<HeldCatalog>(source.Manager(), &globals);
        return held->Failed() ? "the corpus tables did not validate" : "";
    }
};

void KvsqlSelectStatement(benchmark::State& state, StatementRun* run)
{
    const KvlSqlFormat format(OrvelRuntimeFormat);
    const auto& corpus = TheCorpus();
    for (auto _ : state) {
        for (const std::string& sql : corpus) {
            const std::string failure = TakeStatement(sql, run->source.Manager(), &run->globals, format);
            if (!failure.empty()) {
                state.SkipWithError(failure.c_str());
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(corpus.size()));
}

void SqlitePrepare(benchmark::State& state) { kvbench::SqlitePrepareCorpus(state, TheCorpus()); }


} // namespace

int main(int argc, char** argv)
{
    kvbench::InitializeInTurns(argc, argv);
    StatementRun run;
    const std::string failure = run.Start();
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        return 1;
    }
    benchmark::RegisterBenchmark("KvsqlSelectStatement", KvsqlSelectStatement, &run)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SqlitePrepare", SqlitePrepare)->Unit(benchmark::kMillisecond);
    kvbench::RunAndPrintRatio("KvsqlSelectStatement", "select statements");
    return 0;
}
