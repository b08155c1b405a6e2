// The server defaults on the host stand-in through the suite's driver: an
// administrator's changes go as CHGSRVRDFT, SETLIBACC and SET, and a second
// user signed on through the driver reads them back; a plain user's change
// is refused and changes nothing; a product library that is not a system
// name sends nothing.
#include "host_process.h"

#include <CTrbConsoleApp.h>
#include <KvResourceModule.h>
#include <KvTranslation.h>
#include <KvlDatasource.h>
#include <KvlDatasourceListItem.h>
#include <KvlDatasourceManager.h>
#include <KvlInfoManager.h>
#include <KvlListItemArray.h>
#include <KvlSubFileResults.h>
#include <PelConnect.h>
#include <PelMessageListDlg.h>
#include <PelProfile.h>
#include <PelServerDefaults.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

std::vector<QString> g_boxes;
int Capture(LPCTSTR text, UINT, UINT) {
  g_boxes.push_back(QString::fromUtf8(text));
  return IDOK;
}

const std::vector<std::string> kUsers = {"--user", "ADMIN:SECRET1", "--user", "PLAIN:SECRET1",
                                         "--special-authority", "ADMIN:*SECADM"};

class ServerDefaults : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    s_host = new kvtest::HostDataSource(KV_SOURCE_DIR, "/tmp/kvadmin-defaults", "Defaults Admin", kUsers);
    if (!s_host->ready()) return;
    std::vector<std::string> odd = kUsers;
    odd.insert(odd.end(), {"--host-library", "A'B"});
    s_odd = new kvtest::HostProcess(kvtest::ProgramFolder() + "kvhost", odd);
    s_ready = kvtest::RegisterHostDsn(KV_SOURCE_DIR, s_host->folder(), "Defaults Plain", s_host->host().port()) &&
              kvtest::RegisterHostDsn(KV_SOURCE_DIR, s_host->folder(), "Defaults Odd Library", s_odd->port());
  }
  static void TearDownTestSuite() {
    delete s_odd;
    delete s_host;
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
    KvlSetSubFileCacheDirectory(s_host->folder().c_str());
    m_set = std::make_unique<KvlInfoManagerSet>();
    m_app->WriteProfileString(kPelPreferences, "ConnectAs", "1");
    m_owner = std::make_unique<QWidget>();
    m_owner->show();
    QApplication::setActiveWindow(m_owner.get());
    g_boxes.clear();
    QObject::connect(&m_answer, &QTimer::timeout, [this] { Answer(); });
    m_answer.start(20);
  }
  void TearDown() override {
    for (KvlDatasourceListItem* item : m_connected) item->Disconnect();
    m_set.reset();
  }

  // Signs on as user in the driver's dialog; other windows are closed, their kinds noted.
  void Answer() {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr || dialog->property("answered").toBool()) return;
    dialog->setProperty("answered", true);
    if (auto* user = dialog->findChild<QLineEdit*>("1011")) {
      user->setText(m_user);
      dialog->findChild<QLineEdit*>("1012")->setText("SECRET1");
      dialog->findChild<QPushButton*>("1")->click();
    } else if (auto* list = dynamic_cast<PelMessageListDlg*>(dialog)) {
      ++m_messageLists;
      list->reject();
    } else {
      dialog->findChild<QPushButton*>("1")->click();
    }
  }
  KvlDatasource Connect(const char* dsn, const char* user) {
    m_user = user;
    KvlListItemArray* items = nullptr;
    KvlDatasourceManager::GetObjectA()->GetListItems(0, items, nullptr);
    KvlDatasource datasource;
    for (int i = 0; items != nullptr && i < items->GetSize(); ++i) {
      auto* item = static_cast<KvlDatasourceListItem*>(items->GetAt(i));
      if (item->GetString() != dsn) continue;
      EXPECT_EQ(1, PelConnectDatasource(item, datasource)) << dsn;
      item->GetDatasource(datasource);
      m_connected.push_back(item);
    }
    return datasource;
  }
  static PelServerSettings Read(KvlDatasource datasource, PelServerInfo* info = nullptr) {
    PelServerSettings settings;
    PelServerInfo read;
    datasource.Attach();
    PelReadServerDefaults(datasource, settings, read);
    datasource.Release();
    if (info != nullptr) *info = read;
    return settings;
  }

  static kvtest::HostDataSource* s_host;
  static kvtest::HostProcess* s_odd;
  static bool s_ready;
  CTrbConsoleApp* m_app = nullptr;
  std::unique_ptr<KvlInfoManagerSet> m_set;
  std::unique_ptr<QWidget> m_owner;
  std::vector<KvlDatasourceListItem*> m_connected;
  const char* m_user = "ADMIN";
  QTimer m_answer;
  int m_messageLists = 0;
};

