/*
 * Gives every test in the program one application object in a private temporary folder, and stands
 * in for the user at message boxes and modal dialogs. The folder and the environment variables
 * that point to it come first, then the data sources, then the application, all on the first
 * ConsoleApp() call. Tests start and end the console over that one object, so profile values, the
 * message box answer and the demo database carry over from test to test unless a test resets them.
 */
#include "ConsoleTestApp.h"

#include "CTrbMainFrame.h"

#include <KvProfile.h>
#include <KvTranslation.h>
#include <KvResourceModule.h>
#include <KvlSubFileResults.h>

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>

namespace {

std::vector<QString> g_boxes;
// Stays in force until it is set again; taking the captured boxes does not reset it.
int g_answer = IDOK;

int CaptureMessageBox(LPCTSTR text, UINT, UINT) {
  g_boxes.push_back(QString::fromUtf8(text));
  return g_answer;
}

void WriteDrivers(const std::string& folder, bool suiteDriver) {
  // Opening the stream empties the file, so each call replaces the whole driver list. DontDLClose
  // tells unixODBC to keep the suite's driver loaded.
  std::ofstream ini(folder + "/odbcinst.ini");
  ini << "[SQLite3]\nDescription=SQLite3\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n";
  if (suiteDriver)
    ini << "[Kestrova ODBC]\nDriver=" KV_BIN_DIR "/KVODBC.so\nSetup=" KV_BIN_DIR "/KVODBCDLG.so\nDontDLClose=1\n";
}

struct FolderHolder {
  std::string path;
  FolderHolder() {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // literal.
    char pattern[] = "/tmp/kvadmin-test-XXXXXX";
    path = mkdtemp(pattern);
    WriteDrivers(path, false);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) setenv(name, path.c_str(), 1);
    unsetenv("XDG_RUNTIME_DIR");
    // ODBCSYSINI names a folder, ODBCINI a file. Both must be set before the driver manager first
    // reads its configuration.
    setenv("ODBCSYSINI", path.c_str(), 1);
    setenv("ODBCINI", (path + "/odbc.ini").c_str(), 1);
  }
  ~FolderHolder() { std::filesystem::remove_all(path); }
};

}  // namespace

const std::string& TestFolder() {
  // Built on the first call and removed with its contents when the program ends.
  static FolderHolder holder;
  return holder.path;
}

void RegisterDrivers(bool suiteDriver) { WriteDrivers(TestFolder(), suiteDriver); }

namespace {

// The demo catalog of the suite's demo data source.
void MakeDemoDatabase(const std::string& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &db));
  for (const char* script : {KV_DEMO_TABLES_SQL, KV_DEMO_KINDS_SQL, KV_DEMO_CONSOLE_SQL}) {
    std::ifstream file(script);
    const std::string sql((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // SQLite allocates this text when a script fails; sqlite3_free also takes the null left by
    // success.
    char* error = nullptr;
    EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error)) << (error ? error : "");
    sqlite3_free(error);
  }
  sqlite3_close(db);
}

}  // namespace

void WriteDataSources(bool demo) {
  const std::string database = TestFolder() + "/demo.db";
  // The database is built once and then kept, while odbc.ini is rewritten on every call. That also
  // drops any source a test has appended.
  if (demo && !std::filesystem::exists(database)) MakeDemoDatabase(database);
  std::ofstream ini(TestFolder() + "/odbc.ini");
  if (demo) ini << "[Kestrova Demo Test]\nDriver=SQLite3\nDatabase=" << database << "\n";
}

CTrbConsoleApp* ConsoleApp() {
  static CTrbConsoleApp* app = [] {
    TestFolder();
    WriteDataSources(true);
    // Qt keeps referring to argc and argv for as long as the application lives, so they cannot be
    // locals.
    static int argc = 1;
    static char name[] = "KVADMIN_tests";
    static char* argv[] = {name, nullptr};
    auto* made = new CTrbConsoleApp(argc, argv);
    made->m_bSplashEnabled = FALSE;
    made->SetRegistryKey("Kestrova");
    made->SetProfileName("KVADMIN.INI");
    KvSetMessageBoxHandler(&CaptureMessageBox);
    // The texts are there for tests that do not start the console too.
    KvTranslation::SetResourceHandle("A");
    return made;
  }();
  return app;
}

std::vector<QString> TakeMessageBoxes() { return std::exchange(g_boxes, {}); }
void SetMessageBoxAnswer(int button) { g_answer = button; }

// Forgets a dialog answered before each time it shows again.
struct ModalAnswerer::Impl : QObject {
  QTimer timer;
  // A QPointer turns null when its dialog is destroyed, so a new dialog at the same address is not
  // taken for one already answered.
  std::vector<QPointer<QWidget>> seen;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      std::erase_if(seen, [watched](const QPointer<QWidget>& shown) { return shown.isNull() || shown == watched; });
    return false;
  }
};

ModalAnswerer::ModalAnswerer(std::function<void(QWidget*)> handler) : m_impl(new Impl) {
  qApp->installEventFilter(m_impl);
  // The timer also fires inside the event loop of a modal dialog, which is how the handler runs
  // while the test is blocked in DoModal().
  QObject::connect(&m_impl->timer, &QTimer::timeout, [this, handler] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || std::find(m_impl->seen.begin(), m_impl->seen.end(), modal) != m_impl->seen.end()) return;
    // Noted before the handler runs: if the handler spins an event loop, the next tick must not
    // answer the same dialog again.
    m_impl->seen.emplace_back(modal);
    ++m_count;
    handler(modal);
  });
  m_impl->timer.start(10);
}

// Deleting the QObject also stops its timer and takes the event filter off the application.
ModalAnswerer::~ModalAnswerer() { delete m_impl; }

BOOL StartConsole() {
  CTrbConsoleApp* app = ConsoleApp();
  // The caches and the settings folder below them stay in the test's folder.
  app->WriteProfileString("CacheSettings", "CacheDirectory", TestFolder().c_str());
  return app->InitInstance();
}

void EndConsole() {
  ConsoleApp()->ExitInstance();
  KvTranslation::SetResourceHandle("A");
}

// Null when there is no main frame or it is of another type.
CTrbMainFrame* MainFrame() { return dynamic_cast<CTrbMainFrame*>(ConsoleApp()->m_pNewMainFrame); }

QString Profile(const char* section, const char* key) {
  return QString::fromUtf8(static_cast<const char*>(ConsoleApp()->GetProfileString(section, key, "")));
}

void SetProfile(const char* section, const char* key, const char* value) {
  ConsoleApp()->WriteProfileString(section, key, value);
}

QString Text(unsigned id) { return KvResources::LoadString(id); }
