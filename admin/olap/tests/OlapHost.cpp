/*
 * Runs the console inside a test against a host process and answers its dialogs. Start launches
 * the host, seeds its SQLite files and opens the console, while a timer lets OnModal deal with
 * whatever modal dialog is on top. Captured message boxes and message lists gather in file-level
 * vectors, which the Take functions hand over and empty. Run, SelectDatabases and Rows need a
 * Start that returned true, since they go through the app and explorer pointers it sets. TearDown
 * stops a console still running and puts the shared globals back for the next test.
 */
#include "OlapHost.h"

#include "HostConsole.h"

#include <CTrbMainFrame.h>
#include <KvTranslation.h>
#include <KvlMessageBox.h>
#include <KvlDataClassListItem.h>
#include <KvlDatasource.h>
#include <KvlConnection.h>
#include <KvlDatabase.h>
#include <KvlListCtrl.h>
#include <KvlTreeCtrl.h>
#include <KvlListItemArray.h>
#include <KvlMessageDialog.h>
#include <KvlStatement.h>
#include <PelEntryPoints.h>

#include <mfc/KvHooks.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <sqlext.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>

namespace {

// At file scope because the message box handler is a plain function with no fixture to reach. The
// tests of one process share these vectors, so Start clears both.
std::vector<std::string> g_boxes;
std::vector<std::string> g_messageLists;
int g_answer = IDYES;

// Shows nothing: the text is recorded and the caller gets its answer at once. Yes/No and
// Yes/No/Cancel boxes get g_answer, other button sets IDOK.
int CaptureBox(LPCTSTR text, UINT type, UINT) {
  g_boxes.emplace_back(text);
  // The type also carries icon bits: MB_YESNO | MB_ICONQUESTION must be masked to compare equal to
  // MB_YESNO.
  const UINT buttons = type & MB_TYPEMASK;
  return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? g_answer : IDOK;
}

// The chain stops at the first failing step and the test is marked failed. The busy timeout waits
// up to 5000 ms for a lock that another connection, such as the running host's, may hold on the
// file.
bool RunSqlite(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  char* error = nullptr;
  const bool done = sqlite3_open(path.c_str(), &db) == SQLITE_OK && sqlite3_busy_timeout(db, 5000) == SQLITE_OK &&
                    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK;
  if (!done) ADD_FAILURE() << (error ? error : "cannot open ") << path;
  // Both calls accept null, so this also cleans up when nothing was opened or no error text was
  // set. SQLite may hand out a handle even when opening fails, which is why the close is
  // unconditional.
  sqlite3_free(error);
  sqlite3_close(db);
  return done;
}

}  // namespace

// The result of the save is ignored, so a folder that can't be written does not fail the test.
void SavePicture(QWidget* window, const char* name) {
  if (const char* folder = std::getenv("KV_PICTURE_DIR")) window->grab().save(QString::fromLocal8Bit(folder) + '/' + name);
}

// Swapping empties the global, so a second call returns just the boxes captured since the first.
std::vector<std::string> OlapHost::TakeBoxes() {
  std::vector<std::string> boxes;
  boxes.swap(g_boxes);
  return boxes;
}

std::vector<std::string> OlapHost::TakeMessageLists() {
  std::vector<std::string> lists;
  lists.swap(g_messageLists);
  return lists;
}

// Holds for later Yes/No boxes until it is set again or TearDown returns it to IDYES.
void OlapHost::AnswerQuestions(int button) { g_answer = button; }

void OlapHost::ShowBoxes() { KvSetMessageBoxHandler(&KvlShowMessageBox); }

void OlapHost::CaptureBoxes() { KvSetMessageBoxHandler(&CaptureBox); }

// m_app is also set when Start failed after creating the app, and is null again when the test
// called Stop itself, so the console is stopped once. Clearing the entry table keeps one test's
// installed functions from reaching the next.
void OlapHost::TearDown() {
  if (m_app != nullptr) Stop();
  KvTranslation::SetResourceHandle("A");
  PelEntries() = PelEntryPoints{};
  g_answer = IDYES;
}

