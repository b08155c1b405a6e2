// The explorer's object commands on the host stand-in through the suite's
// driver, one table of command x selection x user x host version: whether
// the command is enabled, the message it shows, and the editor hook or
// dialog entry it reaches with its arguments (recording doubles).
#include "host_process.h"

#include <CTrbConsoleApp.h>
#include <CTrbExplorerFrame.h>
#include <CTrbMainFrame.h>
#include <KvResourceModule.h>
#include <KvTranslation.h>
#include <KvlDatasourceListItem.h>
#include <KvlListCtrl.h>
#include <PelEntryPoints.h>
#include <PelProfile.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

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
      if (auto* ok = dialog->findChild<QPushButton*>("1")) ok->click();
    });
    m_timer.start(20);
  }

private:
  const char* m_user;
  const char* m_password;
  QTimer m_timer;
};

struct Row {
  const char* user;     // DEMO (security and all-object authority) or PLAIN
  const char* version;  // --host-version
  const char* level;    // --server-level, the DBMSVER
  UINT command;
  const char* path;        // the tree node selected, "/"-separated under the source
  const char* rows;        // rows selected in its detail list ("" the tree node itself)
  const char* onlySelected;  // EditAliasesForSelectionsOnly
  bool enabled;
  UINT message;            // 0: none
  const char* call;        // "": none
};

class HostCommands : public ::testing::Test {
protected:
  void TearDown() override {
    if (m_app != nullptr) m_app->ExitInstance();
    KvTranslation::SetResourceHandle("A");
    PelEntries() = PelEntryPoints{};
  }
  bool StartOn(const std::string& version, const std::string& level, const char* user, const char* password) {
    m_host.reset();
    m_host = std::make_unique<kvtest::HostDataSource>(
        KV_SOURCE_DIR, "/tmp/kvadmin-commands", "Kestrova Host Demo",
        std::vector<std::string>{"--demo-catalog", "--user", "DEMO:DEMO1", "--special-authority",
                                 "DEMO:*ALLOBJ *SECADM", "--user", "PLAIN:PLAIN1", "--host-version", version,
                                 "--server-level", level});
    if (!m_host->ready()) return false;
    unsetenv("XDG_RUNTIME_DIR");
    static int argc = 1;
    static char name[] = "KVADMIN_host_tests";
    static char* argv[] = {name, nullptr};
    if (qApp == nullptr) new CTrbConsoleApp(argc, argv);
    m_app = static_cast<CTrbConsoleApp*>(KvlWinApp::App());
    m_app->m_bSplashEnabled = FALSE;
    m_app->SetRegistryKey("Kestrova");
    m_app->SetProfileName("KVADMIN.INI");
    m_app->WriteProfileString("CacheSettings", "CacheDirectory", m_host->folder().c_str());
    m_app->WriteProfileString(kPelPreferences, "AlwaysShowWizardPrompt", "No");
    m_app->WriteProfileString(kPelPreferences, "ConnectAs", "1");
    m_app->WriteProfileString(kPelPreviousValues, "LastDatasource", "Kestrova Host Demo");
    KvSetMessageBoxHandler(&CaptureBox);
    m_signOn = std::make_unique<SignOn>(user, password);
    if (!m_app->InitInstance()) return false;
    m_explorer = dynamic_cast<CTrbExplorerFrame*>(static_cast<CTrbMainFrame*>(m_app->m_pNewMainFrame)->ActiveChildFrame());
    return m_explorer != nullptr;
  }
  void Stop() {
    m_app->ExitInstance();
    m_app = nullptr;
    m_signOn.reset();
  }
  QModelIndex Node(const QString& path) {
    auto* tree = m_explorer->TreeView();
    QModelIndex node = tree->Model()->index(0, 0, tree->RootIndex());  // the one source
    tree->ExpandNode(node);
    for (const QString& part : path.split('/', Qt::SkipEmptyParts)) {
      const QModelIndex parent = node;
      node = QModelIndex();
      for (int row = 0; row < tree->Model()->rowCount(parent); ++row)
        if (tree->Model()->index(row, 0, parent).data().toString() == part) node = tree->Model()->index(row, 0, parent);
      if (!node.isValid()) return node;
      tree->ExpandNode(node);
    }
    return node;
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
};

TEST_F(HostCommands, EachCommandIsEnabledShowsItsMessageAndReachesItsHookByUserAndVersion) {
  const Row rows[] = {
      // The editors: the selection goes to the hook as it is.
      {"DEMO", "6.8", "4.30", 15857, "All Libraries/KVDEMO", "CUSTOMERS,ITEMS", "Yes", true, 0,
       "security CUSTOMERS,ITEMS"},
      {"DEMO", "6.8", "4.30", 15857, "All Libraries/KVDEMO", "", "Yes", true, 0, "security KVDEMO"},
      {"DEMO", "6.8", "4.30", 15860, "All Libraries/KVDEMO", "ORDERS", "Yes", true, 0, "rows ORDERS"},
      {"DEMO", "6.8", "4.30", 15860, "All Libraries", "KVDEMO", "Yes", false, 0, ""},
      // The stand-in's applications give DEMO no alias module.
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
      // New profiles: a security administrator, not on the root alone.
      {"DEMO", "6.8", "4.30", 15853, "Profiles", "", "Yes", true, 0, ""},
      {"PLAIN", "6.8", "4.30", 15853, "Profiles", "", "Yes", false, 0, ""},
  };
  std::string running;
  for (const Row& row : rows) {
    const std::string start = std::string(row.user) + row.version + row.level;
    if (start != running) {
      if (m_app != nullptr) Stop();
      ASSERT_TRUE(StartOn(row.version, row.level, row.user, std::string(row.user) == "DEMO" ? "DEMO1" : "PLAIN1"))
          << "the stand-in or the console did not start";
      InstallDoubles();
      running = start;
    }
    m_app->WriteProfileString(kPelPreferences, "EditAliasesForSelectionsOnly", row.onlySelected);
    const std::string what = std::to_string(row.command) + " " + row.user + " " + row.version + "/" + row.level +
                             " " + row.path + " [" + row.rows + "]";
    ASSERT_TRUE(SelectRow(row)) << what;
    auto* main = static_cast<CTrbMainFrame*>(m_app->m_pNewMainFrame);
    EXPECT_EQ(row.enabled, main->IsCommandEnabled(row.command) != 0) << what;
    if (!row.enabled) continue;
    g_calls.clear();
    g_boxes.clear();
    main->RouteCommand(row.command);
    EXPECT_EQ(row.message == 0 ? std::vector<QString>{} : std::vector<QString>{KvResources::LoadString(row.message)},
              g_boxes)
        << what;
    EXPECT_EQ(*row.call == '\0' ? std::vector<std::string>{} : std::vector<std::string>{row.call}, g_calls) << what;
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
    if (c.read) EXPECT_EQ(c.major * 100 + c.minor, major * 100 + minor) << c.text;
  }
}

}  // namespace
