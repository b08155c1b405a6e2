// The explorer's object commands on the host stand-in through the suite's
// driver, one table of command x selection x user x host version: whether
// the command is enabled, the message it shows, and the editor hook or
// dialog entry it reaches with its arguments (recording doubles).
#include "HostConsole.h"
#include "host_process.h"

#include <CTrbConsoleApp.h>
#include <CTrbExplorerFrame.h>
#include <CTrbMainFrame.h>
#include <KvResourceModule.h>
#include <KvTranslation.h>
#include <KvlDataClassManager.h>
#include <KvlDatasourceListItem.h>
#include <KvlListCtrl.h>
#include <PelEntryPoints.h>
#include <PelProfile.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<QString> g_boxes;
int CaptureBox(LPCTSTR text, UINT, UINT) {
  g_boxes.push_back(QString::fromUtf8(text));
  return IDOK;
}

// What the doubles saw: one line per call.
std::vector<std::string> g_calls;

std::string Names(const KvlListItemArray& items) {
  std::string names;
  for (int i = 0; i < items.GetSize(); ++i) names += (i ? "," : "") + std::string(items[i]->GetString());
  return names;
}

void InstallDoubles() {
  PelEntryPoints& e = PelEntries();
  e.securityEditor = [](PelMainFrame*, KvlDatasourceListItem*, const KvlListItemArray& items) {
    g_calls.push_back("security " + Names(items));
    return 1;
  };
  e.rowSecurityEditor = [](PelMainFrame*, KvlDatasourceListItem*, const KvlListItemArray& items) {
    g_calls.push_back("rows " + Names(items));
    return 1;
  };
  e.aliasEditor = [](PelMainFrame*, KvlDatasourceListItem*, const KvlListItemArray& show,
                     const KvlListItemArray& select) {
    g_calls.push_back("aliases " + Names(show) + " / " + Names(select));
    return 1;
  };
  e.serverOptionsSheet = [](QWidget*, KvlDatasourceListItem*, BOOL save) {
    g_calls.push_back(save ? "options save" : "options show");
    return IDCANCEL;
  };
  e.dataAdminWizard = [](QWidget*, KvlDatasourceListItem*, CAdmExplorerFrame*) {
    g_calls.push_back("data administrator");
    return IDCANCEL;
  };
  e.catalogCleanup = [](QWidget*, KvlDatasourceListItem*) {
    g_calls.push_back("clean-up");
    return IDCANCEL;
  };
  e.statementAudit = [](QWidget*, KvlDatasourceListItem*) {
    g_calls.push_back("audit");
    return IDCANCEL;
  };
  e.jdbcMapping = [](QWidget*, KvlDatasourceListItem*) {
    g_calls.push_back("jdbc");
    return IDCANCEL;
  };
  e.deleteProfiles = [](PelMainFrame*, KvlDatasourceListItem*, const KvlListItemArray& profiles, KvlWaitCallBackData*) {
    g_calls.push_back("delete " + Names(profiles));
  };
  e.createUserProfile = [](PelMainFrame*, KvlDatasourceListItem*, KvlListItem*, KvlWaitCallBackData*) {
    g_calls.push_back("create user");
  };
  e.memberAliases = [](QWidget*, const KvlListItemArray& members, const char* table, KvlDatasourceListItem*) {
    g_calls.push_back("members " + std::string(table) + " " + std::to_string(members.GetSize()));
    return IDCANCEL;
  };
}

// Signs on as the user whenever the driver asks.
class SignOn {
public:
  SignOn(const char* user, const char* password) : m_user(user), m_password(password) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (dialog == nullptr || dialog->property("answered").toBool()) return;
      dialog->setProperty("answered", true);
      if (auto* user = dialog->findChild<QLineEdit*>("1011")) {
        user->setText(m_user);
        dialog->findChild<QLineEdit*>("1012")->setText(m_password);
      }
      // Any other window closes: a command that should not open one fails instead of waiting.
      if (auto* ok = dialog->findChild<QPushButton*>("1"))
        ok->click();
      else
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    m_timer.start(20);
  }

private:
  const char* m_user;
  const char* m_password;
  QTimer m_timer;
};

struct Row {
  // DEMO (security and all-object authority), PLAIN, ALLOBJ (all-object
  // authority alone) or DADMIN (a data administrator by its KVAPLINI row)
  const char* user;
  const char* version;  // --host-version
  const char* level;    // --server-level, the DBMSVER
  UINT command;
  const char* path;        // the tree node selected, "/"-separated under the source
  const char* rows;        // rows selected in its detail list ("" the tree node itself)
  const char* onlySelected;  // EditAliasesForSelectionsOnly
  bool enabled;
  UINT message;            // 0: none
  const char* call;        // "": none; several calls in order are joined by "; "
  const char* enforce = "1";  // --enforce-all-object
};

