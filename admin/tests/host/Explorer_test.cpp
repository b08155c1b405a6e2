// The console started on the host stand-in's demo catalog through the suite's
// driver: the explorer opens the last data source, whose sign-on is answered
// in the driver's dialog, connects as the administration client and shows the
// catalog's nodes and children; a user without administration rights sees
// what the host lets him. With KV_PICTURE_DIR set, pictures of the
// explorer and of the preferences sheet are saved there for a look.
#include "host_process.h"

#include <CTrbConsoleApp.h>
#include <CTrbExplorerFrame.h>
#include <CTrbMainFrame.h>
#include <KvTranslation.h>
#include <KvlDatasourceListItem.h>
#include <KvlSubFileResults.h>
#include <PelConnect.h>
#include <PelPrefsSheet.h>
#include <PelProfile.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// Signs on as the user whenever the driver asks; takes the collection offered.
class SignOn {
public:
  SignOn(const char* user, const char* password) : m_user(user), m_password(password) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (dialog == nullptr || dialog->property("answered").toBool()) return;
      dialog->setProperty("answered", true);
      if (auto* user = dialog->findChild<QLineEdit*>("1011")) {
        ++m_count;
        user->setText(m_user);
        dialog->findChild<QLineEdit*>("1012")->setText(m_password);
      }
      dialog->findChild<QPushButton*>("1")->click();
    });
    m_timer.start(20);
  }
  int Count() const { return m_count; }

private:
  const char* m_user;
  const char* m_password;
  QTimer m_timer;
  int m_count = 0;
};

std::vector<QString> g_boxes;
int CaptureBox(LPCTSTR text, UINT, UINT) {
  g_boxes.push_back(QString::fromUtf8(text));
  return IDOK;
}

void SavePicture(QWidget* window, const char* name) {
  const char* folder = std::getenv("KV_PICTURE_DIR");
  if (folder != nullptr) window->grab().save(QString::fromLocal8Bit(folder) + '/' + name);
}

class HostExplorer : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    s_host = new kvtest::HostDataSource(
        KV_SOURCE_DIR, "/tmp/kvadmin-explorer", "Kestrova Host Demo",
        {"--demo-catalog", "--user", "DEMO:DEMO1", "--special-authority", "DEMO:*ALLOBJ *SECADM", "--user",
         "PLAIN:PLAIN1"});
  }
  static void TearDownTestSuite() { delete s_host; }
  void SetUp() override {
    if (!s_host->ready()) GTEST_SKIP() << "the driver or the stand-in is not built";
    // The console's instance socket stays in this run's own folders.
    unsetenv("XDG_RUNTIME_DIR");
    static int argc = 1;
    static char name[] = "KVADMIN_host_tests";
    static char* argv[] = {name, nullptr};
    if (qApp == nullptr) new CTrbConsoleApp(argc, argv);
    m_app = static_cast<CTrbConsoleApp*>(KvlWinApp::App());
    m_app->m_bSplashEnabled = FALSE;
    m_app->SetRegistryKey("Kestrova");
    m_app->SetProfileName("KVADMIN.INI");
    m_app->WriteProfileString("CacheSettings", "CacheDirectory", s_host->folder().c_str());
    m_app->WriteProfileString(kPelPreferences, "AlwaysShowWizardPrompt", "No");
    m_app->WriteProfileString(kPelPreferences, "ConnectAs", "1");
    m_app->WriteProfileString(kPelPreviousValues, "LastDatasource", "Kestrova Host Demo");
    KvSetMessageBoxHandler(&CaptureBox);
    g_boxes.clear();
  }
  // Starts the console, which signs on to its last data source as the user.
  void Start(const char* user, const char* password) {
    m_signOn = std::make_unique<SignOn>(user, password);
    ASSERT_TRUE(m_app->InitInstance());
    m_explorer = dynamic_cast<CTrbExplorerFrame*>(MainFrame()->ActiveChildFrame());
    ASSERT_NE(nullptr, m_explorer);
  }
  void TearDown() override {
    if (m_app != nullptr) m_app->ExitInstance();
    KvTranslation::SetResourceHandle("A");
  }

  CTrbMainFrame* MainFrame() { return static_cast<CTrbMainFrame*>(m_app->m_pNewMainFrame); }
  QModelIndex Child(const QModelIndex& parent, const QString& text) {
    auto* model = m_explorer->TreeView()->Model();
    if (model->canFetchMore(parent)) model->fetchMore(parent);
    for (int row = 0; row < model->rowCount(parent); ++row)
      if (model->index(row, 0, parent).data().toString() == text) return model->index(row, 0, parent);
    return {};
  }
  QStringList Children(const QModelIndex& parent) {
    auto* model = m_explorer->TreeView()->Model();
    if (model->canFetchMore(parent)) model->fetchMore(parent);
    QStringList texts;
    for (int row = 0; row < model->rowCount(parent); ++row) texts << model->index(row, 0, parent).data().toString();
    return texts;
  }

  // The detail view's headings (row -1) or one row's cells, joined.
  QString DetailRow(int row) {
    auto* model = m_explorer->DetailList()->model();
    QStringList cells;
    for (int column = 0; column < model->columnCount(); ++column)
      cells << (row < 0 ? model->headerData(column, Qt::Horizontal) : model->index(row, column).data()).toString();
    return cells.join(", ");
  }

  static kvtest::HostDataSource* s_host;
  CTrbConsoleApp* m_app = nullptr;
  CTrbExplorerFrame* m_explorer = nullptr;
  std::unique_ptr<SignOn> m_signOn;
};

