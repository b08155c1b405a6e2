// The definition manager's lists and bulk change at scale, each beside plain
// ODBC in one run. The open dialog over 20,000 definitions in 500 sets on the
// host stand-in, beside a plain fetch of its query into a QTreeView; and the
// library of 5,000 stored statements remapped on a SQLite copy of the control
// tables, beside a plain program writing the same texts with the same commits
// (one a definition). The last lines give the time ours takes for each time
// of the reference (aim: at most 1.5 each).
#include "SqliteOdbcBench.h"
#include "SqlitePrepareBench.h"

#include "COpenDefinitionDlg.h"
#include "ObjectReferences.h"
#include "host_process.h"

#include <DulConnection.h>
#include <DulDataSource.h>
#include <DulDataSourceManager.h>
#include <DulStatement.h>
#include <KvlListCtrl.h>
#include <mfc/KvHooks.h>

#include <QApplication>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>

#include <benchmark/benchmark.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

const char kHostDsn[] = "Open Bench";
const char kSqliteDsn[] = "Remap Bench";
constexpr int kDefinitions = 20000;
constexpr int kSets = 500;
constexpr int kRemapDefinitions = 1000;
constexpr int kStatementsEach = 5;
// The open dialog's query, as the editor sends it.
const char kContainerQuery[] =
    "select OBINST.OBJECTID, TYPE, OBJECTNAME, CONTAINER_ID, SEQUENCE, ENABLED, TRANSLATE(OBJECTNAME) from OBINST "
    "LEFT OUTER JOIN OBORG ON OBINST.OBJECTID = OBORG.OBJECTID where TYPE = 1 or TYPE = 2 or TYPE = 6 order by 7";

int NobodyThere(LPCTSTR text, UINT, UINT) {
  std::fprintf(stderr, "message: %s\n", text);
  return IDOK;
}

// A statement as the parser writes it back, so that the rewrite changes only
// its library.
std::string StatementText(const char* library, int definition, int number) {
  return std::string("SELECT C.NAME, O.QTY FROM ") + library + ".CUSTOMERS C JOIN " + library +
         ".ORDERS O ON C.CUSTNO = O.CUSTNO WHERE O.QTY > " + std::to_string(definition * 10 + number);
}

// Runs sql on a SQLite file in one transaction, with ? bound by bind(statement, row) for rows 0..rows-1.
template <typename Bind>
bool BulkInsert(sqlite3* db, const char* sql, int rows, Bind bind) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return false;
  bool ok = true;
  for (int row = 0; ok && row < rows; ++row) {
    bind(stmt, row);
    ok = sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
  return ok;
}

// 500 sets, then 20,000 definitions, each in one set, into the stand-in's
// product library, written straight into its file in one transaction.
bool FillProductLibrary(const std::string& file) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  ok = ok && BulkInsert(db, "INSERT INTO OBINST (OBJECTID, TYPE, OBJECTNAME, ENABLED) VALUES (?, 2, ?, 1)", kSets,
                        [](sqlite3_stmt* s, int row) {
                          sqlite3_bind_int(s, 1, 100000 + row);
                          sqlite3_bind_text(s, 2, ("Set " + std::to_string(row)).c_str(), -1, SQLITE_TRANSIENT);
                        });
  ok = ok && BulkInsert(db, "INSERT INTO OBINST (OBJECTID, TYPE, OBJECTNAME, ENABLED) VALUES (?, 1, ?, 0)",
                        kDefinitions, [](sqlite3_stmt* s, int row) {
                          sqlite3_bind_int(s, 1, 1000 + row);
                          sqlite3_bind_text(s, 2, ("Definition " + std::to_string(row)).c_str(), -1,
                                            SQLITE_TRANSIENT);
                        });
  ok = ok && BulkInsert(db, "INSERT INTO OBORG (CONTAINER_ID, OBJECTID, SEQUENCE, SERIAL) VALUES (?, ?, ?, 'Y')",
                        kDefinitions, [](sqlite3_stmt* s, int row) {
                          sqlite3_bind_int(s, 1, 100000 + row % kSets);
                          sqlite3_bind_int(s, 2, 1000 + row);
                          sqlite3_bind_int(s, 3, row / kSets);
                        });
  ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) std::fprintf(stderr, "cannot fill the product library: %s\n", sqlite3_errmsg(db));
  sqlite3_close(db);
  return ok;
}