class HostCommands : public ::testing::Test {
protected:
  void TearDown() override {
    if (m_app != nullptr) m_app->ExitInstance();
    KvTranslation::SetResourceHandle("A");
    PelEntries() = PelEntryPoints{};
  }
  bool StartOn(const Row& row) {
    m_host.reset();
    m_favorites = false;
    m_host = std::make_unique<kvtest::HostDataSource>(
        KV_SOURCE_DIR, "/tmp/kvadmin-commands", "Kestrova Host Demo",
        std::vector<std::string>{"--demo-catalog", "--user", "DEMO:DEMO1", "--special-authority",
                                 "DEMO:*ALLOBJ *SECADM", "--user", "PLAIN:PLAIN1", "--user", "ALLOBJ:ALLOBJ1",
                                 "--special-authority", "ALLOBJ:*ALLOBJ", "--user", "DADMIN:DADMIN1",
                                 "--host-version", row.version, "--server-level", row.level,
                                 "--enforce-all-object", row.enforce});
    if (!m_host->ready()) return false;
    // The product's settings name the data administrator.
    if (!RunOnHost("KESTROVA.db", "CREATE TABLE IF NOT EXISTS KVAPLINI (AIAPP VARCHAR(10), AIGRP VARCHAR(10), AIKEYWD VARCHAR(10));"
                   "INSERT INTO KVAPLINI (AIAPP, AIGRP, AIKEYWD) VALUES ('*KESTROVA', 'DADMIN', 'KVSECOFR')"))
      return false;
    // The plain user runs the query and report designer, but manages neither.
    if (!RunOnHost("applications.sqlite", "UPDATE application_authorities SET authority = 'YNNNN' WHERE "
                   "user_name = 'PLAIN' AND application IN ('ORVEL', 'REPORTING', 'ORVELPRO')"))
      return false;
    // DEMO is given no alias module.
    if (!RunOnHost("applications.sqlite",
                   "DELETE FROM application_authorities WHERE user_name = 'DEMO' AND application = 'ORVEL_COVIEW'"))
      return false;
    const char* user = row.user;
    m_password = std::string(user) + "1";
    m_app = HostConsoleApp("KVADMIN_host_commands_tests", m_host->folder());
    KvSetMessageBoxHandler(&CaptureBox);
    m_signOn = std::make_unique<SignOn>(user, m_password.c_str());
    if (!m_app->InitInstance()) return false;
    m_explorer = dynamic_cast<CTrbExplorerFrame*>(static_cast<CTrbMainFrame*>(m_app->m_pNewMainFrame)->ActiveChildFrame());
    return m_explorer != nullptr;
  }
  void Stop() {
    m_app->ExitInstance();
    m_app = nullptr;
    m_signOn.reset();
  }
  // Runs SQL on one of the stand-in's files.
  bool RunOnHost(const char* name, const char* sql) {
    sqlite3* db = nullptr;
    const std::string file = m_host->host().folder() + "/" + name;
    char* error = nullptr;
    const bool done = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                      sqlite3_busy_timeout(db, 5000) == SQLITE_OK &&
                      sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK;
    if (!done) ADD_FAILURE() << file << ": " << (error != nullptr ? error : sqlite3_errmsg(db));
    sqlite3_free(error);
    sqlite3_close(db);
    return done;
  }
  // A library and two of its tables become favourites.
  bool AddFavorites() {
    if (m_favorites) return true;
    auto* tree = m_explorer->TreeView();
    KvlListItemArray items;
    const QModelIndex library = Node("All Libraries/KVDEMO");
    const QModelIndex table = Node("All Libraries/KVDEMO/CUSTOMERS");
    const QModelIndex other = Node("All Libraries/KVDEMO/ORDERS");
    if (!library.isValid() || !table.isValid() || !other.isValid()) return false;
    items.Add(tree->GetListItem(library));
    items.Add(tree->GetListItem(table));
    items.Add(tree->GetListItem(other));
    m_favorites = KvlDataClassManager::GetObjectA()->AddFavorite(items, 1) != 0;
    return m_favorites;
  }
  QModelIndex Node(const QString& path) { return HostNode(m_explorer, path); }
  std::string ListedNames() {
    auto* list = m_explorer->DetailList();
    std::string names;
    for (int r = 0; r < list->GetItemCount(); ++r) names += std::string(list->GetListItem(r)->GetString()) + ",";
    return names;
  }
  // Selects the path's node, and with rows those rows of its list.
  bool SelectRow(const Row& row) {
    const QModelIndex node = Node(row.path);
    if (!node.isValid()) return false;
    m_explorer->SetDetailViewActive(false);
    m_explorer->TreeView()->Select(node);
    if (*row.rows == '\0') return true;
    auto* list = m_explorer->DetailList();
    list->selectionModel()->clearSelection();
    for (const QString& name : QString(row.rows).split(',')) {
      int found = -1;
      for (int r = 0; r < list->GetItemCount(); ++r)
        if (QString(list->GetListItem(r)->GetString()) == name) found = r;
      if (found < 0) return false;
      KvlListSelectItem(*list, found);
    }
    m_explorer->SetDetailViewActive(true);
    return true;
  }

