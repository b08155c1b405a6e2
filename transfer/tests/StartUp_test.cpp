// The editor's start and exit on SQLite data sources alone, where no
// control server can be had: the analysis services' binding and its
// failures, the settings written when empty, the run log, the known data
// sources read from hostile settings and left whole, and the placement.
#include "AnalysisServices.h"
#include "CMainFrame.h"
#include "SqliteSource.h"
#include "TransferSettings.h"
#include "TransferTestApp.h"

#include <KvProfile.h>
#include <KvlListCtrl.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace TransferSettings;

namespace {

// A file that cannot be opened reads as empty text. The log test relies on this, since it removes
// the log and may find none written afterwards.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A data source's section as odbcinst lists it.
std::string SettingsOf(const std::string& dsn) {
  std::string text;
  // The name stands in single quotes in the shell command, so dsn must hold no single quote of its
  // own. A pipe that fails to open gives empty text.
  if (FILE* pipe = popen(("odbcinst -q -s -n '" + dsn + "'").c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
    pclose(pipe);
  }
  return text;
}

// What the services stand-in was asked, read through a handle of the test's
// own, so that it outlives the editor's.
class StandInCalls {
public:
  // Loading a library that is already loaded only raises its count of handles, so this handle
  // reaches the same record of calls and keeps it in memory when the editor closes its own.
  explicit StandInCalls(const char* module) : m_handle(dlopen(module, RTLD_NOW | RTLD_LOCAL)) {}
  ~StandInCalls() { dlclose(m_handle); }
  std::string Take() {
    auto calls = reinterpret_cast<const char* (*)()>(dlsym(m_handle, "KvMdlrStandCalls"));
    std::string all = calls();
    std::string news = all.substr(m_read);
    m_read = all.size();
    return news;
  }

private:
  void* m_handle;
  size_t m_read = 0;
};

// The folder and its data sources are made once for the suite and shared by its tests. The
// services folder and the assistant's setting are put back before each test, so a test may change
// them freely.
class StartUp : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    s_folder = MakeTestFolder("kvrx32-start");
    // This must come before the first SqliteSource, whose constructor writes the data source
    // through the installer into the odbc.ini that ODBCINI names at that moment.
    UsePrivateOdbcFolder(s_folder);
    // SQLite creates a database file but not its folder, so the folder has to exist first. The
    // .xls in its name matters to the last test, which expects the table to show the path without
    // it.
    std::filesystem::create_directories(s_folder + "/reports.xls.d");
    SqliteSource(s_folder + "/reports.xls.d", "Reports", "sales.db", "CREATE TABLE t (a INTEGER);");
    // 300 characters are more than the 255 the editor's table keeps, so the last test can tell a
    // shortened copy in memory from a shortened setting on disk.
    WriteDataSourceSetting("Reports", "RemoteDatabaseName", std::string(300, 'R'));
    // These names carry a quote, a semicolon, a brace and a tab, or are 40 and 128 characters
    // long. The hostile data source test looks up the same list, so the two must change together.
    for (const std::string& name : {std::string("it's"), std::string("a;b"), std::string("{brace"),
                                    std::string("tab\there"), std::string(40, 'F'), std::string(128, 'H')})
      SqliteSource(s_folder, name, "other.db", "");
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(s_folder); }
  void SetUp() override {
    m_app = TransferTestAppWithTexts();
    SetAnalysisServicesFolder(ServicesFolder(KV_MDLR_STANDIN).c_str());
    // With the assistant switched off, the control server dialog is the one window Start has to
    // answer.
    m_app->WriteProfileString(kOptions, kAlwaysUseWarehouseGuide, "No");
    // Messages left by earlier code are dropped, so that a test comparing the messages sees its
    // own.
    TakeMessages();
  }
  void TearDown() override { SetAnalysisServicesFolder(""); }
  // Starts the editor, cancels its control-server dialog, and returns what
  // InitInstance answered.
  BOOL Start() {
    // The answer is arranged before InitInstance, because the dialog is shown inside that call and
    // it would not return to let a later line cancel it. The button is found by its object name,
    // the number of IDCANCEL as text.
    WhenModal([](QWidget* window) { window->findChild<QPushButton*>(QString::number(IDCANCEL))->click(); });
    return m_app->InitInstance();
  }

  static std::string s_folder;
  CTransferApp* m_app = nullptr;
};

std::string StartUp::s_folder;

