// A migration run against kvanalysis: query files and report files with an
// embedded query, a lying block, an unreadable file and a file on a server
// that is not configured, handed to a callback that records its arguments;
// a stop asked for during the run; the migration dialog around it, also
// through the library's entry point.
#include "../../schedule/tests/DefinitionFiles.h"
#include "KvlAutoMigrateDlg.h"
#include "../../schedule/tests/ScheduleWindowsFixture.h"
#include "KvlAutoMigrateLogDlg.h"
#include "MigrationRun.h"
#include "MigrationText.h"

#include <DulDataSourceManager.h>
#include <DulSelectStatement.h>
#include <DulSqlObject.h>
#include <DulSqlParser.h>
#include <DulVariableManager.h>
#include <KvlPVXControlServerMgr.h>

#include <DulDataSource.h>
#include <DulOdbcDataSource.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>

// C linkage makes the linker look for the plain, unmangled name. It takes the same mode and
// callback that the dialog's constructor takes, and returns nothing.
extern "C" void DoAutoMigrate(int mode, mdlr::AutoMigrateCallback callback);

namespace {

using scheduletest::ScheduleWindows;

// One invocation of the callback, with the strings copied so that they stay readable after the
// run. The indexes follow the parameters: 0 path, 1 and 2 the connection values, 3 and 4 the
// server user and password, 5 and 6 the OLAP user and password.
struct Call {
    std::vector<std::string> texts;
    int olap;
};
// The callback has no context parameter, so its records go into this global. SetUp empties it
// before each test.
std::vector<Call> g_calls;
// While set, Recorder sends this log a stop from inside the callback. It points at a log on a
// test's stack, so SetUp resets it before the next test.
KvlAutoMigrateLogDlg* g_stopAfterFirst = nullptr;

// Each text must be non-null, because it becomes a std::string; a value that does not apply
// arrives as an empty string. The result 1 goes with the status "Migrated" in the tests below.
int Recorder(const char* path, const char* second, const char* third, const char* user, const char* password,
             const char* olapUser, const char* olapPassword, int olap)
{
    g_calls.push_back({{path, second, third, user, password, olapUser, olapPassword}, olap});
    // The call is recorded before the stop is sent, so the file being worked on still counts. The
    // command arrives while RunMigration is in the middle of that file.
    if (g_stopAfterFirst != nullptr)
        g_stopAfterFirst->OnCommand(KvlAutoMigrateLogDlg::IDC_STOP, 0);
    return 1;
}

// The data source and the files are made once for the suite, while the source manager and the
// settings are new for each test.
class MigrationRun : public ScheduleWindows {
protected:
    // ODBCSYSINI names the folder with the driver list and ODBCINI the file with the data source,
    // so SalesData is found here and not in the machine's own configuration. Both are set before
    // WriteFiles, which makes SalesData the default source.
    static void SetUpTestSuite()
    {
        ScheduleWindows::SetUpTestSuite();
        const std::string folder = pvapitest::Server().Folder();
        std::ofstream(folder + "/odbcinst.ini") << "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n";
        std::ofstream(folder + "/odbc.ini") << "[SalesData]\nDriver=SQLite3\nDatabase=" << folder << "/sales.db\n";
        setenv("ODBCSYSINI", folder.c_str(), 1);
        setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
        // The table and its column must match the SELECT in WriteFiles. A failed assertion leaves
        // this function, so no files are written for a database that could not be made.
        ASSERT_EQ(0, std::system(("python3 -c \"import sqlite3; sqlite3.connect('" + folder +
                                  "/sales.db').execute('CREATE TABLE SALES (REGION TEXT)')\"").c_str()));
        WriteFiles(folder + "/files/Migrate");
        scheduletest::UseOlapStandIn(folder + "/olap");
    }
    // Builds the query document from a parsed statement, so the files hold what the library itself
    // writes. none.dbq is deliberately absent from the folder, and a test asks for it to get the
    // server's error.
    static void WriteFiles(const std::string& at)
    {
        DulDataSourceManager sources("ORVEL", "4.0", 0, "", 6000, 0, "", 0);
        sources.SetDefaultDataSource(CString("SalesData"), 0);
        DulVariableManager variables(&sources);
        DulSqlParser parser(SqlDialect(3));
        // These pointers are shared by the whole class and refer to locals of this function. They
        // are set before the statement is made and given its text.
        DulSqlObject::InitializeClassObjects(&parser, &sources, &variables);
        DulSelectStatement statement(nullptr, &variables, &sources);
        ASSERT_FALSE(statement.SetText("SELECT REGION FROM SALES")->HasError());
        const std::string query = scheduletest::QueryDocument(statement);
        // Takes the class-wide pointers away again, since parser, sources and variables are
        // destroyed when this function returns.
        DulSqlObject::InitializeClassObjects(nullptr, nullptr, nullptr);
        std::filesystem::create_directories(at);
        std::ofstream(at + "/a.dbq", std::ios::binary) << query;
        std::ofstream(at + "/b.dbq", std::ios::binary) << "not a query document";
        std::ofstream(at + "/good.rpt", std::ios::binary) << scheduletest::EmbeddedQuery(query);
        // The same query as in good.rpt, but embedded with an explicit second argument; the run is
        // expected to refuse this block without calling the callback.
        std::ofstream(at + "/lying.rpt", std::ios::binary) << scheduletest::EmbeddedQuery(query, 21);
        std::ofstream(at + "/olap.rpt", std::ios::binary) << scheduletest::EmbeddedOlap(scheduletest::OlapReportDefinition());
        // The server name nowhere is chosen so that it can be recognised in the engine's message,
        // which the OLAP test compares word for word.
        std::ofstream(at + "/olapbad.rpt", std::ios::binary) << scheduletest::EmbeddedOlap("<Report><Queries><EssQuery><Server>nowhere</Server>"
                                                                    "</EssQuery></Queries></Report>");
    }
    // Fills in what all tests share and leaves the mode to each of them: 1 for query files, 2 for
    // report files. The settings only borrow the source manager; the fixture keeps owning it.
    void SetUp() override
    {
        ScheduleWindows::SetUp();
        g_calls.clear();
        g_stopAfterFirst = nullptr;
        sources = std::make_unique<DulDataSourceManager>("ORVEL", "4.0", 0, "", 6000, 0, "", 0);
        settings.sources = sources.get();
        settings.callback = Recorder;
        settings.olapUser = "olapuser";
        settings.olapPassword = "olappw";
    }