  CTrbConsoleApp* m_app = nullptr;
  CTrbExplorerFrame* m_explorer = nullptr;
  std::unique_ptr<kvtest::HostDataSource> m_host;
  std::unique_ptr<SignOn> m_signOn;
  std::string m_password;
  bool m_favorites = false;
};

TEST_F(HostCommands, EachCommandIsEnabledShowsItsMessageAndReachesItsHookByUserAndVersion) {
  const Row rows[] = {
      // The editors: the selection goes to the hook as it is.
      {"DEMO", "6.8", "4.30", 15857, "All Libraries/KVDEMO", "CUSTOMERS,ITEMS", "Yes", true, 0,
       "security CUSTOMERS,ITEMS"},
      {"DEMO", "6.8", "4.30", 15857, "All Libraries/KVDEMO", "", "Yes", true, 0, "security KVDEMO"},
      {"DEMO", "6.8", "4.30", 15860, "All Libraries/KVDEMO", "ORDERS", "Yes", true, 0, "rows ORDERS"},
      {"DEMO", "6.8", "4.30", 15860, "All Libraries", "KVDEMO", "Yes", false, 0, ""},
      // Without the alias module the alias command is disabled.
      {"DEMO", "6.8", "4.30", 15858, "All Libraries/KVDEMO", "ORDERS", "Yes", false, 0, ""},
      // The server dialogs by authority and version.
      {"DEMO", "6.8", "4.30", 15879, "", "", "Yes", true, 0, "options save"},
      {"PLAIN", "6.8", "4.30", 15879, "", "", "Yes", true, 3031, "options show"},
      {"DEMO", "6.8", "4.30", 15825, "", "", "Yes", true, 0, "data administrator"},
      {"PLAIN", "6.8", "4.30", 15825, "", "", "Yes", false, 0, ""},
      {"DEMO", "6.8", "4.30", 15867, "", "", "Yes", true, 0, "clean-up"},
      {"PLAIN", "6.8", "4.30", 15867, "", "", "Yes", false, 0, ""},
      {"DEMO", "6.8", "4.30", 15894, "", "", "Yes", true, 0, "audit"},
      {"DEMO", "6.8", "4.30", 18002, "", "", "Yes", true, 0, "jdbc"},
      {"DEMO", "6.7", "4.30", 15894, "", "", "Yes", true, 0, "audit"},
      {"DEMO", "6.7", "4.30", 18002, "", "", "Yes", false, 0, ""},
      {"DEMO", "6.6", "4.30", 15894, "", "", "Yes", false, 0, ""},
      {"PLAIN", "6.8", "4.30", 15894, "", "", "Yes", false, 0, ""},
      // Member aliases by DBMSVER; a table of one member says so.
      {"DEMO", "6.8", "4.30", 18001, "All Libraries/KVDEMO", "CUSTOMERS", "Yes", true, 15895, ""},
      {"DEMO", "6.8", "4.2", 18001, "All Libraries/KVDEMO", "CUSTOMERS", "Yes", false, 0, ""},
      {"DEMO", "6.8", "4.", 18001, "All Libraries/KVDEMO", "CUSTOMERS", "Yes", false, 0, ""},
      {"DEMO", "6.8", "x.y", 18001, "All Libraries/KVDEMO", "CUSTOMERS", "Yes", false, 0, ""},
      // A mixed selection opens the security editor once per kind, libraries first; the
      // row leading up, of no kind with security, is left out and said so.
      {"DEMO", "6.8", "4.30", 15857, "Favorites", "KVDEMO.CUSTOMERS,KVDEMO", "Yes", true, 0,
       "security KVDEMO; security KVDEMO.CUSTOMERS"},
      // The widest mix a list holds (favourites keep libraries and tables, never columns): a
      // library between two tables, the editor once per kind with the tables together.
      {"DEMO", "6.8", "4.30", 15857, "Favorites", "KVDEMO.ORDERS,KVDEMO,KVDEMO.CUSTOMERS", "Yes", true, 0,
       "security KVDEMO; security KVDEMO.CUSTOMERS,KVDEMO.ORDERS"},
      // A group whose members are read is deleted through the profile entry.
      {"DEMO", "6.8", "4.30", 15856, "Profiles", "SALES", "Yes", true, 0, "delete SALES"},
      // Report servers need host version 6.7 and, there, the authority.
      {"DEMO", "6.6", "4.30", 18003, "Report Servers", "", "Yes", true, 15930, ""},
      {"PLAIN", "6.8", "4.30", 18003, "Report Servers", "", "Yes", true, 15931, ""},
      // All-object authority alone administers the server only where the server does not enforce it.
      {"ALLOBJ", "6.8", "4.30", 15879, "", "", "Yes", true, 3031, "options show"},
      {"ALLOBJ", "6.8", "4.30", 15825, "", "", "Yes", false, 0, ""},
      {"ALLOBJ", "6.8", "4.30", 15867, "", "", "Yes", true, 0, "clean-up"},
      {"ALLOBJ", "6.8", "4.30", 15879, "", "", "Yes", true, 0, "options save", "0"},
      {"ALLOBJ", "6.8", "4.30", 15825, "", "", "Yes", true, 0, "data administrator", "0"},
      // The data administrator: server dialogs, but no catalog clean-up.
      {"DADMIN", "6.8", "4.30", 15879, "", "", "Yes", true, 0, "options save"},
      {"DADMIN", "6.8", "4.30", 15825, "", "", "Yes", true, 0, "data administrator"},
      {"DADMIN", "6.8", "4.30", 18002, "", "", "Yes", true, 0, "jdbc"},
      {"DADMIN", "6.8", "4.30", 15867, "", "", "Yes", false, 0, ""},
      // New profiles: a security administrator, not on the root alone.
      {"DEMO", "6.8", "4.30", 15853, "Profiles", "", "Yes", true, 0, "create user"},
      {"PLAIN", "6.8", "4.30", 15853, "Profiles", "", "Yes", false, 0, ""},
  };
  std::string running;
  for (const Row& row : rows) {
    const std::string start = std::string(row.user) + row.version + row.level + row.enforce;
    if (start != running) {
      if (m_app != nullptr) Stop();
      ASSERT_TRUE(StartOn(row)) << "the stand-in or the console did not start";
      InstallDoubles();
      running = start;
    }
    m_app->WriteProfileString(kPelPreferences, "EditAliasesForSelectionsOnly", row.onlySelected);
    const std::string what = std::to_string(row.command) + " " + row.user + " " + row.version + "/" + row.level +
                             " enforce " + row.enforce + " " + row.path + " [" + row.rows + "]";
    if (std::string(row.path) == "Favorites") { ASSERT_TRUE(AddFavorites()) << what; }
    ASSERT_TRUE(SelectRow(row)) << what << " among: " << ListedNames();
    auto* main = static_cast<CTrbMainFrame*>(m_app->m_pNewMainFrame);
    EXPECT_EQ(row.enabled, main->IsCommandEnabled(row.command) != 0) << what;
    if (!row.enabled) continue;
    g_calls.clear();
    g_boxes.clear();
    main->RouteCommand(row.command);
    EXPECT_EQ(row.message == 0 ? std::vector<QString>{} : std::vector<QString>{KvResources::LoadString(row.message)},
              g_boxes)
        << what;
    std::vector<std::string> calls;
    for (const QString& call : QString(row.call).split("; ", Qt::SkipEmptyParts)) calls.push_back(call.toStdString());
    EXPECT_EQ(calls, g_calls) << what;
    EXPECT_FALSE(m_explorer->IsBusy()) << what;
  }
}

TEST(DbmsVersion, OnlyMajorDotMinorWithinTheTextReads) {
  const struct {
    const char* text;
    bool read;
    int major, minor;
  } cases[] = {{"4.30", true, 4, 30}, {"4.3", true, 4, 3},  {"5.01xyz", true, 5, 1}, {"", false, 0, 0},
               {"4", false, 0, 0},    {"4.", false, 0, 0},  {"x.y", false, 0, 0},    {".3", false, 0, 0},
               {"4.x", false, 0, 0},  {"12.345", true, 12, 34}};
  for (const auto& c : cases) {
    int major = -1, minor = -1;
    EXPECT_EQ(c.read, PelParseDbmsVersion(c.text, major, minor)) << c.text;
    if (c.read) { EXPECT_EQ(c.major * 100 + c.minor, major * 100 + minor) << c.text; }
  }
}

}  // namespace
