// The explorer's source connected, disconnected and connected again on the
// host stand-in through the suite's driver, with the driver parking the
// connection at disconnect as the run command's data source has it
// (OptimizedConnectionLimit=2): the next connect takes the parked one over.
// A program of its own, so that no parked connection outlives it into
// another program's tests.
#include "HostConsole.h"
#include "host_process.h"

#include <CTrbConsoleApp.h>
#include <CTrbExplorerFrame.h>
#include <CTrbMainFrame.h>
#include <KvlDatasourceListItem.h>
#include <KvlDatasourceManager.h>
#include <KvTranslation.h>
#include <mfc/KvHooks.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

// Answers each login dialog the driver shows once, as the user; any other
// window is closed with its OK button.
class LoginAnswer {
public:
  LoginAnswer(const char* user, const char* password) {
    QObject::connect(&m_timer, &QTimer::timeout, [this, user, password] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (dialog == nullptr || dialog->property("answered").toBool()) return;
      dialog->setProperty("answered", true);
      if (auto* name = dialog->findChild<QLineEdit*>("1011")) {
        ++m_logins;
        name->setText(user);
        dialog->findChild<QLineEdit*>("1012")->setText(password);
      }
      if (auto* ok = dialog->findChild<QPushButton*>("1"))
        ok->click();
      else
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    m_timer.start(20);
  }
  int Logins() const { return m_logins; }

private:
  QTimer m_timer;
  int m_logins = 0;
};

QStringList g_boxes;
int CaptureBox(LPCTSTR text, UINT, UINT) {
  g_boxes << QString::fromUtf8(text);
  return IDOK;
}

QString ConnectErrors() {
  const CStringArray& errors = KvlDatasourceManager::GetObjectA()->GetConnectErrors();
  QStringList lines;
  for (int i = 0; i < errors.GetSize(); ++i) lines << QString::fromUtf8(static_cast<const char*>(errors[i]));
  return lines.join('\n');
}

// The driver's parked connections of the source, from the module the Driver Manager loaded; -1 when not loaded.
int Parked() {
  void* module = dlopen((kvtest::ProgramFolder() + "KVODBC.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (module == nullptr) return -1;
  using Status = int32_t (*)(uint16_t, int16_t*, int16_t*, const char*);
  auto status = reinterpret_cast<Status>(dlsym(module, "KVODBCStatus"));
  int16_t active = 0, parked = -1;
  if (status != nullptr) status(0, &active, &parked, "Kestrova Host Demo");
  dlclose(module);
  return parked;
}

class HostReconnect : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    s_host = new kvtest::HostDataSource(
        KV_SOURCE_DIR, "/tmp/kvadmin-reconnect", "Kestrova Host Demo",
        {"--demo-catalog", "--user", "DEMO:DEMO1", "--special-authority", "DEMO:*ALLOBJ *SECADM"});
    s_parking = s_host->ready() && kvtest::RegisterHostDsn(KV_SOURCE_DIR, s_host->folder(), "Kestrova Host Demo",
                                                           s_host->host().port(), "OptimizedConnectionLimit=2");
  }
  static void TearDownTestSuite() { delete s_host; }
  void SetUp() override {
    if (!s_parking) GTEST_SKIP() << "the driver or the stand-in is not built";
    m_app = HostConsoleApp("KVADMIN_host_reconnect_tests", s_host->folder());
    KvSetMessageBoxHandler(&CaptureBox);
    g_boxes.clear();
  }
  void TearDown() override {
    if (m_app != nullptr) m_app->ExitInstance();
    KvTranslation::SetResourceHandle("A");
  }

  static kvtest::HostDataSource* s_host;
  static bool s_parking;
  CTrbConsoleApp* m_app = nullptr;
};

kvtest::HostDataSource* HostReconnect::s_host = nullptr;
bool HostReconnect::s_parking = false;

TEST_F(HostReconnect, ASourceDisconnectedConnectsAgainOnItsParkedConnection) {
  LoginAnswer login("DEMO", "DEMO1");
  ASSERT_TRUE(m_app->InitInstance());
  auto* frame = static_cast<CTrbMainFrame*>(m_app->m_pNewMainFrame);
  auto* explorer = dynamic_cast<CTrbExplorerFrame*>(frame->ActiveChildFrame());
  ASSERT_NE(nullptr, explorer);
  const QModelIndex source = HostOpen(explorer, HostSource(explorer, "DEMO"));
  auto* item = dynamic_cast<KvlDatasourceListItem*>(explorer->TreeView()->GetListItem(source));
  ASSERT_NE(nullptr, item);
  ASSERT_TRUE(item->IsConnected()) << ConnectErrors().toStdString();
  // Twice: each disconnect parks the connection and the next connect takes it over.
  for (int round = 1; round <= 2; ++round) {
    explorer->TreeView()->Select(HostSource(explorer, "DEMO"));
    frame->RouteCommand(3801);  // Disconnect
    ASSERT_FALSE(item->IsConnected()) << round;
    EXPECT_EQ(1, Parked()) << round;
    explorer->TreeView()->Select(HostSource(explorer, "DEMO"));
    frame->RouteCommand(3800);  // Connect
    EXPECT_TRUE(item->IsConnected()) << round << ": " << ConnectErrors().toStdString();
    EXPECT_EQ(1 + round, login.Logins());
    EXPECT_EQ(0, Parked()) << round;
    // The host's libraries are read again on the connection taken over.
    const QModelIndex opened = HostOpen(explorer, HostSource(explorer, "DEMO"));
    const QModelIndex libraries = HostOpen(explorer, HostChild(explorer, opened, "All Libraries"));
    EXPECT_TRUE(HostChild(explorer, libraries, "KVDEMO").isValid()) << round;
  }
  EXPECT_TRUE(g_boxes.isEmpty()) << g_boxes.join('\n').toStdString();
}

}  // namespace
