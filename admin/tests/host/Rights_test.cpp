// How the console connects to the host stand-in through the suite's driver
// and whether it offers administration: the sign-on in the driver's dialog,
// the rights check under both ENF_SCSEC_ALLOBJ values, and ConnectAs on a
// server of host version 5.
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
#include <PelProfile.h>
#include <PelTexts.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>

#include <memory>

namespace {

// Flags and values alternate, one pair per setting. All users share one password because Connect
// types the same one for whichever user it is given. ADMIN and ALLOBJ are each passed one special
// authority; TESTER and QSECOFR are passed none, although the rights test expects QSECOFR to
// administer.
const std::vector<std::string> kUsers = {"--user", "ADMIN:SECRET1", "--user", "TESTER:SECRET1", "--user",
                                         "ALLOBJ:SECRET1", "--user", "QSECOFR:SECRET1", "--special-authority",
                                         "ADMIN:*SECADM", "--special-authority", "ALLOBJ:*ALLOBJ"};

// Appends to a copy, so kUsers stays the common base of each host's command line.
std::vector<std::string> With(std::initializer_list<std::string> more) {
  std::vector<std::string> args = kUsers;
  args.insert(args.end(), more);
  return args;
}

std::vector<QString> g_boxes;
}  // namespace
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
namespace {
// Answers at once with IDOK, so a box raised inside Connect cannot wait for a click. Tests compare
// the whole of g_boxes, which makes an unexpected box fail them too.
int Capture(LPCTSTR text, UINT, UINT) {
  g_boxes.push_back(QString::fromUtf8(text));
  return IDOK;
}

class Rights : public ::testing::Test {
protected:
  // The enforcing host comes first because its folder also receives the two other data source
  // registrations. If it is not ready, s_ready stays false, the other pointers stay null and SetUp
  // skips each test.
  static void SetUpTestSuite() {
    s_enforced = new kvtest::HostDataSource(KV_SOURCE_DIR, "/tmp/kvadmin-host", "Kestrova Host Enforced", kUsers);
    if (!s_enforced->ready()) return;
    const std::string programs = kvtest::ProgramFolder();
    s_open = new kvtest::HostProcess(programs + "kvhost", With({"--enforce-all-object", "0"}));
    s_old = new kvtest::HostProcess(programs + "kvhost", With({"--host-version", "5.4"}));
    s_ready = kvtest::RegisterHostDsn(KV_SOURCE_DIR, s_enforced->folder(), "Kestrova Host Open", s_open->port()) &&
              kvtest::RegisterHostDsn(KV_SOURCE_DIR, s_enforced->folder(), "Kestrova Host Old", s_old->port());
  }
  static void TearDownTestSuite() {
    delete s_old;
    delete s_open;
    delete s_enforced;
  }
  void SetUp() override {
    if (!s_ready) GTEST_SKIP() << "the driver or the stand-in is not built";
    static int argc = 1;
    static char name[] = "KVADMIN_host_tests";
    static char* argv[] = {name, nullptr};
    // Built on the first SetUp that gets this far and kept for the rest of the process. argc, name
    // and argv are static as well, so they outlive the call that hands them over.
    static CTrbConsoleApp* app = [] {
      auto* made = new CTrbConsoleApp(argc, argv);
      made->SetRegistryKey("Kestrova");
      made->SetProfileName("KVADMIN.INI");
      KvTranslation::SetResourceHandle("A");
      KvSetMessageBoxHandler(&Capture);
      return made;
    }();
    m_app = app;
    KvlSetSubFileCacheDirectory(s_enforced->folder().c_str());
    m_set = std::make_unique<KvlInfoManagerSet>();
    // Written before each test, since the ConnectAs test leaves "2" behind and the profile
    // outlives the fixture.
    m_app->WriteProfileString(kPelPreferences, "ConnectAs", "1");
    g_boxes.clear();
  }
  void TearDown() override { m_set.reset(); }