// The control tables the remapping reads, with 1,000 definitions of five
// statements each naming KVDEMO, in a SQLite file of their own.
bool FillRemapTables(const std::string& file) {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
            sqlite3_exec(db,
                         "CREATE TABLE DEFCTRL (OBJECTID INTEGER PRIMARY KEY, SRC_SERVER VARCHAR(128));"
                         "CREATE TABLE STMTDEF (OBJECTID INTEGER, STMT_NUMBER INTEGER, RUNMODE INTEGER,"
                         " SQL_STMT VARCHAR(32000), PRIMARY KEY (OBJECTID, STMT_NUMBER));"
                         "BEGIN",
                         nullptr, nullptr, nullptr) == SQLITE_OK;
  ok = ok && BulkInsert(db, "INSERT INTO DEFCTRL VALUES (?, 'KVHOST')", kRemapDefinitions,
                        [](sqlite3_stmt* s, int row) { sqlite3_bind_int(s, 1, row + 1); });
  ok = ok && BulkInsert(db, "INSERT INTO STMTDEF VALUES (?, ?, 1, ?)", kRemapDefinitions * kStatementsEach,
                        [](sqlite3_stmt* s, int row) {
                          const int id = row / kStatementsEach + 1, number = row % kStatementsEach + 1;
                          sqlite3_bind_int(s, 1, id);
                          sqlite3_bind_int(s, 2, number);
                          sqlite3_bind_text(s, 3, StatementText("KVDEMO", id, number).c_str(), -1, SQLITE_TRANSIENT);
                        });
  ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) std::fprintf(stderr, "cannot fill the remapping's tables: %s\n", sqlite3_errmsg(db));
  sqlite3_close(db);
  return ok;
}

// The editor's connection to a data source, held by a statement of its own;
// the host library made the current one where given.
DulConnection* EditorConnection(DulDataSourceManager& manager, const char* dsn, const char* currentLibrary) {
  DulDataSource* source = nullptr;
  DulStatement* statement = nullptr;
  if (!DulSucceeded(manager.DataSource(dsn, source)) || !DulSucceeded(source->AllocateStatement("", statement)))
    return nullptr;
  if (currentLibrary != nullptr &&
      !DulSucceeded(statement->ExecuteDirect(CString("set curlib=") + currentLibrary, 0)))
    return nullptr;
  statement->CloseCursor();
  return statement->GetConnection();
}

DulConnection* s_host = nullptr;
DulConnection* s_sqlite = nullptr;

void OpenDialog(benchmark::State& state) {
  for (auto _ : state) {
    COpenDefinitionDlg dialog(nullptr);
    if (!dialog.Prepare(s_host, "")) {
      state.SkipWithError("the sets were not loaded");
      return;
    }
    int shown = 0;
    QTimer::singleShot(0, &dialog, [&] {
      shown = dialog.List()->GetItemCount();
      dialog.OnCommand(IDCANCEL, 0);
    });
    dialog.DoModal();
    if (shown != kDefinitions) {
      state.SkipWithError("the dialog did not list every definition");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kDefinitions);
}

std::string Column(SQLHSTMT stmt, SQLUSMALLINT column) {
  char value[256];
  SQLLEN length = 0;
  if (!SQL_SUCCEEDED(SQLGetData(stmt, column, SQL_C_CHAR, value, sizeof value, &length)) || length < 0) return {};
  return value;
}

// The query's definitions, name and id, into a tree view's model, shown.
int PlainTreeView(SQLHDBC dbc) {
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
  QStandardItemModel model(0, 2);
  if (SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)kContainerQuery, SQL_NTS)))
    while (SQL_SUCCEEDED(SQLFetch(stmt))) {
      const std::string id = Column(stmt, 1), type = Column(stmt, 2), name = Column(stmt, 3);
      for (SQLUSMALLINT column = 4; column <= 7; ++column) Column(stmt, column);
      if (type == "1")
        model.appendRow({new QStandardItem(QString::fromStdString(name)), new QStandardItem(QString::fromStdString(id))});
    }
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  QTreeView view;
  view.setRootIsDecorated(false);
  view.setModel(&model);
  view.show();
  QCoreApplication::processEvents();
  return model.rowCount();
}

void PlainFetchIntoTreeView(benchmark::State& state) {
  // The sign-on rides on the connect string after the data source's name.
  kvbench::PlainOdbcConnection connection((std::string(kHostDsn) + ";UID=ADMIN;PWD=SECRET1").c_str());
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  SQLAllocHandle(SQL_HANDLE_STMT, connection.Dbc(), &stmt);
  SQLExecDirect(stmt, (SQLCHAR*)"set curlib=KESTROVA", SQL_NTS);
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  for (auto _ : state) {
    if (PlainTreeView(connection.Dbc()) != kDefinitions) {
      state.SkipWithError("the fetch did not give every definition");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kDefinitions);
}

std::vector<long> RemapIds() {
  std::vector<long> ids;
  for (long id = 1; id <= kRemapDefinitions; ++id) ids.push_back(id);
  return ids;
}

// Each round moves the statements from the library they name to the other.
void RemapStatements(benchmark::State& state) {
  for (auto _ : state) {
    ObjectReferences references(false, true);
    std::vector<long> ids = RemapIds();
    if (!references.Load(s_sqlite, ids) || references.DistinctReferences().size() != 1) {
      state.SkipWithError("the references were not read");
      return;
    }
    const bool demo = references.DistinctReferences()[0].oldLibrary == CString("KVDEMO");
    references.Change(0, "", demo ? "KVCOPY" : "KVDEMO", "");
    references.ApplySources(s_sqlite, {});
  }
  state.SetItemsProcessed(state.iterations() * kRemapDefinitions * kStatementsEach);
}

bool Run(SQLHSTMT stmt, const std::string& sql) {
  const bool ran = SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)sql.c_str(), SQL_NTS));
  SQLFreeStmt(stmt, SQL_CLOSE);
  return ran;
}