// Every modal window, once up, noted by its title and cancelled, while it lives.
class CancelEveryWindow {
public:
  CancelEveryWindow() {
    // The timer's ticks are handled by the modal window's own event loop, so this runs while
    // InitInstance is still waiting for an answer.
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      QWidget* window = QApplication::activeModalWidget();
      // A window not yet exposed is left for a later tick, and the one already answered is passed
      // over, so that a slow close does not note its title twice.
      if (window == nullptr || window == m_last || window->windowHandle() == nullptr ||
          !window->windowHandle()->isExposed())
        return;
      m_last = window;
      titles << window->windowTitle();
      // The click comes last, since it may close the window and nothing here may touch it
      // afterwards.
      window->findChild<QPushButton*>(QString::number(IDCANCEL))->click();
    });
    m_timer.start(10);
  }
  QStringList titles;

private:
  QTimer m_timer;
  // A QPointer turns null when its window is deleted, so a new window that happens to get the same
  // address is not taken for the old one.
  QPointer<QWidget> m_last;
};

// A setting that was never stored counts as yes, and NO in capitals switches the assistant off
// just as No does.
TEST_F(StartUp, TheAssistantFollowsTheControlServerUnlessItsBoxWasCleared) {
  const struct {
    const char* stored;  // null: never stored
    QStringList windows;
  } cases[] = {
      {nullptr, {"Ostrane Control Server", "Ostrane Assistant"}},
      {"yes", {"Ostrane Control Server", "Ostrane Assistant"}},
      {"NO", {"Ostrane Control Server"}},
  };
  for (const auto& c : cases) {
    // SetUp has stored "No", so the absent case must remove the entry rather than merely leave it
    // unwritten.
    if (c.stored == nullptr) KvProfile::RemoveEntry(kOptions, kAlwaysUseWarehouseGuide);
    else m_app->WriteProfileString(kOptions, kAlwaysUseWarehouseGuide, c.stored);
    // Made anew in each turn, before the start, so that its timer is running when the first window
    // opens and its titles begin empty.
    CancelEveryWindow answers;
    ASSERT_TRUE(m_app->InitInstance());
    EXPECT_EQ(answers.titles, c.windows) << (c.stored == nullptr ? "absent" : c.stored);
    EXPECT_EQ(m_app->ExitInstance(), 0);
  }
}

// The last case differs from the others: a library that loads but refuses to initialise stays
// loaded after the failed start, and only ExitInstance releases it.
TEST_F(StartUp, AFaultyServicesLibraryStopsTheStartWithItsName) {
  struct Case {
    const char* name;
    std::string folder;
    bool loadedUntilExit;
  } cases[] = {
      {"missing", MakeTestFolder("kvrx32-none"), false},
      {"lacking LookupRWFormat", ServicesFolder(KV_MDLR_STANDIN_LACKING), false},
      {"refusing to initialise", ServicesFolder(KV_MDLR_STANDIN_REFUSING), true},
  };
  for (const Case& c : cases) {
    SetAnalysisServicesFolder(c.folder.c_str());
    EXPECT_FALSE(m_app->InitInstance()) << c.name;
    const QString message = QString::fromStdString("Unable to initialize '" + c.folder + "/KVMDLR32.so'.");
    // The whole list is compared, so a second message would fail the test as well as a wrong path.
    EXPECT_EQ(TakeMessages(), std::vector<QString>{message}) << c.name;
    EXPECT_EQ(IsAnalysisServicesLoaded(), c.loadedUntilExit) << c.name;
    // ExitInstance is called after a failed start too. It answers 1 then, where a start that
    // succeeded ends with 0.
    EXPECT_EQ(m_app->ExitInstance(), 1) << c.name;
    EXPECT_FALSE(IsAnalysisServicesLoaded()) << c.name;
  }
}

TEST_F(StartUp, TheServicesAreBoundOnceAndReleasedAtExit) {
  StandInCalls calls(KV_MDLR_STANDIN);
  // Drops calls that earlier tests may have left in the record.
  calls.Take();
  ASSERT_TRUE(Start());
  // Binding again succeeds without reaching the library: the record below holds one InitializeApp,
  // with the first name and no "Again".
  EXPECT_TRUE(BindAnalysisServices("Again", 66));
  EXPECT_EQ(calls.Take(), "InitializeApp Ostrane 66\n");
  EXPECT_EQ(m_app->ExitInstance(), 0);
  EXPECT_EQ(calls.Take(), "ShutdownApp\nDisconnectAll\n");
  // Unbinding once more, with nothing bound, also succeeds and makes no calls.
  EXPECT_TRUE(UnbindAnalysisServices());
  EXPECT_EQ(calls.Take(), "");
}

