#include "HostTransfer.h"

#include "AnalysisServices.h"
#include "CControlServerDlg.h"
#include "SqliteSource.h"
#include "TransferSettings.h"
#include "host_process.h"

#include <KvlListCtrl.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>

#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
const char kSqliteFile[] = "fixture.db";
}  // namespace

std::string HostTransfer::s_folder;
// Doubles as the set-up flag: it stays empty when StartStandIn returns early, and SetUp then skips
// the test.
std::string HostTransfer::s_sqlite;
kvtest::HostProcess* HostTransfer::s_host = nullptr;

ModalAnswers::ModalAnswers(std::function<void(QWidget* window)> answer) {
  // Each set of answers marks the windows it answered, beside any other set's.
  const QByteArray mark = "answered" + QByteArray::number(reinterpret_cast<quintptr>(this));
  QObject::connect(&m_timer, &QTimer::timeout, [this, answer, mark] {
    QWidget* window = QApplication::activeModalWidget();
    // A window not yet exposed is left unmarked, so a later tick picks it up once it is really on
    // screen.
    if (window == nullptr || window->windowHandle() == nullptr || !window->windowHandle()->isExposed()) return;
    if (window->property(mark.constData()).toBool()) {
      // An answer that leaves its window up would hang the test.
      if (m_answered.contains(window) && OutlivedItsAnswer(window, m_answered[window])) m_answered.remove(window);
      return;
    }
    // Marked before the answer is queued, or the next tick would queue it again. The mark lives on
    // the window itself, so a new window at a reused address is still answered and its clock
    // restarted.
    window->setProperty(mark.constData(), true);
    m_answered[window].start();
    // From the event loop, not the timer: an answer may open a window of its
    // own, which this timer then answers.
    QTimer::singleShot(0, window, [answer, window] { answer(window); });
  });
  m_timer.start(20);
}

ModalAnswers::~ModalAnswers() { m_timer.stop(); }

bool SignOnWindow(QWidget* window, const char* user, const char* password) {
  auto* userField = window->findChild<QLineEdit*>("1011");
  if (userField == nullptr) return false;
  userField->setText(user);
  window->findChild<QLineEdit*>("1012")->setText(password);
  window->findChild<QPushButton*>("1")->click();
  return true;
}

// Tries the sign-on first, because a window without the field "1011" is left untouched by it and
// can then be accepted with its button "1".
void DriverWindow(QWidget* window) {
  if (SignOnWindow(window)) return;
  // The driver's further connect windows (the current collection) take their defaults.
  if (auto* ok = window->findChild<QPushButton*>("1")) ok->click();
}

