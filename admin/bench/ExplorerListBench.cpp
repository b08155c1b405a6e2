// The explorer's detail view filling and sorting a cached library of 20,000
// tables (the console on the SQLite demo source), beside a QTreeView over a
// QStandardItemModel of the same texts sorted case-insensitively, in one run.
// The last line gives the ratio of the median times (explorer / QTreeView);
// the aim is at most 1.5.
#include "ConsoleTestApp.h"
#include "SqlitePrepareBench.h"

#include <CAdmExplorerFrame.h>
#include <CTrbExplorerFrame.h>
#include <CTrbMainFrame.h>
#include <KvlDisplayColumns.h>
#include <KvlListCtrl.h>
#include <PelProfile.h>

#include <QStandardItemModel>
#include <QTreeView>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kTables = 20000;
const char kLibrary[] = "BIGLIB";

// 20,000 tables of mixed case in no order, one library, in the demo catalog.
bool FillDemoLibrary() {
  sqlite3* db = nullptr;
  if (sqlite3_open((TestFolder() + "/demo.db").c_str(), &db) != SQLITE_OK) return false;
  std::string sql = "BEGIN; INSERT INTO SP_CACHE_TABLES VALUES ('KVDEMO', 'BIGLIB', NULL, NULL, 'Many tables', '*LIB',"
                    " NULL, 'BIGLIB', NULL, NULL, 'QPGMR', 'YYNYYNNNNNNNNNNNNNNN', 'x', NULL);";
  for (int i = 0; i < kTables; ++i) {
    const int n = static_cast<int>((static_cast<long long>(i) * 7919) % kTables);
    const std::string name = (n % 2 ? "table_" : "TABLE_") + std::to_string(n);
    sql += "INSERT INTO SP_CACHE_TABLES VALUES ('KVDEMO', 'BIGLIB', '" + name + "', 'Table', 'Text of " + name +
           "', '*FILE', 'T" + std::to_string(n) + "', 'BIGLIB', 'PF', 'YYYYYNNNNNNNNNNNNNNN', 'QPGMR', NULL, 'x', NULL);";
  }
  sql += "COMMIT;";
  const bool done = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return done;
}

QModelIndex Child(CAdmExplorerTreeView* tree, const QModelIndex& parent, const QString& text) {
  auto* model = tree->Model();
  if (model->canFetchMore(parent)) model->fetchMore(parent);
  for (int row = 0; row < model->rowCount(parent); ++row)
    if (model->index(row, 0, parent).data().toString() == text) return model->index(row, 0, parent);
  return {};
}

// The console on the demo source with its explorer on the big library; null when it did not start.
struct Explorer {
  CTrbExplorerFrame* frame = nullptr;
  KvlListItem* library = nullptr;
};

const Explorer& StartedExplorer() {
  static Explorer explorer = [] {
    Explorer made;
    ConsoleApp();
    WriteDataSources(true);
    if (!FillDemoLibrary()) return made;
    SetProfile(kPelPreferences, "AlwaysShowWizardPrompt", "No");
    SetProfile(kPelPreviousValues, "LastDatasource", "Kestrova Demo Test");
    // The catalog cache an administrator gives a catalog this large (the default holds 3 MB).
    SetProfile(kPelCacheSettings, "CacheMaximumSize", "65536");
    if (!StartConsole()) return made;
    made.frame = dynamic_cast<CTrbExplorerFrame*>(MainFrame()->ActiveChildFrame());
    if (made.frame == nullptr) return made;
    CAdmExplorerTreeView* tree = made.frame->TreeView();
    const QModelIndex source = Child(tree, tree->RootIndex(), "Kestrova Demo Test");
    tree->ExpandNode(source);
    const QModelIndex libraries = Child(tree, source, "All Libraries");
    tree->ExpandNode(libraries);
    const QModelIndex library = Child(tree, libraries, kLibrary);
    tree->Select(library);
    made.library = tree->GetListItem(library);
    return made;
  }();
  return explorer;
}

// The detail view emptied, then filled with the library and sorted by its first column.
void ShowLibrary(const Explorer& explorer) {
  CAdmExplorerDetailView* view = explorer.frame->DetailView();
  KvlDisplayColumnArray none;
  view->ShowChildren(nullptr, none);
  KvlDisplayColumnArray headings;
  explorer.library->GetChildColumnHeadings(headings);
  view->ShowChildren(explorer.library, headings);
  view->SortByColumn(0);
}

// The detail view's cell texts, row by row, as the explorer shows the library
// (the reference may run first: the library is shown here then).
const std::vector<QStringList>& ShownTexts() {
  static const std::vector<QStringList> rows = [] {
    std::vector<QStringList> texts;
    ShowLibrary(StartedExplorer());
    const QAbstractItemModel* model = StartedExplorer().frame->DetailList()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      QStringList cells;
      for (int column = 0; column < model->columnCount(); ++column)
        cells << model->index(row, column).data().toString();
      texts.push_back(cells);
    }
    return texts;
  }();
  return rows;
}

void ExplorerFillAndSort(benchmark::State& state) {
  const Explorer& explorer = StartedExplorer();
  if (explorer.library == nullptr) {
    state.SkipWithError("the console did not show the library");
    return;
  }
  for (auto _ : state) {
    ShowLibrary(explorer);
    benchmark::DoNotOptimize(explorer.frame->DetailList()->GetItemCount());
  }
  if (explorer.frame->DetailList()->GetItemCount() < kTables) state.SkipWithError("the library was not listed whole");
  state.SetItemsProcessed(state.iterations() * kTables);
}

void TreeViewFillAndSort(benchmark::State& state) {
  if (StartedExplorer().library == nullptr) {
    state.SkipWithError("the console did not show the library");
    return;
  }
  const std::vector<QStringList>& rows = ShownTexts();
  if (static_cast<int>(rows.size()) < kTables) {
    state.SkipWithError("the explorer did not show the library whole");
    return;
  }
  QTreeView view;
  view.setRootIsDecorated(false);
  view.setSortingEnabled(false);
  view.resize(800, 600);
  view.show();
  for (auto _ : state) {
    auto* model = new QStandardItemModel(0, rows.empty() ? 1 : rows[0].size(), &view);
    model->setSortRole(Qt::UserRole);
    for (const QStringList& cells : rows) {
      QList<QStandardItem*> items;
      for (const QString& text : cells) {
        auto* item = new QStandardItem(text);
        item->setData(text.toCaseFolded(), Qt::UserRole);
        items << item;
      }
      model->appendRow(items);
    }
    QAbstractItemModel* old = view.model();
    view.setModel(model);
    if (old != nullptr && old->parent() == &view) delete old;
    model->sort(0, Qt::AscendingOrder);
    benchmark::DoNotOptimize(model->rowCount());
  }
  state.SetItemsProcessed(state.iterations() * kTables);
}

BENCHMARK(ExplorerFillAndSort)->Unit(benchmark::kMillisecond);
BENCHMARK(TreeViewFillAndSort)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  kvbench::InitializeInTurns(argc, argv);
  kvbench::RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double ours = reporter.Median("ExplorerFillAndSort");
  const double reference = reporter.Median("TreeViewFillAndSort");
  if (ours > 0 && reference > 0)
    std::printf("tables per second: explorer %.0f, QTreeView %.0f; time ratio explorer / QTreeView %.2f (aim: at most 1.5)\n",
                ours, reference, reference / ours);
  EndConsole();
  return 0;
}