  // Returns the first entry whose text equals dsn, or null when there is no list or no match, so
  // callers assert on it before use.
  KvlDatasourceListItem* Item(const char* dsn) {
    KvlListItemArray* items = nullptr;
    KvlDatasourceManager::GetObjectA()->GetListItems(0, items, nullptr);
    for (int i = 0; items != nullptr && i < items->GetSize(); ++i)
      if (items->GetAt(i)->GetString() == dsn) return static_cast<KvlDatasourceListItem*>(items->GetAt(i));
    return nullptr;
  }
  // Connects the item through the console, signing on as user in the driver's dialog.
  int Connect(KvlDatasourceListItem* item, const char* user) {
    // Counts only sign-on dialogs; the collection dialog returns before the increment.
    int dialogs = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      // The timer keeps firing every 20 ms, even while a click is still being handled. The
      // property marks a dialog as dealt with, so it is neither filled in nor counted twice.
      if (dialog == nullptr || dialog->property("answered").toBool()) return;
      dialog->setProperty("answered", true);
      auto* userField = dialog->findChild<QLineEdit*>("1011");
      if (userField == nullptr) {  // the collection to work in: the one offered
        dialog->findChild<QPushButton*>("1")->click();
        return;
      }
      ++dialogs;
      userField->setText(user);
      dialog->findChild<QLineEdit*>("1012")->setText("SECRET1");
      dialog->findChild<QPushButton*>("1")->click();
    });
    answer.start(20);
    // The driver's dialog needs a window to belong to, as the console's frame is.
    QWidget owner;
    owner.show();
    QApplication::setActiveWindow(&owner);
    KvlDatasource datasource;
    // Blocks while the driver's dialogs are open; the timer fires in their event loop and answers
    // them. The lambda refers to locals of this function, which is sound because the timer is
    // destroyed on return as well.
    const int connected = PelConnectDatasource(item, datasource);
    m_dialogs = dialogs;
    return connected;
  }

  static kvtest::HostDataSource* s_enforced;
  static kvtest::HostProcess* s_open;
  static kvtest::HostProcess* s_old;
  static bool s_ready;
  CTrbConsoleApp* m_app = nullptr;
  std::unique_ptr<KvlInfoManagerSet> m_set;
  int m_dialogs = 0;
};

kvtest::HostDataSource* Rights::s_enforced = nullptr;
kvtest::HostProcess* Rights::s_open = nullptr;
kvtest::HostProcess* Rights::s_old = nullptr;
bool Rights::s_ready = false;

TEST_F(Rights, TheCheckFollowsTheUserAndTheServersAllObjectRule) {
  // ALLOBJ is the user whose result depends on the server: 0 on the enforcing host, 1 on the open
  // one. TESTER gets 0 on both, which shows that the open rule alone grants nothing.
  const struct {
    const char* dsn;
    const char* user;
    int rights;
  } cases[] = {{"Kestrova Host Enforced", "ADMIN", 1},  {"Kestrova Host Enforced", "QSECOFR", 1},
               {"Kestrova Host Enforced", "ALLOBJ", 0}, {"Kestrova Host Enforced", "TESTER", 0},
               {"Kestrova Host Open", "ALLOBJ", 1},     {"Kestrova Host Open", "TESTER", 0}};
  for (const auto& c : cases) {
    KvlDatasourceListItem* item = Item(c.dsn);
    ASSERT_NE(nullptr, item) << c.dsn;
    ASSERT_EQ(1, Connect(item, c.user)) << c.dsn << " " << c.user;
    EXPECT_EQ(1, m_dialogs);
    EXPECT_NE(-1, item->GetConnectionName().Find(";ORVEL_ADMIN;0.1;"));
    EXPECT_EQ(c.rights, PelIsServerAdministrator(item)) << c.dsn << " " << c.user;
    // Several cases share one item, so each must end disconnected for the next user to be asked to
    // sign on.
    item->Disconnect();
  }
  EXPECT_EQ(std::vector<QString>{}, g_boxes);
}

TEST_F(Rights, ConnectAsDecidesTheClientAndTheVersionTestOnAnOldServer) {
  KvlDatasourceListItem* item = Item("Kestrova Host Old");
  ASSERT_NE(nullptr, item);
  // ConnectAs is still "1" from SetUp. Host version 5.4 is turned down under it with a single box,
  // and the item stays unconnected.
  EXPECT_EQ(0, Connect(item, "ADMIN"));
  EXPECT_FALSE(item->IsConnected());
  EXPECT_EQ(std::vector<QString>{KvResources::LoadString(kPelOldHostVersion)}, g_boxes);

  m_app->WriteProfileString(kPelPreferences, "ConnectAs", "-1");
  g_boxes.clear();
  EXPECT_EQ(1, Connect(item, "ADMIN"));
  EXPECT_NE(-1, item->GetConnectionName().Find(";ORVEL_SECPLS;0.1;"));
  EXPECT_EQ(std::vector<QString>{}, g_boxes);
  item->Disconnect();

  // With "2" the attempt fails before a sign-on dialog appears, hence the count of 0.
  m_app->WriteProfileString(kPelPreferences, "ConnectAs", "2");
  EXPECT_EQ(0, Connect(item, "ADMIN"));
  EXPECT_EQ(0, m_dialogs);
  EXPECT_FALSE(item->IsConnected());
}

}  // namespace