std::string ReadTextFile(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void HostTransfer::SetUpTestSuite() { StartStandIn({}); }

void HostTransfer::StartStandIn(const std::vector<std::string>& extra, bool mapSqliteAsDemo) {
  s_folder = kvtest::MakePrivateOdbcFolder("/tmp/kvrx32-host");
  std::vector<std::string> args = {"--demo-catalog", "--catalog-names", "--user", "ADMIN:SECRET1",
                                   "--special-authority", "ADMIN:*ALLOBJ *SECADM", "--record-values",
                                   s_folder + "/values.txt"};
  args.insert(args.end(), extra.begin(), extra.end());
  if (mapSqliteAsDemo) args.insert(args.end(), {"--demo-sqlite", s_folder + "/" + kSqliteFile});
  s_host = new kvtest::HostProcess(kvtest::ProgramFolder() + "kvhost", args);
  // Port 0 means no host to register; the early return leaves s_sqlite empty.
  if (s_host->port() == 0 || !kvtest::RegisterHostDsn(KV_SOURCE_DIR, s_folder, "Transfer Control", s_host->port()) ||
      !kvtest::RegisterHostDsn(KV_SOURCE_DIR, s_folder, "Transfer Source", s_host->port()))
    return;
  RegisterSqliteDriver();
  s_sqlite = SqliteSource(s_folder, "Transfer Sqlite", kSqliteFile, "CREATE TABLE items (id INTEGER);").Database();
  // Two more names of the same database, whose remote names are hostile.
  SqliteSource(s_folder, "Quote Sqlite", kSqliteFile, "");
  WriteDataSourceSetting("Quote Sqlite", "RemoteDatabaseName", "O'Brien");
  SqliteSource(s_folder, "Long Sqlite", kSqliteFile, "");
  WriteDataSourceSetting("Long Sqlite", "RemoteDatabaseName", std::string(128, 'S'));
}

// The host goes before the folder, since its arguments name files in there. Clearing s_sqlite
// keeps a later suite whose start fails from running on this suite's removed database.
void HostTransfer::TearDownTestSuite() {
  delete s_host;
  s_host = nullptr;
  std::filesystem::remove_all(s_folder);
  s_sqlite.clear();
}

void HostTransfer::SetUp() {
  if (s_sqlite.empty()) GTEST_SKIP() << "the stand-in or the driver is not built";
  m_app = TransferTestAppWithTexts();
  SetAnalysisServicesFolder(ServicesFolder(KV_MDLR_STANDIN).c_str());
  // The editor starts without its assistant; the start-up tests show it.
  m_app->WriteProfileString(TransferSettings::kOptions, TransferSettings::kAlwaysUseWarehouseGuide, "No");
  TakeMessages();
}

void HostTransfer::TearDown() {
  // The editor ends while its services folder is still set. This also runs after a skipped SetUp,
  // when m_app is null; Exit then does nothing because m_started is false.
  Exit();
  SetAnalysisServicesFolder("");
}

bool HostTransfer::StartConnected(const char* controlServer, const char* user, const char* password) {
  // Answers only until this function returns; windows a test opens later need a ModalAnswers of
  // their own.
  ModalAnswers answers([controlServer, user, password](QWidget* window) {
    auto* chooser = dynamic_cast<CControlServerDlg*>(window);
    if (chooser == nullptr) {
      // The given user is tried first; DriverWindow alone would sign on as ADMIN.
      if (!SignOnWindow(window, user, password)) DriverWindow(window);
      return;
    }
    KvlListSelectItem(*chooser->List(), KvlListFindStr(*chooser->List(), controlServer, -1, FALSE));
    chooser->OnCommand(IDOK, 0);
  });
  m_started = m_app->InitInstance() != FALSE;
  return m_started;
}

// A test may call this itself; the cleared flag makes the second call from TearDown harmless.
void HostTransfer::Exit() {
  if (m_started) m_app->ExitInstance();
  m_started = false;
}

// For example O'Brien becomes 'O''Brien', and an empty text becomes ''.
std::string Literal(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

// The rows are pasted in as SQL, such as "(...), (...)" with nine values each. The statements
// commit one by one, so when the INSERT fails the old rows are already gone.
void HostTransfer::WriteQueryObjects(const std::string& rows) {
  const std::string sql = "CREATE TABLE IF NOT EXISTS query_objects (library, name, type, subtype, text, sql_text, "
                          "messages, changed, authority); DELETE FROM query_objects; INSERT INTO query_objects VALUES " +
                          rows + ";";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((s_host->folder() + "/query_objects.sqlite").c_str(), &db), SQLITE_OK);
  sqlite3_busy_timeout(db, 5000);  // the stand-in may still hold its read
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

bool HostTransfer::RunOnHost(const std::string& sql, const char* user, const char* password) {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  SQLAllocEnv(&env);
  SQLAllocConnect(env, &dbc);
  const std::string connect = "DSN=Transfer Source;UID=" + std::string(user) + ";PWD=" + password;
  // The chain stops at the first failure. NOPROMPT keeps the driver from opening a window that
  // nobody would answer.
  bool done = SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, (SQLCHAR*)connect.c_str(), SQL_NTS, nullptr, 0, nullptr,
                                             SQL_DRIVER_NOPROMPT)) &&
              SQL_SUCCEEDED(SQLAllocStmt(dbc, &stmt)) &&
              SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)sql.c_str(), SQL_NTS));
  // Still null when the connection or the allocation failed. Handles are released from the inside
  // out: statement, connection, environment.
  if (stmt != SQL_NULL_HSTMT) SQLFreeStmt(stmt, SQL_DROP);
  SQLDisconnect(dbc);
  SQLFreeConnect(dbc);
  SQLFreeEnv(env);
  return done;
}

// An empty result means either no rows or a failed connection or query.
std::vector<std::string> HostTransfer::HostRows(const std::string& sql) {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  SQLAllocEnv(&env);
  SQLAllocConnect(env, &dbc);
  const std::string connect = "DSN=Transfer Source;UID=ADMIN;PWD=SECRET1";
  std::vector<std::string> rows;
  SQLSMALLINT columns = 0;
  if (SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, (SQLCHAR*)connect.c_str(), SQL_NTS, nullptr, 0, nullptr,
                                     SQL_DRIVER_NOPROMPT)) &&
      SQL_SUCCEEDED(SQLAllocStmt(dbc, &stmt)) && SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)sql.c_str(), SQL_NTS)) &&
      SQL_SUCCEEDED(SQLNumResultCols(stmt, &columns))) {
    while (SQL_SUCCEEDED(SQLFetch(stmt))) {
      std::string row;
      for (SQLSMALLINT c = 1; c <= columns; ++c) {
        // Zeroed afresh for each value, with room for 32767 characters and the terminator; longer
        // values are cut there.
        std::vector<char> value(32768);
        SQLLEN indicator = 0;
        SQLGetData(stmt, c, SQL_C_CHAR, value.data(), static_cast<SQLLEN>(value.size()), &indicator);
        // The indicator tells a null from an empty string: the values 7, null and '' give
        // "7|NULL|".
        row += (c > 1 ? "|" : "") + (indicator == SQL_NULL_DATA ? std::string("NULL") : std::string(value.data()));
      }
      rows.push_back(row);
    }
  }
  if (stmt != SQL_NULL_HSTMT) SQLFreeStmt(stmt, SQL_DROP);
  SQLDisconnect(dbc);
  SQLFreeConnect(dbc);
  SQLFreeEnv(env);
  return rows;
}

// Only builds the statement, for a caller to run; Literal lets names such as O'Brien pass through
// intact.
std::string MappingRow(const std::string& id, const std::string& server, const std::string& database) {
  return "INSERT INTO KESTROVA.JDBCODBC (MAPID, ODBCSRVR, ODBCDBN) VALUES (" + Literal(id) + ", " + Literal(server) +
         ", " + Literal(database) + ")";
}
