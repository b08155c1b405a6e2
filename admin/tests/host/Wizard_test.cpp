// The wizards' data-source page on the host stand-in through the suite's
// driver: Next connects the chosen source, signing on in the driver's dialog,
// and goes on only when the user passes the page's check, for users of each
// kind under both settings of the server's all-object rule.
#include "host_process.h"

#include <CTrbConsoleApp.h>
#include <KvResourceModule.h>
#include <KvTranslation.h>
#include <KvlDatasourceListItem.h>
#include <KvlDatasourceManager.h>
#include <KvlInfoManager.h>
#include <KvlListCtrl.h>
#include <KvlListItemArray.h>
#include <KvlSubFileResults.h>
#include <PelProfile.h>
#include <PelWizardSheet.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <deque>
#include <functional>
#include <memory>

namespace {

const std::vector<std::string> kUsers = {"--demo-catalog", "--user", "DEMO:SECRET1", "--user", "PLAIN:SECRET1",
                                         "--user", "ALLOBJ:SECRET1", "--special-authority", "DEMO:*ALLOBJ *SECADM",
                                         "--special-authority", "ALLOBJ:*ALLOBJ"};

std::vector<QString> g_boxes;
int Capture(LPCTSTR text, UINT, UINT) {
  g_boxes.push_back(QString::fromUtf8(text));
  return IDOK;
}

// The product's modules each user may run: DEMO all of them, ALLOBJ the alias
// and security modules, PLAIN none.
bool SeedModules(const std::string& folder) {
  sqlite3* db = nullptr;
  const std::string path = folder + "/applications.sqlite";
  bool done = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db,
                           "DELETE FROM application_authorities WHERE user_name = 'PLAIN' AND application = "
                           "'ORVEL_SECPLS';"
                           "INSERT INTO application_authorities VALUES"
                           " ('DEMO', 'ORVEL_RESMGR', 'Resources', '1', '', 'YNNYY'),"
                           " ('DEMO', 'ORVEL_COVIEW', 'Aliases', '1', '', 'YNNYY'),"
                           " ('ALLOBJ', 'ORVEL_COVIEW', 'Aliases', '1', '', 'YNNYY');",
                           nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return done;
}

// Runs a modal sheet through steps, each taken once the sheet is the modal
// window; the driver's sign-on on the way is answered as user (or cancelled).
class SheetDriver {
public:
  SheetDriver(QWidget* sheet, const char* user) : m_sheet(sheet), m_user(user) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
    m_timer.start(20);
  }
  void Then(std::function<void()> step) { m_steps.push_back(std::move(step)); }
  int SignOns() const { return m_signOns; }

private:
  void Tick() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    if (modal == m_sheet) {
      if (m_steps.empty() || m_busy) return;
      m_busy = true;
      // Outside this timer's slot, so that it answers the sign-on the step opens.
      QTimer::singleShot(0, m_sheet, [this] {
        auto step = std::move(m_steps.front());
        m_steps.pop_front();
        step();
        m_busy = false;
      });
      return;
    }
    if (modal->property("answered").toBool()) return;
    modal->setProperty("answered", true);
    auto* user = modal->findChild<QLineEdit*>("1011");
    if (user != nullptr && m_user == nullptr) {
      modal->close();
      return;
    }
    if (user != nullptr) {
      ++m_signOns;
      user->setText(m_user);
      modal->findChild<QLineEdit*>("1012")->setText("SECRET1");
    }
    modal->findChild<QPushButton*>("1")->click();  // the sign-on, or the collection offered
  }

  QWidget* m_sheet;
  const char* m_user;
  QTimer m_timer;
  std::deque<std::function<void()>> m_steps;
  bool m_busy = false;
  int m_signOns = 0;
};

class WizardDatasourcePage : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    s_enforced = new kvtest::HostDataSource(KV_SOURCE_DIR, "/tmp/kvadmin-wizard", "Wizard Enforced", kUsers);
    if (!s_enforced->ready()) return;
    std::vector<std::string> open = kUsers;
    open.insert(open.end(), {"--enforce-all-object", "0"});
    s_open = new kvtest::HostProcess(kvtest::ProgramFolder() + "kvhost", open);
    s_ready = kvtest::RegisterHostDsn(KV_SOURCE_DIR, s_enforced->folder(), "Wizard Open", s_open->port()) &&
              SeedModules(s_enforced->host().folder()) && SeedModules(s_open->folder());
  }
  static void TearDownTestSuite() {
    delete s_open;
    delete s_enforced;
  }
  void SetUp() override {
    if (!s_ready) GTEST_SKIP() << "the driver or the stand-in is not built";
    static int argc = 1;
    static char name[] = "KVADMIN_host_tests";
    static char* argv[] = {name, nullptr};
    if (qApp == nullptr) new CTrbConsoleApp(argc, argv);
    m_app = static_cast<CTrbConsoleApp*>(KvlWinApp::App());
    m_app->SetRegistryKey("Kestrova");
    m_app->SetProfileName("KVADMIN.INI");
    KvTranslation::SetResourceHandle("A");
    KvSetMessageBoxHandler(&Capture);
    KvlSetSubFileCacheDirectory(s_enforced->folder().c_str());
    m_set = std::make_unique<KvlInfoManagerSet>();
    m_app->WriteProfileString(kPelPreferences, "ConnectAs", "1");
    g_boxes.clear();
  }
  void TearDown() override { m_set.reset(); }

  KvlDatasourceListItem* Item(const char* dsn) {
    KvlListItemArray* items = nullptr;
    KvlDatasourceManager::GetObjectA()->GetListItems(0, items, nullptr);
    for (int i = 0; items != nullptr && i < items->GetSize(); ++i)
      if (items->GetAt(i)->GetString() == dsn) return static_cast<KvlDatasourceListItem*>(items->GetAt(i));
    return nullptr;
  }

  static kvtest::HostDataSource* s_enforced;
  static kvtest::HostProcess* s_open;
  static bool s_ready;
  CTrbConsoleApp* m_app = nullptr;
  std::unique_ptr<KvlInfoManagerSet> m_set;
};