void OlapHost::OnModal() {
  QWidget* dialog = QApplication::activeModalWidget();
  if (dialog == nullptr || dialog->property("answered").toBool()) return;
  // Marked before it is handled: the dialog can stay open over many 20 ms ticks, and each would
  // otherwise answer it again.
  dialog->setProperty("answered", true);
  // A child named 1011 marks the sign-on, which is answered with the values Start stored, without
  // reaching the test's handler.
  if (auto* user = dialog->findChild<QLineEdit*>("1011")) {
    user->setText(QString::fromStdString(m_user));
    dialog->findChild<QLineEdit*>("1012")->setText(QString::fromStdString(m_password));
    dialog->findChild<QPushButton*>("1")->click();
    return;
  }
  // The message-list dialog: its lines, then closed.
  if (auto* list = dialog->findChild<QListWidget*>(QString::number(KvlMessageDialog::IDC_MESSAGE_LIST))) {
    std::string lines;
    for (int i = 0; i < list->count(); ++i) lines += (i ? "\n" : "") + list->item(i)->text().toStdString();
    g_messageLists.push_back(lines);
    QTest::keyClick(dialog, Qt::Key_Escape);
    return;
  }
  // Out of the timer's slot, so that the dialogs it opens are answered too.
  QTimer::singleShot(0, dialog, [this, dialog] {
    // m_handler is empty outside Run or when Run was given none; the dialog is then simply closed.
    if (m_handler) m_handler(dialog);
    // A handler that pressed OK has usually hidden the dialog. One left open gets Escape, as its
    // modal loop would otherwise keep the command from returning.
    if (dialog->isVisible()) QTest::keyClick(dialog, Qt::Key_Escape);
  });
}

bool OlapHost::Start(const std::string& version, const char* user, const char* password, const std::string& sql) {
  return Start(version, user, password, HostSetUp{sql, "", {}});
}

// Stops at the first step that fails and returns false. The user and password are stored first
// because OnModal types them into the sign-on. The host knows two users, DEMO with *ALLOBJ and
// *SECADM, and PLAIN with no special authority.
bool OlapHost::Start(const std::string& version, const char* user, const char* password, const HostSetUp& setUp) {
  m_user = user;
  m_password = password;
  g_boxes.clear();
  g_messageLists.clear();
  std::vector<std::string> args{"--demo-catalog", "--user", "DEMO:DEMO1", "--special-authority", "DEMO:*ALLOBJ *SECADM",
                                "--user", "PLAIN:PLAIN1", "--host-version", version};
  args.insert(args.end(), setUp.args.begin(), setUp.args.end());
  m_host = std::make_unique<kvtest::HostDataSource>(KV_SOURCE_DIR, "/tmp/kvolap-host", "Kestrova Host Demo", args);
  if (!m_host->ready()) return false;
  const std::string folder = m_host->host().folder();
  // The SQL runs once the host is ready but before the console starts, so the console's first
  // reads already see the changed rows.
  if (!setUp.sql.empty() && !RunSqlite(folder + "/KESTROVA.db", setUp.sql)) return false;
  if (!setUp.profileSql.empty() && !RunSqlite(folder + "/profile_groups.sqlite", setUp.profileSql)) return false;
  m_app = HostConsoleApp("OLAP_host_tests", m_host->folder());
  // The handler and the timer must be in place before InitInstance, which would otherwise wait on
  // a modal sign-on that nobody answers.
  KvSetMessageBoxHandler(&CaptureBox);
  QObject::connect(&m_timer, &QTimer::timeout, [this] { OnModal(); });
  m_timer.start(20);
  if (!m_app->InitInstance()) return false;
  m_explorer =
      dynamic_cast<CTrbExplorerFrame*>(static_cast<CTrbMainFrame*>(m_app->m_pNewMainFrame)->ActiveChildFrame());
  return m_explorer != nullptr;
}

// Disconnecting keeps a second Start in the same test from calling OnModal twice a tick. The host
// stays up in m_host, so its folder can still be examined.
void OlapHost::Stop() {
  m_timer.stop();
  QObject::disconnect(&m_timer, nullptr, nullptr, nullptr);
  m_app->ExitInstance();
  m_app = nullptr;
  m_explorer = nullptr;
  KvSetMessageBoxHandler(nullptr);
}