    // Declared before settings, which holds a raw pointer to it. Members are destroyed in reverse
    // order, so the manager outlives that pointer.
    std::unique_ptr<DulDataSourceManager> sources;
    mdlr::MigrationSettings settings;
};

// Five items go in, and each takes another path: readable, not a query, absent on the server,
// server not configured, and the first one again. Two reach the callback, since a repeated file is
// migrated twice, and the log gets five rows plus a closing one.
TEST_F(MigrationRun, QueryFilesAreHandedToTheCallbackOneByOne)
{
    KvlAutoMigrateLogDlg log(1, "pvx://Main:/Migrate/");
    ASSERT_TRUE(log.Create());
    settings.mode = 1;
    mdlr::RunMigration(settings,
                       mdlr::MigrationItems("pvx://Main:/Migrate/a.dbq\tpvx://Main:/Migrate/b.dbq\t"
                                            "pvx://Main:/Migrate/none.dbq\tpvx://Nowhere:/a.dbq\tpvx://Main:/Migrate/a.dbq\t"),
                       log);
    // An assertion and not an expectation, because the lines below index into the calls.
    ASSERT_EQ(2u, g_calls.size());
    EXPECT_EQ("pvx://Main:/Migrate/a.dbq", g_calls[0].texts[0]);
    EXPECT_EQ("olapuser", g_calls[0].texts[5]);
    EXPECT_EQ("olappw", g_calls[0].texts[6]);
    EXPECT_EQ(0, g_calls[0].olap);
    // Index 3 is the user last used for the file server, which is separate from the OLAP user at
    // index 5.
    EXPECT_EQ(static_cast<const char*>(KvlPVXControlServerMgr::Instance()->LastUser()), g_calls[0].texts[3]);

    const std::vector<mdlr::LogRow>& rows = log.Rows();
    ASSERT_EQ(6u, rows.size());
    // Column 2 of a row is the file, 3 the status and 4 the message. The sixth status is empty
    // because the last row closes the run and belongs to no file. The size check above keeps the
    // loop inside this array.
    const char* const statuses[] = {"Migrated", "Not migrated", "Not migrated", "Not migrated", "Migrated", ""};
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_STREQ(statuses[i], rows[i][3]) << i;
    EXPECT_STREQ("pvx://Main:/Migrate/b.dbq", rows[1][2]);
    // Three files fail but two messages appear: the file on the server that is not configured gets
    // its row without one.
    const QStringList shown = Shown();
    ASSERT_EQ(2, shown.size());
    EXPECT_EQ("The query definition in the file could not be read.", shown[0]);
    EXPECT_TRUE(shown[1].contains("No file /Migrate/none.dbq")) << "the server's own message";
    EXPECT_STREQ("The file pvx://Main:/Migrate/none.dbq could not be read from its server.", rows[2][4]);
    EXPECT_STREQ("", rows[3][4]) << "a server that is not configured";
    EXPECT_STREQ("Migration complete.", rows.back()[4]);
    Picture(log, "migration-log-run");
    log.EndDialog(IDOK);
}

// The refused file comes first, so the test also shows that a refusal does not end the run. The
// second half hands over the same good file twice and asks for a stop during the first.
TEST_F(MigrationRun, ReportFilesGiveTheirEmbeddedQueryAndAStopEndsTheRun)
{
    settings.mode = 2;
    KvlAutoMigrateLogDlg log(2, "pvx://Main:/Migrate/");
    ASSERT_TRUE(log.Create());
    mdlr::RunMigration(settings, mdlr::MigrationItems("pvx://Main:/Migrate/lying.rpt\tpvx://Main:/Migrate/good.rpt\t"), log);
    ASSERT_EQ(1u, g_calls.size()) << "the lying block is not migrated";
    EXPECT_EQ("pvx://Main:/Migrate/good.rpt", g_calls[0].texts[0]);
    EXPECT_STREQ("Not migrated", log.Rows()[0][3]);
    log.EndDialog(IDOK);

    KvlAutoMigrateLogDlg stopped(2, "pvx://Main:/Migrate/");
    ASSERT_TRUE(stopped.Create());
    g_stopAfterFirst = &stopped;
    // Clears the call of the first run, so that the count below belongs to the stopped run alone.
    g_calls.clear();
    mdlr::RunMigration(settings, mdlr::MigrationItems("pvx://Main:/Migrate/good.rpt\tpvx://Main:/Migrate/good.rpt\t"),
                       stopped);
    // The second good.rpt is not handed over, and the closing row says stopped in place of
    // complete.
    EXPECT_EQ(1u, g_calls.size());
    EXPECT_STREQ("Migration stopped.", stopped.Rows().back()[4]);
    // The messages are read here for the first time, after both runs, so the list also shows that
    // the lying report was refused without a message.
    EXPECT_EQ(QStringList{"Stop the migration after the current file?"}, Shown());
    stopped.EndDialog(IDOK);
}

// Runs a modal window while script acts on it, then presses its Close.
void WhileOpen(const std::function<INT_PTR()>& run, const std::function<void(QWidget*)>& script)
{
    // The timer is queued before run opens its window and fires inside the modal event loop, when
    // the window is already active. run must therefore open a modal window and block, because the
    // lambda refers to this function's parameters.
    QTimer::singleShot(0, [&] {
        QWidget* window = QApplication::activeModalWidget();
        ASSERT_NE(nullptr, window);
        script(window);
        // Reached even when an assertion inside script fails, since that leaves script alone. The
        // window is closed and the test does not hang.
        window->findChild<QPushButton*>(QString::number(IDOK))->click();
    });
    run();
}

// Controls carry their numeric id as object name, so the id written in decimal finds them. The
// result is null when the window has no such control.
QWidget* Control(QWidget* window, int id)
{
    return window->findChild<QWidget*>(QString::number(id));
}

// The plain report runs first to give values to compare with. It has a data source text and the
// flag 0, while the OLAP report has two empty connection values, the same server login and the
// flag 1.
TEST_F(MigrationRun, AnOlapReportIsCheckedByTheReportEngineAndGetsNoConnectionValues)
{
    settings.mode = 2;
    // Replaces the pair from SetUp; the same two texts must come back at indexes 5 and 6.
    settings.olapUser = "admin";
    settings.olapPassword = "Secret1";
    KvlAutoMigrateLogDlg log(2, "pvx://Main:/Migrate/");
    ASSERT_TRUE(log.Create());
    mdlr::RunMigration(settings,
                       mdlr::MigrationItems("pvx://Main:/Migrate/good.rpt\tpvx://Main:/Migrate/olap.rpt\t"
                                            "pvx://Main:/Migrate/olapbad.rpt\t"),
                       log);
    ASSERT_EQ(2u, g_calls.size());
    EXPECT_FALSE(g_calls[0].texts[1].empty()) << "the query's data source";
    EXPECT_EQ(0, g_calls[0].olap);
    // The server user and password are taken from the first call, because both files lie on the
    // server Main.
    EXPECT_EQ((std::vector<std::string>{"pvx://Main:/Migrate/olap.rpt", "", "", g_calls[0].texts[3],
                                        g_calls[0].texts[4], "admin", "Secret1"}),
              g_calls[1].texts);
    EXPECT_EQ(1, g_calls[1].olap);
    const std::vector<mdlr::LogRow>& rows = log.Rows();
    // Three files and the closing row.
    ASSERT_EQ(4u, rows.size());
    EXPECT_STREQ("Migrated", rows[1][3]);
    EXPECT_STREQ("Not migrated", rows[2][3]) << "a report the engine refuses";
    // The engine's warning about a report file edited by hand is shown and the check goes on.
    const QString edited = "The report was changed outside the program after it was saved.";
    // The warning comes once for each of the two OLAP reports and not for good.rpt. The refused
    // report then adds its connection error, so the order is warning, warning, error.
    EXPECT_EQ((QStringList{edited, edited, "Essbase: Cannot connect to server [nowhere]"}), Shown());
    log.EndDialog(IDOK);
}

// Drives the dialog as a user would: take files, connect a source, start, start again. Everything
// inside the script happens while DoModal is still running; the checks after it read what the
// dialog and the callback left behind.
TEST_F(MigrationRun, TheDialogConnectsTheDataSourceAndRunsTheChosenFiles)
{
    KvlAutoMigrateDlg dialog(1, Recorder, *sources);
    WhileOpen([&] { return dialog.DoModal(); }, [&](QWidget* window) {
        EXPECT_TRUE(static_cast<QCheckBox*>(Control(window, KvlAutoMigrateDlg::IDC_COLLAPSE))->isChecked());
        // Nothing can be started or connected until a folder with files has been taken.
        for (int id : {KvlAutoMigrateDlg::IDC_START, KvlAutoMigrateDlg::IDC_CONNECT, KvlAutoMigrateDlg::IDC_OLAP_LOGIN})
            EXPECT_FALSE(Control(window, id)->isEnabled()) << id;
        EXPECT_EQ("1. Choose the folder whose query files are to be migrated.",
                  static_cast<QLabel*>(Control(window, KvlAutoMigrateDlg::IDC_STEP_FILES))->text());
        auto* choices = static_cast<QComboBox*>(Control(window, KvlAutoMigrateDlg::IDC_SOURCES));
        ASSERT_EQ(0, choices->findText("SalesData"));
        EXPECT_EQ(0, choices->currentIndex());

        // Hands over the folder and the TAB-ended list directly, so no file chooser has to be
        // opened and operated.
        dialog.TakeChosenFiles("pvx://Main:/Migrate/", "pvx://Main:/Migrate/a.dbq\tpvx://Main:/Migrate/b.dbq\t");
        EXPECT_EQ("pvx://Main:/Migrate/", static_cast<QLineEdit*>(Control(window, KvlAutoMigrateDlg::IDC_FOLDER))->text());
        static_cast<QPushButton*>(Control(window, KvlAutoMigrateDlg::IDC_CONNECT))->click();
        auto* connected = static_cast<QListWidget*>(Control(window, KvlAutoMigrateDlg::IDC_CONNECTED));
        ASSERT_EQ(1, connected->count());
        EXPECT_EQ("SalesData", connected->item(0)->text());
        // Connecting moves the name from the choices to the connected list, and findText gives -1
        // for a text that is not there.
        EXPECT_EQ(-1, choices->findText("SalesData"));
        Picture(*window, "migration-dialog");
        // The run takes place inside click(), so its effects can be checked on the next line.
        static_cast<QPushButton*>(Control(window, KvlAutoMigrateDlg::IDC_START))->click();
        EXPECT_TRUE(Control(window, KvlAutoMigrateDlg::IDC_CHOOSE)->isEnabled()) << "enabled again after the run";
        // A second run opens a log of its own; the first, unsaved, stays open with its rows.
        KvlAutoMigrateLogDlg* first = dialog.Log();
        static_cast<QPushButton*>(Control(window, KvlAutoMigrateDlg::IDC_START))->click();
        EXPECT_NE(first, dialog.Log());
        EXPECT_TRUE(first->isVisible());
        // Still the four rows of the first run: start, two files, end. The second run adds nothing
        // to them.
        EXPECT_EQ(4u, first->Rows().size());
    });
    const QString unreadable = "The query definition in the file could not be read.";
    // Each run meets b.dbq once, so two runs show the message twice. In the same way a.dbq gives
    // the two calls counted below.
    EXPECT_EQ((QStringList{unreadable, unreadable}), Shown());
    ASSERT_EQ(2u, g_calls.size());
    DulDataSource* source = nullptr;
    ASSERT_TRUE(DulSucceeded(sources->DataSource(CString("SalesData"), source)));
    // The expected values are split from the source's own connection string. The cast is to a
    // reference, so a source of another class throws here.
    const mdlr::ConnectionValues values =
        mdlr::SplitConnectionValues(dynamic_cast<DulOdbcDataSource&>(*source).GetConnectionString());
    // Guards the comparison below, which would also hold if both sides were empty.
    EXPECT_FALSE(values.second.IsEmpty());
    EXPECT_EQ(std::string(values.second), g_calls[0].texts[1]);
    EXPECT_EQ(std::string(values.third), g_calls[0].texts[2]);

    ASSERT_NE(nullptr, dialog.Log());
    const std::vector<mdlr::LogRow>& rows = dialog.Log()->Rows();
    // One row more than files plus end: the dialog's log begins with a start row, which the logs
    // filled by RunMigration alone do not have.
    ASSERT_EQ(4u, rows.size());
    EXPECT_STREQ("Migration started", rows[0][4]);
    EXPECT_STREQ("Migrated", rows[1][3]);
    EXPECT_STREQ("Not migrated", rows[2][3]);
    EXPECT_STREQ("Migration complete.", rows[3][4]);
    EXPECT_EQ("pvx://Main:/Migrate/", dialog.Log()->windowTitle());
    Picture(*dialog.Log(), "migration-dialog-log");
}

// The first window checks the wording for mode 2, the second that the entry point opens the same
// dialog class and returns once it is closed.
TEST_F(MigrationRun, ReportModeKeepsItsOwnStepsAndTheEntryPointEndsWithItsDialog)
{
    KvlAutoMigrateDlg dialog(2, Recorder, *sources);
    WhileOpen([&] { return dialog.DoModal(); }, [&](QWidget* window) {
        EXPECT_EQ("1. Choose the folder whose report files are to be migrated.",
                  static_cast<QLabel*>(Control(window, KvlAutoMigrateDlg::IDC_STEP_FILES))->text());
    });
    bool shown = false;
    // The entry point returns nothing, so the lambda supplies a result of the type WhileOpen
    // expects.
    WhileOpen([] { DoAutoMigrate(1, Recorder); return INT_PTR(0); },
              [&](QWidget* window) { shown = dynamic_cast<KvlAutoMigrateDlg*>(window) != nullptr; });
    EXPECT_TRUE(shown);
    // Start was pressed in neither window, so opening and closing must not call the callback.
    EXPECT_TRUE(g_calls.empty());
}

} // namespace