kvtest::HostDataSource* WizardDatasourcePage::s_enforced = nullptr;
kvtest::HostProcess* WizardDatasourcePage::s_open = nullptr;
bool WizardDatasourcePage::s_ready = false;

// A wizard of the data-source page and one page after it.
struct TestWizard {
  explicit TestWizard(QWidget* owner) : sheet(owner, 170, 1), next(3209) { sheet.AddPage(&next); }
  PelWizardSheet sheet;
  CPropertyPage next;
};

TEST_F(WizardDatasourcePage, NextGoesOnOnlyForAUserWhoPassesTheCheck) {
  const int modes[] = {0, 1, 3, 4, 6, 7, 9};
  const struct {
    const char* dsn;
    const char* user;
    bool passes[std::size(modes)];
  } cases[] = {
      {"Wizard Enforced", "DEMO", {true, true, true, true, true, true, true}},
      {"Wizard Enforced", "PLAIN", {true, false, false, false, false, false, true}},
      {"Wizard Enforced", "ALLOBJ", {true, true, false, true, false, false, true}},
      {"Wizard Open", "DEMO", {true, true, true, true, true, true, true}},
      {"Wizard Open", "PLAIN", {true, false, false, false, false, false, true}},
      {"Wizard Open", "ALLOBJ", {true, true, false, true, true, false, true}},
  };
  QWidget owner;
  owner.show();
  QApplication::setActiveWindow(&owner);
  const QString refused = KvResources::LoadString(15036);
  for (const auto& c : cases) {
    KvlDatasourceListItem* item = Item(c.dsn);
    ASSERT_NE(nullptr, item) << c.dsn;
    for (size_t m = 0; m < std::size(modes); ++m) {
      SCOPED_TRACE(testing::Message() << c.dsn << " " << c.user << " mode " << modes[m]);
      TestWizard wizard(&owner);
      wizard.sheet.m_datasourcePage.m_pDatasourceItem = item;
      wizard.sheet.m_datasourcePage.m_nCheck = modes[m];
      int page = -1;
      SheetDriver driver(&wizard.sheet, c.user);
      driver.Then([&] { wizard.sheet.PressNext(); });
      driver.Then([&] {
        page = wizard.sheet.GetActiveIndex();
        wizard.sheet.PressCancel();
      });
      g_boxes.clear();
      wizard.sheet.DoModal();
      EXPECT_EQ(c.passes[m] ? 1 : 0, page);
      EXPECT_EQ(c.passes[m] ? std::vector<QString>{} : std::vector<QString>{refused}, g_boxes);
      // Only the first Next signs on; the source stays connected after a refusal.
      EXPECT_EQ(m == 0 ? 1 : 0, driver.SignOns());
      EXPECT_TRUE(item->IsConnected());
      EXPECT_EQ(item, wizard.sheet.GetDatasourceItem());
    }
    item->Disconnect();
  }
}

TEST_F(WizardDatasourcePage, ARefusedSignOnKeepsThePageAndTheRowsPicture) {
  QWidget owner;
  owner.show();
  QApplication::setActiveWindow(&owner);
  KvlDatasourceListItem* item = Item("Wizard Open");
  ASSERT_NE(nullptr, item);
  TestWizard wizard(&owner);
  wizard.sheet.m_datasourcePage.m_pDatasourceItem = item;
  int page = -1;
  QIcon before;
  QIcon after;
  SheetDriver driver(&wizard.sheet, nullptr);
  auto icon = [&] {
    KvlListCtrl* list = wizard.sheet.m_datasourcePage.List();
    return list->Model()->index(list->selectionModel()->selectedRows().value(0).row(), 0);
  };
  driver.Then([&] {
    EXPECT_TRUE(wizard.sheet.GetDlgItem(ID_WIZNEXT)->isEnabled());
    before = icon().data(Qt::DecorationRole).value<QIcon>();
    wizard.sheet.PressNext();
  });
  driver.Then([&] {
    page = wizard.sheet.GetActiveIndex();
    after = icon().data(Qt::DecorationRole).value<QIcon>();
    wizard.sheet.PressCancel();
  });
  wizard.sheet.DoModal();
  EXPECT_EQ(0, page);
  EXPECT_FALSE(item->IsConnected());
  EXPECT_EQ(before.cacheKey(), after.cacheKey());
}

}  // namespace