TEST_F(StartUp, ALibraryRefusingToInitialiseIsShutDownAndDisconnectedAtUnbind) {
  StandInCalls calls(KV_MDLR_STANDIN_REFUSING);
  calls.Take();
  SetAnalysisServicesFolder(ServicesFolder(KV_MDLR_STANDIN_REFUSING).c_str());
  EXPECT_FALSE(BindAnalysisServices("Ostrane", 66));
  // The refusal leaves the library loaded, so the caller still owes an unbind, which runs the same
  // two closing calls as after a good start.
  EXPECT_TRUE(IsAnalysisServicesLoaded());
  EXPECT_EQ(calls.Take(), "InitializeApp Ostrane 66\n");
  EXPECT_TRUE(UnbindAnalysisServices());
  EXPECT_EQ(calls.Take(), "ShutdownApp\nDisconnectAll\n");
}

TEST_F(StartUp, TheFileDialogAndRemoteReadGetTheirArgumentsInTheEntryPointsOrder) {
  char file[256] = "";
  OPENFILENAME record{};
  record.lStructSize = sizeof record;
  record.lpstrTitle = "Import";
  record.lpstrFile = file;
  record.nMaxFile = sizeof file;
  EXPECT_EQ(PromptRemoteFileName(1, &record, nullptr, 0, 1472, "Q|*.dbq||"), 0);  // not bound yet
  StandInCalls calls(KV_MDLR_STANDIN);
  ASSERT_TRUE(BindAnalysisServices("Ostrane", 66));
  // Drops the InitializeApp call made by the binding, so that the final comparison holds only the
  // calls under test.
  calls.Take();
  // The wrapper takes the path and its length before 1472 and the filter, while the record shows
  // them last. Values swapped on the way would change the recorded line.
  EXPECT_EQ(PromptRemoteFileName(1, &record, nullptr, 0, 1472, "Q|*.dbq||"), 1);
  // The chosen name arrives in the buffer that the record points to, and the remote reads below
  // pass that same buffer on.
  EXPECT_STREQ(file, "Server1:/queries/sales.dbq");
  char path[32] = "here";
  EXPECT_EQ(PromptRemoteFileName(0, &record, path, 7, 0, nullptr), 0);
  char entry[21] = "";
  EXPECT_EQ(OpenRemoteFile(file, "/tmp/sales.dbq", nullptr, nullptr, entry, nullptr), 0);
  EXPECT_EQ(OpenRemoteFile(file, "/tmp/sales.dbq", "U", "P", entry, entry), 1);
  EXPECT_STREQ(entry, "ENTRY");
  EXPECT_EQ(calls.Take(),
            "DoPromptFileName 1 'Import' 1472 'Q|*.dbq||' (null) 0\n"
            "DoPromptFileName 0 'Import' 0 (null) 'here' 7\n"
            "OpenFromRemoteFile 'Server1:/queries/sales.dbq' '/tmp/sales.dbq' (null) (null) no metadata\n"
            "OpenFromRemoteFile 'Server1:/queries/sales.dbq' '/tmp/sales.dbq' 'U' 'P' metadata\n");
  EXPECT_TRUE(UnbindAnalysisServices());
}

TEST_F(StartUp, EmptySettingsGetTheirDefaultsAndAWrongNameTypeIsReset) {
  for (const char* key : {"Date5", "Date6", "Date7", "Date8"}) m_app->RemoveProfileEntry(kDateFormats, key);
  m_app->WriteProfileString(kDateFormats, "Date7", "YYYYDDD");
  m_app->RemoveProfileEntry(kOptions, kShowDescriptions);
  // A stored 2 is kept, while 3 and -1 are reset to 0. Reading back with 9 as the default would
  // reveal an entry that was removed instead of reset.
  for (const auto& [stored, kept] : {std::pair{3, 0}, std::pair{2, 2}, std::pair{-1, 0}}) {
    m_app->WriteProfileInt(kPreferences, kColumnNameType, stored);
    ASSERT_TRUE(Start());
    EXPECT_EQ(static_cast<int>(m_app->GetProfileInt(kPreferences, kColumnNameType, 9)), kept) << stored;
    EXPECT_EQ(m_app->ExitInstance(), 0);
  }
  EXPECT_EQ(m_app->GetProfileString(kDateFormats, "Date5"), "EXCELSRL");
  EXPECT_EQ(m_app->GetProfileString(kDateFormats, "Date6"), "YYMMDD");
  // Date7 was given a value before the starts, so it shows that a default does not replace a
  // setting that is already filled.
  EXPECT_EQ(m_app->GetProfileString(kDateFormats, "Date7"), "YYYYDDD");
  EXPECT_EQ(m_app->GetProfileString(kDateFormats, "Date8"), "YYYYMMDD");
  EXPECT_EQ(m_app->GetProfileString(kOptions, kShowDescriptions), "No");
}