kvtest::HostDataSource* HostExplorer::s_host = nullptr;

TEST_F(HostExplorer, TheLastDataSourceSignsOnAsTheAdministrationClientAndShowsTheHostsCatalog) {
  Start("DEMO", "DEMO1");
  // The last source is selected; opening it signs on, and it is shown with its user.
  const QModelIndex source = Child(m_explorer->TreeView()->RootIndex(), "Kestrova Host Demo");
  ASSERT_TRUE(source.isValid());
  EXPECT_EQ(source, m_explorer->TreeView()->SelectedIndex());
  auto* item = dynamic_cast<KvlDatasourceListItem*>(m_explorer->TreeView()->GetListItem(source));
  ASSERT_NE(nullptr, item);
  EXPECT_EQ(0, m_signOn->Count());
  EXPECT_EQ("Favorites, User-specified Library (DEMO), Library List, All Libraries, Profiles, Applications, "
            "Pivora OLAP, Report Servers",
            Children(source).join(", "));
  EXPECT_TRUE(item->IsConnected());
  EXPECT_EQ("Kestrova Host Demo (DEMO)", source.data().toString());
  EXPECT_EQ(1, m_signOn->Count());
  EXPECT_NE(-1, item->GetConnectionName().Find(";ORVEL_ADMIN;0.1;"));
  EXPECT_TRUE(g_boxes.empty()) << QStringList(g_boxes.begin(), g_boxes.end()).join("\n").toStdString();
  const QModelIndex libraries = Child(source, "All Libraries");
  m_explorer->SetDetailViewActive(false);
  m_explorer->TreeView()->ExpandNode(libraries);
  m_explorer->TreeView()->selectionModel()->setCurrentIndex(libraries, QItemSelectionModel::ClearAndSelect);
  EXPECT_EQ("Library Name, Description, System Name, Privileges", DetailRow(-1));
  EXPECT_EQ("KESTROVA, , KESTROVA, MANAGE", DetailRow(1));
  EXPECT_EQ("KVDEMO, , KVDEMO, MANAGE", DetailRow(2));
  SavePicture(MainFrame(), "console-explorer.png");

  PelPrefsSheet sheet(MainFrame(), 0);
  QTimer::singleShot(0, &sheet, [&sheet] {
    SavePicture(&sheet, "console-preferences.png");
    sheet.PressCancel();
  });
  EXPECT_EQ(IDCANCEL, sheet.DoModal());
}

TEST_F(HostExplorer, AUserWithoutAdministrationRightsSeesWhatTheHostListsForHim) {
  Start("PLAIN", "PLAIN1");
  const QModelIndex source = Child(m_explorer->TreeView()->RootIndex(), "Kestrova Host Demo");
  ASSERT_TRUE(source.isValid());
  auto* item = dynamic_cast<KvlDatasourceListItem*>(m_explorer->TreeView()->GetListItem(source));
  ASSERT_NE(nullptr, item);
  Children(source);
  EXPECT_TRUE(item->IsConnected());
  EXPECT_EQ(0, PelIsServerAdministrator(item));
  const QModelIndex libraries = Child(source, "All Libraries");
  m_explorer->SetDetailViewActive(false);
  m_explorer->TreeView()->ExpandNode(libraries);
  m_explorer->TreeView()->selectionModel()->setCurrentIndex(libraries, QItemSelectionModel::ClearAndSelect);
  // The host lets him read the libraries, not manage them.
  EXPECT_EQ("KESTROVA, , KESTROVA, READ", DetailRow(1));
  EXPECT_EQ("KVDEMO, , KVDEMO, READ", DetailRow(2));
  EXPECT_TRUE(g_boxes.empty()) << QStringList(g_boxes.begin(), g_boxes.end()).join("\n").toStdString();
}

}  // namespace
