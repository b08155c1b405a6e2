// The sample pane's refresh with the total row count over 1,000,000 SQLite
// rows through unixODBC, beside a plain ODBC loop that fetches the same rows,
// reads the first 50 and counts them all, in one run. The last line gives the
// time ours takes for each time of the reference (aim: at most 1.2).
#include "SqliteOdbcBench.h"
#include "SqlitePrepareBench.h"

#include "CGridView.h"
#include "CSampleGridWnd.h"

#include <DulDataSource.h>
#include <DulDataSourceManager.h>

#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

const char kDsn[] = "Sample Grid Bench";
const long kRows = 1000000;
const char kSql[] = "SELECT id, name, price FROM items";

// The recursion ends by itself: the row with i = 1000000 fails i < 1000000 and adds no successor,
// so the table holds exactly kRows rows. Row 3, for example, is (3, 'item 3', 1.5).
std::string ItemsSql() {
  return "CREATE TABLE items (id INTEGER, name VARCHAR(20), price NUMERIC);"
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
         std::to_string(kRows) + ") INSERT INTO items SELECT i, 'item ' || i, i * 0.5 FROM n;";
}

void Ours(benchmark::State& state) {
  DulDataSourceManager manager("FERRANT", "4.00", 0, "", 30000L, 0, "", 1);
  DulDataSource* source = nullptr;
  if (!DulSucceeded(manager.DataSource(kDsn, source))) {
    state.SkipWithError("no data source");
    return;
  }
  CGridView view;
  // UpdateData(FALSE) carries member values into the controls, so the flag has to be set before
  // it.
  view.m_bCountAll = 1;
  view.UpdateData(FALSE);
  for (auto _ : state) {
    // The tests run left to right, so the pane is read only after a refresh that succeeded. The
    // count must appear as bare digits, 1000000, without group separators.
    if (!view.RefreshSample(source, kSql, -1) || view.RowCount()->text() != QString::number(kRows) ||
        view.Grid()->rowCount() != 50) {
      state.SkipWithError("the pane did not count every row");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

long PlainCount(SQLHDBC dbc) {
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
  long count = 0;
  if (SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)kSql, SQL_NTS))) {
    char value[1025];
    SQLLEN length = 0;
    // Every fetched row raises count, but columns are read only up to row 50. A failed fetch also
    // ends the loop; the short count, or 0 when the statement itself fails, then makes Reference
    // report an error.
    while (SQL_SUCCEEDED(SQLFetch(stmt)))
      if (++count <= 50)
        for (SQLUSMALLINT column = 1; column <= 3; ++column)
          SQLGetData(stmt, column, SQL_C_CHAR, value, sizeof value, &length);
  }
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  return count;
}

void Reference(benchmark::State& state) {
  kvbench::PlainOdbcConnection connection(kDsn);
  for (auto _ : state) {
    if (PlainCount(connection.Dbc()) != kRows) {
      state.SkipWithError("the loop did not count every row");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform when the QApplication is built, so the variable is set before that; a
  // value already given is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  kvbench::InitializeInTurns(argc, argv);
  kvbench::SqliteOdbcFolder folder("kvrx32-grid-bench", kDsn, ItemsSql());
  if (!folder.Failure().empty()) {
    std::fprintf(stderr, "%s\n", folder.Failure().c_str());
    return 1;
  }
  benchmark::RegisterBenchmark("SamplePane", Ours)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("PlainOdbcLoop", Reference)->Unit(benchmark::kMillisecond);
  kvbench::RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double ours = reporter.Median("SamplePane");
  const double reference = reporter.Median("PlainOdbcLoop");
  // The medians are rates, so the time ratio is the reference's divided by ours: 600,000 against
  // 500,000 rows a second gives 1.20.
  if (ours > 0 && reference > 0)
    std::printf("SamplePane: %.2f times the time of PlainOdbcLoop (at most 1.2)\n", reference / ours);
  return 0;
}