// Without rows the tree node stays the active selection. With rows, the detail view becomes active
// only after each name was found; a missing node or name returns false.
bool OlapHost::SelectDatabases(const QStringList& rows) {
  const QModelIndex node = HostNode(m_explorer, "Pivora OLAP/Databases");
  if (!node.isValid()) return false;
  m_explorer->SetDetailViewActive(false);
  m_explorer->TreeView()->Select(node);
  if (rows.isEmpty()) return true;
  auto* list = m_explorer->DetailList();
  list->selectionModel()->clearSelection();
  for (const QString& name : rows) {
    int found = -1;
    for (int r = 0; r < list->GetItemCount(); ++r)
      if (QString::fromUtf8(static_cast<const char*>(list->GetListItem(r)->GetString())) == name) found = r;
    if (found < 0) return false;
    KvlListSelectItem(*list, found);
  }
  m_explorer->SetDetailViewActive(true);
  return true;
}

void OlapHost::SelectedItems(KvlListItemArray& items) { m_explorer->GetSelectedItems(items); }

// The handler is dropped when the command returns, because the tests' lambdas refer to local
// variables that soon go out of scope.
void OlapHost::Run(unsigned command, std::function<void(QWidget*)> handler) {
  m_handler = std::move(handler);
  static_cast<CTrbMainFrame*>(m_app->m_pNewMainFrame)->RouteCommand(command);
  m_handler = nullptr;
}

// An empty result can mean no rows or a failed step, but a failed step also marks the test as
// failed.
std::vector<std::string> OlapHost::Rows(const std::string& sql) {
  std::vector<std::string> rows;
  const QModelIndex node = HostNode(m_explorer, "Pivora OLAP/Databases");
  auto* item = dynamic_cast<KvlDataClassListItem*>(KvlTreeGetListItem(*m_explorer->TreeView(), node));
  if (item == nullptr) {
    ADD_FAILURE() << "no OLAP databases node";
    return rows;
  }
  KvlDatasource datasource;
  item->GetDatasource(datasource);
  if (!datasource.Attach()) {
    ADD_FAILURE() << "the connection is not free";
    return rows;
  }
  // Switched on for this query alone and off again before the release, as the connection is the
  // console's own.
  datasource.ByPassODBCSecurity(1);
  {
    // The block destroys the statement before the connection it runs on is released.
    KvlStatement statement(*datasource.GetConnection()->GetConnectionObject());
    EXPECT_TRUE(statement.AllocateStatement() && statement.ExecuteDirect(sql.c_str())) << sql;
    statement.NumResultCols();
    while (statement.Fetch() && statement.m_nRetCode != SQL_NO_DATA) {
      std::string row;
      for (long c = 1; c <= statement.m_nColumns; ++c) {
        CString value;
        int null = 0;
        statement.GetData(c, value, 400, null);
        // A null column reads NULL and an empty one leaves nothing between its bars, as in
        // ADMIN|100||100|0|NULL.
        row += (c > 1 ? "|" : "") + (null ? std::string("NULL") : std::string(value));
      }
      rows.push_back(row);
    }
  }
  datasource.ByPassODBCSecurity(0);
  datasource.Release();
  return rows;
}

std::vector<std::string> OlapHost::Calls(const char* procedure) {
  std::vector<std::string> calls;
  for (const std::string& row : Rows("{CALL SP_PROCEDURE_CALLS}")) {
    // CALL_NUMBER|JOB_NAME|PROCEDURE|PARAMETER_COUNT|PARAMETERS
    std::vector<std::string> columns;
    size_t start = 0;
    // Only the first four bars split the row, so parameters may hold bars themselves:
    // 7|JOB|PROC|2|A|B becomes PROC(A|B).
    for (int i = 0; i < 4; ++i) {
      const size_t bar = row.find('|', start);
      columns.push_back(row.substr(start, bar - start));
      start = bar + 1;
    }
    if (columns[2] == procedure) calls.push_back(columns[2] + "(" + row.substr(start) + ")");
  }
  return calls;
}

// Looks in the host's folder on disk, not through the console, so it also works after Stop.
bool OlapHost::UserSpaceExists(const char* name) const {
  return std::filesystem::exists(m_host->host().folder() + "/userspaces/" + name);
}