TEST_F(StartUp, TheLogRunsFromStartToExitWhenItsSwitchSaysYesInAnyCase) {
  const std::string log = s_folder + "/editor.log";
  m_app->WriteProfileString(kPreferences, kLogFile, log.c_str());
  for (const auto& [switchText, logged] : {std::pair{"yes", true}, std::pair{"Y", false}}) {
    // The log of the previous turn must go, or its lines would be counted for the switch text that
    // should log nothing.
    std::filesystem::remove(log);
    m_app->WriteProfileString(kPreferences, kLogMessages, switchText);
    ASSERT_TRUE(Start());
    EXPECT_EQ(m_app->ExitInstance(), 0);
    const std::string text = ReadFile(log);
    // Finding the words at position 0 means that the text begins with them. An absent log reads as
    // empty and so counts as not logged.
    EXPECT_EQ(text.rfind("Starting Log: ", 0) == 0, logged) << switchText;
    EXPECT_EQ(text.find("\nEnding Log: ") != std::string::npos, logged) << switchText;
  }
  // Switched off again, so that later tests do not write to this log.
  m_app->WriteProfileString(kPreferences, kLogMessages, "No");
}

TEST_F(StartUp, WithoutAControlServerTheEditorRunsAndEndsQuietly) {
  m_app->WriteProfileString(kPreferences, kLastControlServer, "Gone");
  ASSERT_TRUE(Start());
  CMainFrame* frame = m_app->MainFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(frame->windowTitle(), "Ostrane");
  EXPECT_EQ(m_app->GetControlConnection(), nullptr);
  EXPECT_TRUE(TakeMessages().empty());
  frame->setGeometry(40, 50, 700, 500);
  frame->close();
  EXPECT_EQ(m_app->ExitInstance(), 0);
  // The server that could not be reached keeps its place in the settings, since a cancelled dialog
  // must not erase it.
  EXPECT_EQ(m_app->GetProfileString(kPreferences, kLastControlServer), "Gone");
  ASSERT_TRUE(Start());
  // Only the size is compared after the second start, not the position 40, 50.
  EXPECT_EQ(m_app->MainFrame()->geometry().size(), QSize(700, 500));
  EXPECT_EQ(m_app->ExitInstance(), 0);
}

TEST_F(StartUp, HostileDataSourcesAreReadAndTheirSettingsLeftWhole) {
  ASSERT_TRUE(Start());
  const DataSourceTable& table = m_app->GetDataSourceTable();
  for (const std::string& name : {std::string("it's"), std::string("a;b"), std::string("{brace"),
                                  std::string("tab\there"), std::string(40, 'F'), std::string(128, 'H')}) {
    const int row = table.FindByName(name.c_str());
    ASSERT_GE(row, 0) << name;
    EXPECT_EQ(table.OwnDriver(row), 0);
    EXPECT_EQ(table.Database(row), CString((s_folder + "/other.db").c_str()));
  }
  const int reports = table.FindByName("Reports");
  ASSERT_GE(reports, 0);
  // The table holds the first 255 of the 300 characters.
  EXPECT_EQ(table.RemoteDatabaseName(reports), CString(std::string(255, 'R').c_str()));
  EXPECT_EQ(table.Database(reports), CString((s_folder + "/reports.d/sales.db").c_str()));
  // The exit comes before the settings are read back, so that anything written while closing is
  // seen too.
  EXPECT_EQ(m_app->ExitInstance(), 0);
  // Read back by another program: this one keeps the values it read a while.
  const std::string settings = SettingsOf("Reports");
  EXPECT_NE(settings.find("RemoteDatabaseName=" + std::string(300, 'R') + "\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("Database=" + s_folder + "/reports.xls.d/sales.db\n"), std::string::npos) << settings;
}

}  // namespace