// The same texts as the remapping writes, one transaction a definition.
bool PlainWrites(SQLHDBC dbc, const char* library) {
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
  bool ok = true;
  for (int id = 1; ok && id <= kRemapDefinitions; ++id) {
    SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
    for (int number = 1; ok && number <= kStatementsEach; ++number) {
      std::string text = StatementText(library, id, number), quoted;
      for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
      ok = Run(stmt, "update STMTDEF set SQL_STMT = '" + quoted + "' where OBJECTID = " + std::to_string(id) +
                         " and STMT_NUMBER = " + std::to_string(number));
    }
    ok = ok && SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT));
    SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
  }
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  return ok;
}

void PlainStatementWrites(benchmark::State& state) {
  kvbench::PlainOdbcConnection connection(kSqliteDsn);
  // Every round writes the other library's texts, across repetitions too.
  static bool demo = false;
  for (auto _ : state) {
    demo = !demo;
    if (!PlainWrites(connection.Dbc(), demo ? "KVCOPY" : "KVDEMO")) {
      state.SkipWithError("a write failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kRemapDefinitions * kStatementsEach);
}

// The remapping's writes checked once: every statement names the new library.
bool RemapWritesEveryStatement(const std::string& file) {
  ObjectReferences references(false, true);
  std::vector<long> ids = RemapIds();
  if (!references.Load(s_sqlite, ids) || references.DistinctReferences().size() != 1) return false;
  const CString from = references.DistinctReferences()[0].oldLibrary, to = from == "KVDEMO" ? "KVCOPY" : "KVDEMO";
  references.Change(0, "", to, "");
  references.ApplySources(s_sqlite, {});
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "SELECT OBJECTID, STMT_NUMBER, SQL_STMT FROM STMTDEF", -1, &stmt, nullptr);
  bool all = true;
  while (all && sqlite3_step(stmt) == SQLITE_ROW)
    all = StatementText(to, sqlite3_column_int(stmt, 0), sqlite3_column_int(stmt, 1)) ==
          reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  kvbench::InitializeInTurns(argc, argv);
  KvSetMessageBoxHandler(&NobodyThere);
  kvtest::HostDataSource host(KV_SOURCE_DIR, "/tmp/kvrx32-manager-bench", kHostDsn,
                              {"--demo-catalog", "--user", "ADMIN:SECRET1"});
  if (!host.ready()) {
    std::fprintf(stderr, "the stand-in or the driver is not there\n");
    return 1;
  }
  // The SQLite copy beside the stand-in's source, in the same private odbc.ini.
  const std::string remapFile = host.folder() + "/remap.db";
  const char* driver = std::getenv("KVSQL_SQLITE_DRIVER");
  std::ofstream(std::getenv("ODBCINI"), std::ios::app)
      << "\n[" << kSqliteDsn << "]\nDriver=" << (driver ? driver : "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so")
      << "\nDatabase=" << remapFile << "\n";
  DulDataSourceManager manager("FERRANT", "4.00", 0, "", 30000L, 0, "", 1);
  manager.SetUserPassword("ADMIN", "SECRET1");
  manager.PromptForLogin() = 0;
  s_host = EditorConnection(manager, kHostDsn, "KESTROVA");  // the product library is made at the first sign-on
  if (s_host == nullptr || !FillProductLibrary(host.host().folder() + "/KESTROVA.db") ||
      !FillRemapTables(remapFile) || (s_sqlite = EditorConnection(manager, kSqliteDsn, nullptr)) == nullptr)
    return 1;
  if (!RemapWritesEveryStatement(remapFile)) {
    std::fprintf(stderr, "the remapping did not write every statement as expected\n");
    return 1;
  }
  benchmark::RegisterBenchmark("OpenDialog", OpenDialog)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("PlainFetchIntoTreeView", PlainFetchIntoTreeView)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("RemapStatements", RemapStatements)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("PlainStatementWrites", PlainStatementWrites)->Unit(benchmark::kMillisecond);
  kvbench::RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const struct {
    const char* ours;
    const char* reference;
  } pairs[] = {{"OpenDialog", "PlainFetchIntoTreeView"}, {"RemapStatements", "PlainStatementWrites"}};
  for (const auto& pair : pairs) {
    const double ours = reporter.Median(pair.ours), reference = reporter.Median(pair.reference);
    if (ours > 0 && reference > 0)
      std::printf("%s: %.2f times the time of %s (at most 1.5)\n", pair.ours, reference / ours, pair.reference);
  }
  return 0;
}