kvtest::HostDataSource* ServerDefaults::s_host = nullptr;
kvtest::HostProcess* ServerDefaults::s_odd = nullptr;
bool ServerDefaults::s_ready = false;

TEST_F(ServerDefaults, AnAdministratorsChangesAreWhatAnotherUserReads) {
  KvlDatasource admin = Connect("Defaults Admin", "ADMIN");
  PelServerInfo info;
  const PelServerSettings start = Read(admin, &info);
  // A new server: *ALL for both, all-object users held to the product's rule.
  PelServerSettings expected;
  expected.enforceAllObject = 1;
  EXPECT_EQ(expected, start);
  EXPECT_EQ(CString("KESTROVA"), info.hostLibrary);
  EXPECT_DOUBLE_EQ(6.1, info.hostVersionNumber);

  PelServerSettings changed = start;
  changed.libraryAuthority = 1;
  changed.enforceAllObject = 0;
  changed.libraryAccess = 1;
  changed.clearByOwner = 1;
  EXPECT_EQ(1, PelServerDefaultsApplier(admin, start).Apply(m_owner.get(), changed));
  EXPECT_EQ(std::vector<QString>{KvResources::LoadString(15005)}, g_boxes);

  KvlDatasource plain = Connect("Defaults Plain", "PLAIN");
  EXPECT_EQ(changed, Read(plain));

  // The plain user is refused and nothing changes; no saved message.
  g_boxes.clear();
  PelServerSettings refused = changed;
  refused.fileAuthority = 1;
  refused.clearForGroup = 1;
  EXPECT_EQ(0, PelServerDefaultsApplier(plain, changed).Apply(m_owner.get(), refused));
  EXPECT_EQ(1, m_messageLists);
  EXPECT_EQ(std::vector<QString>{}, g_boxes);
  EXPECT_EQ(changed, Read(admin));
  // A SET alone is refused to him too.
  PelServerSettings set = changed;
  set.clearForGroup = 1;
  EXPECT_EQ(0, PelServerDefaultsApplier(plain, changed).Apply(m_owner.get(), set));
  EXPECT_EQ(2, m_messageLists);
  EXPECT_EQ(changed, Read(admin));
  // The administrator's SET goes.
  EXPECT_EQ(1, PelServerDefaultsApplier(admin, changed).Apply(m_owner.get(), set));
  EXPECT_EQ(set, Read(plain));
}

TEST_F(ServerDefaults, AProductLibraryThatIsNoSystemNameSendsNothing) {
  KvlDatasource odd = Connect("Defaults Odd Library", "ADMIN");
  const PelServerSettings start = Read(odd);
  PelServerSettings changed = start;
  changed.libraryAuthority = 1;
  EXPECT_EQ(0, PelServerDefaultsApplier(odd, start).Apply(m_owner.get(), changed));
  EXPECT_EQ(std::vector<QString>{KvResources::LoadString(15073).arg("A'B")}, g_boxes);
  EXPECT_EQ(start, Read(odd));
}

}  // namespace
