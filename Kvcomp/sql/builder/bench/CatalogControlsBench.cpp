// Ten thousand SQLite tables listed in the catalog combo box and the catalog
// list control beside a QComboBox and a QListWidget fed the same names, in
// one run. Cold: each list connects and reads the names (the data engine's
// catalog list for ours, SQLTables for the reference).
// Warm: the rows are held (the engine's list, which another control holds;
// a vector of names) and only the control is filled. The last lines give, from the median lists per
// second, the time ours takes for each time of the reference.
#include "SqliteOdbcBench.h"
#include "SqlitePrepareBench.h"

#include <DulCatalogInfoComboBox.h>
#include <DulCatalogInfoListCtrl.h>
#include <DulDataSource.h>
#include <DulDataSourceManager.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const char kDsn[] = "Catalog Controls Bench";
const int kTables = 10000;

DulString NoName()
{
    DulString none;
    none.SetNull(TRUE);
    return none;
}

// The script of the tables.
std::string TablesSql()
{
    std::string sql = "BEGIN;";
    for (int i = 0; i < kTables; ++i)
        sql += "CREATE TABLE T" + std::to_string(i) + " (A INTEGER);";
    return sql + "COMMIT;";
}

// The SQLite database of the tables, its unixODBC files, and a manager whose
// default data source it is; removed when it goes.
class Source {
public:
    Source()
    {
        if (!m_files.Failure().empty()) {
            m_failure = m_files.Failure();
            return;
        }
        m_manager = Connect(m_source);
        if (m_manager == nullptr)
            m_failure = std::string("cannot connect to ") + kDsn;
    }
    // A manager of its own, connected to the database: its catalog lists are
    // read afresh.
    static std::unique_ptr<DulDataSourceManager> Connect(DulDataSource*& source)
    {
        auto manager = std::make_unique<DulDataSourceManager>("Report", "4.5", 0, "", 30000L, 0, "", 1);
        if (!DulSucceeded(manager->SetDefaultDataSource(kDsn, 0)) || !DulSucceeded(manager->DataSource(kDsn, source)))
            return nullptr;
        return manager;
    }
    DulDataSource* DataSource() const { return m_manager ? m_source : nullptr; }
    const std::string& Failure() const { return m_failure; }

private:
    kvbench::SqliteOdbcFolder m_files{"kvsql-catalog-bench", kDsn, TablesSql()};
    std::string m_failure;
    std::unique_ptr<DulDataSourceManager> m_manager;
    DulDataSource* m_source = nullptr;
};

// SQLTables on a raw connection of its own: the reference's read.
class RawTables {
public:
    std::vector<QString> Names() const
    {
        std::vector<QString> names;
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, m_connection.Dbc(), &stmt);
        if (SQL_SUCCEEDED(SQLTables(stmt, nullptr, 0, nullptr, 0, (SQLCHAR*)"%", SQL_NTS, nullptr, 0))) {
            char name[256];
            SQLLEN length = 0;
            while (SQL_SUCCEEDED(SQLFetch(stmt)))
                if (SQL_SUCCEEDED(SQLGetData(stmt, 3, SQL_C_CHAR, name, sizeof name, &length)))
                    names.push_back(QString::fromUtf8(name));
        }
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return names;
    }

private:
    kvbench::PlainOdbcConnection m_connection{kDsn};
};

struct Run {
    Source source;
    std::vector<QString> held;
};

int Fill(DulCatalogInfoComboBox& box, DulDataSource* source)
{
    box.Initialize(source, DulCatalogInfoComboBox::Tables, "NULL", 0, 0);
    box.RefreshCatalogInfo(NoName(), NoName(), DulString("%"), NoName(), NoName(), DulCatalogInfoComboBox::Tables,
                           TableTypeAll);
    return box.count();
}

int Fill(DulCatalogInfoListCtrl& list, DulDataSource* source)
{
    list.Initialize(source, DulCatalogRowText::Tables, "NULL", 0);
    list.RefreshCatalogInfo(NoName(), NoName(), DulString("%"), NoName(), NoName(), DulCatalogRowText::Tables,
                            TableTypeAll);
    return list.GetItemCount();
}

template <class Control>
void Ours(benchmark::State& state, Run* run, bool cold)
{
    // Warm: a control of the page holds the list, so the engine keeps it.
    Control holder;
    if (!cold)
        Fill(holder, run->source.DataSource());
    for (auto _ : state) {
        DulDataSource* source = run->source.DataSource();
        std::unique_ptr<DulDataSourceManager> fresh;
        if (cold && (fresh = Source::Connect(source)) == nullptr) {
            state.SkipWithError("cannot connect");
            return;
        }
        Control control;
        if (Fill(control, source) != kTables) {
            state.SkipWithError("the control did not list every table");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void ReferenceCombo(benchmark::State& state, Run* run, bool cold)
{
    for (auto _ : state) {
        const std::vector<QString> names = cold ? RawTables().Names() : run->held;
        QComboBox box;
        for (const QString& name : names)
            box.addItem(name);
        benchmark::DoNotOptimize(box.count());
    }
    state.SetItemsProcessed(state.iterations());
}

void ReferenceList(benchmark::State& state, Run* run, bool cold)
{
    for (auto _ : state) {
        const std::vector<QString> names = cold ? RawTables().Names() : run->held;
        QListWidget list;
        for (const QString& name : names)
            list.addItem(name);
        list.sortItems();
        benchmark::DoNotOptimize(list.count());
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    kvbench::InitializeInTurns(argc, argv);
    Run run;
    if (run.source.DataSource() == nullptr) {
        std::fprintf(stderr, "%s\n", run.source.Failure().c_str());
        return 1;
    }
    run.held = RawTables().Names();
    if (static_cast<int>(run.held.size()) != kTables) {
        std::fprintf(stderr, "SQLTables did not list the %d tables\n", kTables);
        return 1;
    }
    const struct {
        const char* name;
        void (*function)(benchmark::State&, Run*, bool);
        bool cold;
    } sides[] = {
        {"ComboCold", Ours<DulCatalogInfoComboBox>, true},   {"QComboBoxCold", ReferenceCombo, true},
        {"ComboWarm", Ours<DulCatalogInfoComboBox>, false},  {"QComboBoxWarm", ReferenceCombo, false},
        {"ListCold", Ours<DulCatalogInfoListCtrl>, true},    {"QListWidgetCold", ReferenceList, true},
        {"ListWarm", Ours<DulCatalogInfoListCtrl>, false},   {"QListWidgetWarm", ReferenceList, false},
    };
    for (const auto& side : sides)
        benchmark::RegisterBenchmark(side.name, side.function, &run, side.cold)->Unit(benchmark::kMillisecond);
    kvbench::RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Time ours takes for each time of the reference: at most 1.5 cold and 2 warm.
    const char* pairs[][3] = {{"ComboCold", "QComboBoxCold", "1.5"}, {"ComboWarm", "QComboBoxWarm", "2"},
                              {"ListCold", "QListWidgetCold", "1.5"}, {"ListWarm", "QListWidgetWarm", "2"}};
    for (const auto& pair : pairs) {
        const double ours = reporter.Median(pair[0]);
        const double reference = reporter.Median(pair[1]);
        if (ours > 0 && reference > 0)
            std::printf("%s: %.2f times the time of %s (at most %s)\n", pair[0], reference / ours, pair[1], pair[2]);
    }
    return 0;
}
