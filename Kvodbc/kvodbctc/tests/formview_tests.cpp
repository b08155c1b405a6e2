// The main form on private ini files against the host stand-in: the list
// with the driver's counters, reset, add and remove through the installer,
// the two-step connection test and the log file it may delete.
#include "tc_fixture.h"
#include "window_rules.h"

#include "adddatasourcedlg.h"
#include "mainframe.h"
#include "odbcokformview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QTextBlock>

#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

#include <filesystem>

using namespace tctest;
using Form = COdbcOkFormView;

namespace {

// Control ids in the windows the tests wait for. WhenModal() is given one of them to pick out the
// window, so each must belong to the window meant.
constexpr int kLoginUser = 1011;
constexpr int kLoginPassword = 1012;
constexpr int kCollection = 1013;
constexpr int kSheetSystemLabel = 1033;  // only the driver's data-source sheet has it
constexpr int kSheetName = 1000;
constexpr int kSheetSystem = 1005;

class FormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without it a test would first be asked whether the log the driver
        // wrote for the sources without a LogFile key is to go.
        std::filesystem::remove(std::filesystem::path(TcEnvironment::Get().folder()) / "state/kestrova/KVODBC.LOG");
        EnsureApplication();
    }
    static QListWidget* List(CMainFrame& frame) { return frame.Form()->GetDlgItem<QListWidget>(Form::IDC_SOURCES); }
    static bool Enabled(CMainFrame& frame, int id) { return frame.Form()->GetDlgItem(id)->isEnabled(); }
    static void Click(CMainFrame& frame, int id) { frame.Form()->GetDlgItem<QPushButton>(id)->click(); }
    // The messages the box breaks over more than one line.
    static QStringList BrokenMessages(CMainFrame& frame)
    {
        // A message is one text block, and a block laid out in more than one line has been
        // wrapped. The result depends on the width of the box, so the frame should be shown before
        // this is called.
        auto* box = frame.Form()->GetDlgItem<QPlainTextEdit>(Form::IDC_MESSAGES);
        QStringList broken;
        for (QTextBlock line = box->document()->begin(); line.isValid(); line = line.next()) {
            box->document()->documentLayout()->blockBoundingRect(line);  // lays the line out
            if (line.layout()->lineCount() > 1)
                broken << line.text();
        }
        return broken;
    }
    static QStringList Messages(CMainFrame& frame)
    {
        // Blank lines are dropped, so the first and last entries are real messages that a test can
        // compare directly.
        return frame.Form()->GetDlgItem<QPlainTextEdit>(Form::IDC_MESSAGES)->toPlainText().split('\n', Qt::SkipEmptyParts);
    }
    static void Select(CMainFrame& frame, const QString& source)
    {
        QListWidget* list = List(frame);
        // The tab after the name is part of the match, so a source whose name merely begins with
        // the wanted one is not taken. If nothing matches, the failure is recorded but the test
        // goes on with the old selection.
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->text().startsWith(source + '\t'))
                return list->setCurrentRow(row);
        ADD_FAILURE() << "not listed: " << source.toStdString();
    }
};

// A second connection through the Driver Manager, as another part of the
// same program would hold one.
class DmConnection {
public:
    DmConnection()
    {
        SQLAllocEnv(&env_);
        SQLAllocConnect(env_, &dbc_);
    }
    // The order matters to the Driver Manager: a connection must be closed before its handle is
    // freed, and the environment goes last. Disconnecting a second time after Disconnect() just
    // returns an error, which is ignored here.
    ~DmConnection()
    {
        SQLDisconnect(dbc_);
        SQLFreeConnect(dbc_);
        SQLFreeEnv(env_);
    }
    SQLRETURN Connect(const char* dsn)
    {
        std::string in = std::string("DSN=") + dsn + ";UID=" + TcEnvironment::kUser + ";PWD=" + TcEnvironment::kPassword;
        // With SQL_DRIVER_NOPROMPT a failed sign-on comes back as a return code instead of opening
        // a window that no handler is waiting for.
        return SQLDriverConnect(dbc_, nullptr, (SQLCHAR*)in.c_str(), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    }
    // Leaves both handles allocated, so a test can look at the counters after the disconnect and
    // before the handles go.
    SQLRETURN Disconnect() { return SQLDisconnect(dbc_); }

private:
    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
};

// A second Kestrova driver (not the ODBC one) with a data source, and a
// data source of another maker's driver, for as long as the object lives.
struct OtherDrivers {
    OtherDrivers()
    {
        SQLWritePrivateProfileString("Kestrova Other", "Driver", "/nonexistent/libkvother.so", "ODBCINST.INI");
        SQLWritePrivateProfileString("OTHERKV", "Driver", "Kestrova Other", "ODBC.INI");
        SQLWritePrivateProfileString("PLAINSQLITE", "Driver", "SQLite3", "ODBC.INI");
    }
    ~OtherDrivers()
    {
        // A null key removes the whole section, so later tests find the lists as they were before.
        SQLWritePrivateProfileString("OTHERKV", nullptr, nullptr, "ODBC.INI");
        SQLWritePrivateProfileString("PLAINSQLITE", nullptr, nullptr, "ODBC.INI");
        SQLWritePrivateProfileString("Kestrova Other", nullptr, nullptr, "ODBCINST.INI");
    }
};

TEST_F(FormTest, ListsKestrovaSourcesWithTheDriversCountersAndResetFreesParkedOnes)
{
    // Declared before the frame so that its entries exist when the frame fills its list, and so
    // that they are removed after the frame is gone.
    OtherDrivers others;
    // Connecting and disconnecting leaves one parked connection and no active one, which the list
    // shows as "KVTEST", 1 and 0. The first counter is for parked connections and the second for
    // active ones.
    DmConnection parked;
    ASSERT_TRUE(SQL_SUCCEEDED(parked.Connect("KVTEST")));
    ASSERT_EQ(parked.Disconnect(), SQL_SUCCESS);
    CMainFrame frame;
    const QStringList entries = frame.Form()->ListEntries();
    EXPECT_TRUE(entries.contains("KVTEST\t1\t0")) << entries.join('|').toStdString();
    // A source without parking shows "n/a" for the first counter but still counts active
    // connections, while a source of the other Kestrova driver shows "n/a" for both.
    EXPECT_TRUE(entries.contains("KVNOPARK\tn/a\t0")) << entries.join('|').toStdString();
    EXPECT_TRUE(entries.contains("OTHERKV\tn/a\tn/a")) << entries.join('|').toStdString();
    EXPECT_FALSE(entries.join('|').contains("PLAINSQLITE"));
    Select(frame, "KVNOPARK");
    EXPECT_FALSE(Enabled(frame, Form::IDC_RESET));
    EXPECT_EQ(Form::CurrentDataSource(), "KVNOPARK");

    Select(frame, "KVTEST");
    ASSERT_TRUE(Enabled(frame, Form::IDC_RESET));
    Click(frame, Form::IDC_RESET);
    EXPECT_TRUE(frame.Form()->ListEntries().contains("KVTEST\t0\t0"));
    EXPECT_EQ(Form::CurrentDataSource(), "KVTEST");
    // Reset has freed the one parked connection, so the button goes off again although the same
    // source is still selected.
    EXPECT_FALSE(Enabled(frame, Form::IDC_RESET));

    DmConnection open;
    ASSERT_TRUE(SQL_SUCCEEDED(open.Connect("KVTEST")));
    // A new frame reads the counters afresh. The connection still open now counts as active, not
    // as parked, hence 0 and 1.
    CMainFrame again;
    EXPECT_TRUE(again.Form()->ListEntries().contains("KVTEST\t0\t1"));
}

// With no data source of the driver nothing can be tested, set up, removed
// or reset. In a process of its own: the installer library keeps what it
// read of the shared files.
TEST(FormWithoutSources, OnlyAddRemains)
{
    // This style starts the test program again for the child instead of just forking, so the child
    // does not inherit what the installer library has already read.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The parent sees just the child's exit status, so all conditions are folded into 0 or 1.
    // _Exit skips destructors and exit handlers, which is why the folder is removed by hand before
    // it.
    EXPECT_EXIT(
        {
            char pattern[] = "/tmp/kvodbctc_none_XXXXXX";
            const std::string empty = mkdtemp(pattern);
            setenv("ODBCSYSINI", empty.c_str(), 1);
            setenv("ODBCINI", (empty + "/odbc.ini").c_str(), 1);
            EnsureApplication();
            CMainFrame frame;
            int enabled = 0;
            for (int id : {Form::IDC_TEST, Form::IDC_SETUP, Form::IDC_REMOVE, Form::IDC_EDIT_INFO, Form::IDC_RESET})
                enabled += frame.Form()->GetDlgItem(id)->isEnabled() ? 1 : 0;
            const bool added = frame.Form()->GetDlgItem(Form::IDC_ADD)->isEnabled();
            std::filesystem::remove_all(empty);
            std::_Exit(frame.Form()->ListEntries().isEmpty() && enabled == 0 && added ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(FormTest, AddGoesStraightToTheDriversSheetAndRemoveAsksFirst)
{
    TcEnvironment& env = TcEnvironment::Get();
    CMainFrame frame;
    // The handler has to be in place before the click, because the click does not return until the
    // sheet has closed. The same order holds for every window opened in these tests.
    WhenModal(kSheetSystemLabel, [](QWidget* sheet) {
        Type(sheet, kSheetName, "KVADDED");
        Type(sheet, kSheetSystem, "127.0.0.1");
        Press(sheet, IDOK);
    });
    Click(frame, Form::IDC_ADD);
    EXPECT_EQ(env.IniValue("odbc.ini", "KVADDED", "Driver"), "Kestrova ODBC");
    // The new source has become the current row, at the top of the list.
    EXPECT_EQ(List(frame)->currentRow(), 0);
    EXPECT_TRUE(frame.Form()->ListEntries().contains("KVADDED\tn/a\t0"));

    Select(frame, "KVADDED");
    // The first round answers No and the section must survive; only the second, with Yes, may
    // remove it from the file and the list.
    WhenModal(0, [](QWidget* box) { Answer(box, QMessageBox::No); });
    Click(frame, Form::IDC_REMOVE);
    EXPECT_TRUE(env.HasSection("odbc.ini", "KVADDED"));
    WhenModal(0, [](QWidget* box) {
        EXPECT_EQ(qobject_cast<QMessageBox*>(box)->text(), "Are you sure you want to remove data source 'KVADDED'?");
        Answer(box, QMessageBox::Yes);
    });
    Click(frame, Form::IDC_REMOVE);
    EXPECT_FALSE(env.HasSection("odbc.ini", "KVADDED"));
    EXPECT_FALSE(frame.Form()->ListEntries().join('|').contains("KVADDED"));
}

TEST_F(FormTest, SetupOpensTheDriversSheetForTheSourceAndKeepsItSelected)
{
    constexpr int kSheetDescription = 1001;
    TcEnvironment& env = TcEnvironment::Get();
    // Registered before the frame is built, so that the source is already in the list when it is
    // selected.
    env.Register("KVSETUP", {"ConnectionType=TCP/IP", "System=127.0.0.1", QString("Port=%1").arg(env.port())});
    CMainFrame frame;
    Select(frame, "KVSETUP");
    // Remembered so that the test can tell whether the selection survives the sheet, both as a row
    // and as the current data source.
    const int row = List(frame)->currentRow();
    WhenModal(kSheetSystemLabel, [](QWidget* sheet) {
        Type(sheet, kSheetDescription, "Set up from KVODBCTC");
        Press(sheet, IDOK);
    });
    Click(frame, Form::IDC_SETUP);
    EXPECT_EQ(env.IniValue("odbc.ini", "KVSETUP", "Description"), "Set up from KVODBCTC");
    EXPECT_EQ(List(frame)->currentRow(), row);
    EXPECT_EQ(Form::CurrentDataSource(), "KVSETUP");
}

TEST_F(FormTest, AddDialogOffersEveryKestrovaDriverAndIsNotShownForOne)
{
    {
        CAddDataSourceDlg single(nullptr);
        // With one driver DoModal() is expected to return IDOK without showing anything. Should
        // the dialog appear after all, this handler cancels it, so the test fails on the result
        // instead of hanging.
        QPointer<QObject> guard = WhenModal(CAddDataSourceDlg::IDC_DRIVERS, [](QWidget* shown) { Press(shown, IDCANCEL); });
        EXPECT_EQ(single.DoModal(), IDOK);
        EXPECT_EQ(single.m_driver, "Kestrova ODBC");
        // The handler has not fired and would otherwise cancel the second dialog below. The
        // QPointer is null if the handler is already gone, and deleting null does nothing.
        delete guard.data();
    }
    OtherDrivers others;
    CAddDataSourceDlg several(nullptr);
    WhenModal(CAddDataSourceDlg::IDC_DRIVERS, [](QWidget* dialog) {
        auto* list = dialog->findChild<QListWidget*>(QString::number(CAddDataSourceDlg::IDC_DRIVERS));
        // Two Kestrova drivers are now registered, so the choice is real: row 0 is preselected,
        // and moving to row 1 must end up in m_driver.
        EXPECT_EQ(list->count(), 2);
        EXPECT_EQ(list->currentRow(), 0);
        list->setCurrentRow(1);
        Press(dialog, IDOK);
    });
    EXPECT_EQ(several.DoModal(), IDOK);
    EXPECT_EQ(several.m_driver, "Kestrova Other");
}

TEST_F(FormTest, TwoStepTestReportsTheConnectionWithThePasswordMasked)
{
    CMainFrame frame;
    // The box needs its real width for the wrapping check at the end of this test.
    frame.show();
    Select(frame, "KVNOPARK");
    WhenModal(kLoginUser, [](QWidget* login) {
        Type(login, kLoginUser, TcEnvironment::kUser);
        Type(login, kLoginPassword, TcEnvironment::kPassword);
        // Set up inside the first handler and before its OK, since that OK is what leads to the
        // collection window.
        WhenModal(kCollection, [](QWidget* collection) {
            Type(collection, kCollection, "KVDEMO");
            Press(collection, IDOK);
        });
        Press(login, IDOK);
    });
    Click(frame, Form::IDC_TEST);
    const QStringList lines = Messages(frame);
    const QString all = lines.join('\n');
    ASSERT_GE(lines.size(), 4) << all.toStdString();
    EXPECT_EQ(lines.front(), "Msg 01 - Attempting to connect to 'KVNOPARK' ...");
    EXPECT_TRUE(lines.contains("Msg 03 - Connection SUCCESSFUL to data source 'KVNOPARK'")) << all.toStdString();
    EXPECT_TRUE(all.contains("Msg 05 - Connection string was '")) << all.toStdString();
    EXPECT_TRUE(all.contains("KVCONNECTTEST")) << all.toStdString();
    EXPECT_FALSE(all.contains(TcEnvironment::kPassword)) << all.toStdString();
    // Masking keeps the length of the value, so the seven stars depend on kPassword having seven
    // characters.
    EXPECT_TRUE(all.contains("PWD=*******;")) << all.toStdString();
    EXPECT_TRUE(all.contains("Collection=KVDEMO;")) << all.toStdString();
    EXPECT_TRUE(all.contains("Msg 14 - Kestrova ODBC driver version is '")) << all.toStdString();
    EXPECT_TRUE(all.contains("Msg 51 - AS/400 Operating System Version is '")) << all.toStdString();
    EXPECT_FALSE(all.contains("Msg 02")) << all.toStdString();
    EXPECT_EQ(lines.back(), "Msg 50 - Test Complete");
    EXPECT_EQ(BrokenMessages(frame).join(QLatin1Char('\n')).toStdString(), "") << "lines of 80 columns are shown whole";
}

TEST_F(FormTest, CancelledSignOnEndsTheTestWithTheFailure)
{
    CMainFrame frame;
    Select(frame, "KVNOPARK");
    frame.Form()->GetDlgItem<QLineEdit>(Form::IDC_APPLICATION)->setText("REPORTS");
    WhenModal(kLoginUser, [](QWidget* login) { Press(login, IDCANCEL); });
    Click(frame, Form::IDC_TEST);
    const QStringList lines = Messages(frame);
    const QString all = lines.join('\n');
    // 100 is SQL_NO_DATA, which SQLDriverConnect returns when the user cancels its dialog. The
    // connection string is still reported, but the closing "Msg 50" line is not.
    EXPECT_TRUE(lines.contains("Err 06 -   Unable to connect.  Error code '100'.")) << all.toStdString();
    EXPECT_TRUE(all.contains("Msg 05 - Connection string was '")) << all.toStdString();
    EXPECT_FALSE(all.contains("Msg 50")) << all.toStdString();
}

// The test offers to delete the data source's log only when the driver
// wrote it: a regular file of the user's that begins with its heading.
TEST_F(FormTest, TestDeletesOnlyTheDriversOwnLogAndOnlyAfterAsking)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(TcEnvironment::Get().folder()) / "state" / "kestrova";
    fs::create_directories(folder);
    const std::string heading = "Handle\t\tSQLSTATE\tClass\t\tMessage\t\n";
    // ASSERT_TRUE inside this lambda leaves just the lambda, so a file that cannot be written is
    // reported while the test runs on.
    auto write = [](const fs::path& path, const std::string& text) {
        QFile file(QString::fromStdString(path.string()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.c_str());
    };
    write(folder / "DRIVER.LOG", heading + "0x1\t\t08001\tYConnect\t\tfailed\t\n");
    write(folder / "OTHER.LOG", heading);
    write(folder / "notes.txt", "my notes\n");
    // The link leads to a file with the right heading but is not a regular file itself, so it must
    // be left alone without a question. DRIVER.LOG is answered with No, so the target still exists
    // when the link's turn comes.
    fs::create_symlink(folder / "DRIVER.LOG", folder / "LINKED.LOG");
    struct Case {
        const char* logFile;
        int answer;  // 0: no question expected
        bool remains;
    } cases[] = {
        {"DRIVER.LOG", QMessageBox::No, true},
        {"LINKED.LOG", 0, true},
        {"notes.txt", 0, true},
        {"OTHER.LOG", QMessageBox::Yes, false},
    };
    CMainFrame frame;
    Select(frame, "KVNOPARK");
    for (const Case& c : cases) {
        // The key changes while the frame stays open, so the form has to look it up at each test
        // and not once when it is built.
        SQLWritePrivateProfileString("KVNOPARK", "LogFile", c.logFile, "ODBC.INI");
        bool asked = false;
        QPointer<QObject> question = WhenModal(0, [&asked, &c](QWidget* box) {
            asked = true;
            // An unexpected question is answered with No, so the window closes and the round fails
            // on the asked check instead of blocking.
            Answer(box, c.answer != 0 ? c.answer : QMessageBox::No);
        });
        // Cancelling the sign-on is enough, because the log is dealt with before it.
        WhenModal(kLoginUser, [](QWidget* login) { Press(login, IDCANCEL); });
        Click(frame, Form::IDC_TEST);
        // In rounds without a question the handler is still waiting and would answer a message box
        // of a later round.
        delete question.data();
        EXPECT_EQ(asked, c.answer != 0) << c.logFile;
        // symlink_status looks at the link itself; a plain exists() on the path would follow it
        // and report on DRIVER.LOG.
        EXPECT_EQ(fs::exists(fs::symlink_status(folder / c.logFile)), c.remains) << c.logFile;
    }
    EXPECT_TRUE(fs::exists(folder / "notes.txt"));
    // A null value deletes the key, which returns the source to the driver's default log for the
    // tests that follow.
    SQLWritePrivateProfileString("KVNOPARK", "LogFile", nullptr, "ODBC.INI");
}

// A log is asked about once in a session: a later test keeps the answer,
// and the log a test of this session started is started afresh unasked.
TEST_F(FormTest, TheLogIsAskedAboutOncePerSession)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(TcEnvironment::Get().folder()) / "state" / "kestrova";
    fs::create_directories(folder);
    {
        // The inner scope closes the file before the driver writes to it. Its one entry does not
        // contain "Password not correct", so the count for this log starts at 0.
        QFile kept(QString::fromStdString((folder / "KEPT.LOG").string()));
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        kept.write("Handle\t\tSQLSTATE\tClass\t\tMessage\t\n0x1\t\t08001\tYConnect\t\tfailed\t\n");
    }
    // The expected counts follow from keeping or restarting a log. The default log holds 1 refusal
    // after each of its rounds, as it is started again every time. KEPT.LOG is kept by the answer
    // No, so it holds 1 and then 2. The first round needs no question because SetUp() has removed
    // the default log.
    struct Case {
        const char* logFile;  // null: the driver's own default
        int answer;           // 0: no question expected
        int refusals;         // the sign-ons refused that the log then holds
    } cases[] = {
        {nullptr, 0, 1},  // the first test starts the log
        {nullptr, 0, 1},  // which is its own: started afresh unasked
        {"KEPT.LOG", QMessageBox::No, 1},
        {"KEPT.LOG", 0, 2},
        {nullptr, 0, 1},
    };
    CMainFrame frame;
    Select(frame, "KVNOPARK");
    for (const Case& c : cases) {
        SQLWritePrivateProfileString("KVNOPARK", "LogFile", c.logFile, "ODBC.INI");
        QString asked;
        QPointer<QObject> question = WhenModal(0, [&asked, &c](QWidget* box) {
            asked = static_cast<QMessageBox*>(box)->text();
            Answer(box, c.answer != 0 ? c.answer : QMessageBox::No);
        });
        // A refused sign-on, which the driver logs, then Cancel.
        WhenModal(kLoginUser, [&question](QWidget* login) {
            // The refusal is a message box too, so a question handler still waiting would take it
            // and record its text as a question.
            delete question.data();  // asked, if at all, before the sign-on
            // The handlers are nested in the order of the windows: sign-on, refusal, sign-on
            // again. Each is set up just before the press that brings up its window, so the second
            // sign-on is cancelled rather than filled in again.
            WhenModal(0, [](QWidget* refusal) {
                WhenModal(kLoginUser, [](QWidget* again) { Press(again, IDCANCEL); });
                Answer(refusal, QMessageBox::Ok);
            });
            Type(login, kLoginUser, TcEnvironment::kUser);
            Type(login, kLoginPassword, "WRONG");
            Press(login, IDOK);
        });
        Click(frame, Form::IDC_TEST);
        const std::string name = c.logFile ? c.logFile : "KVODBC.LOG";
        EXPECT_EQ(!asked.isEmpty(), c.answer != 0) << name << ": " << asked.toStdString();
        QFile log(QString::fromStdString((folder / name).string()));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << name;
        // Each round adds one refused sign-on, so a count above the expected one means the log was
        // not started afresh, and a lower one means earlier entries were lost.
        EXPECT_EQ(log.readAll().count("Password not correct"), c.refusals) << name;
    }
    SQLWritePrivateProfileString("KVNOPARK", "LogFile", nullptr, "ODBC.INI");
}

TEST_F(FormTest, SettingsOpensTheDriverWideSettingsSheet)
{
    constexpr int kCachePath = 152;  // the sheet's first page
    CMainFrame frame;
    // The click also returns if no sheet opens at all, so the flag is what proves that one did.
    bool shown = false;
    WhenModal(kCachePath, [&shown](QWidget* sheet) {
        shown = true;
        Press(sheet, IDCANCEL);
    });
    Click(frame, Form::IDC_SETTINGS);
    EXPECT_TRUE(shown);
}

TEST_F(FormTest, EditInfoOpensTheOptionSheetForTheSelectedSource)
{
    constexpr int kSheetSourceName = 131;
    CMainFrame frame;
    Select(frame, "KVNOPARK");
    // Stays empty if no sheet opens, so the comparison at the end covers that case as well.
    QString shown;
    WhenModal(kSheetSourceName, [&shown](QWidget* sheet) {
        shown = sheet->findChild<QLineEdit*>(QString::number(kSheetSourceName))->text();
        Press(sheet, IDCANCEL);
    });
    Click(frame, Form::IDC_EDIT_INFO);
    EXPECT_EQ(shown, "KVNOPARK");
}

// Carries the results out of a modal handler, so they can be compared after the window has closed.
struct WindowCheck {
    std::vector<std::string> unnamedLabels, sharedMnemonics, tabWalk;
};

WindowCheck CheckWindow(QWidget* window, int firstField)
{
    // The values are matched to the members by position, so the order here must follow the
    // declaration.
    return {kvtest::LabelsWithoutBuddy(window), kvtest::SharedMnemonics(window), kvtest::TabWalk(window, firstField)};
}

using Walk = std::vector<std::string>;

// The program's windows: each label with a mnemonic names its field, no
// mnemonic serves two controls, and Tab goes through the fields in
// reading order, then the buttons (and a sheet's tabs).
TEST_F(FormTest, WindowsNameTheirFieldsAndTabThroughThemThenTheButtons)
{
    CMainFrame frame;
    frame.show();
    frame.activateWindow();
    // Keyboard focus moves only in an active window, and activation is asynchronous, so the walk
    // has to wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    Select(frame, "KVNOPARK");
    const WindowCheck form = CheckWindow(&frame, Form::IDC_SOURCES);
    EXPECT_EQ(form.unnamedLabels, Walk());
    EXPECT_EQ(form.sharedMnemonics, Walk());
    // The entries are control ids in the order Tab reaches them. Reset, number 7, is absent
    // because it is disabled for a source without parked connections, and Tab passes over disabled
    // controls.
    EXPECT_EQ(form.tabWalk, Walk({"101", "104", "105", "3", "102", "4", "5", "6", "11", "178", "10"}));

    // A second driver is needed here, as with one the dialog would return without being shown and
    // there would be no window to check.
    OtherDrivers others;
    CAddDataSourceDlg add(&frame);
    WindowCheck added;
    WhenModal(CAddDataSourceDlg::IDC_DRIVERS, [&added](QWidget* dialog) {
        added = CheckWindow(dialog, CAddDataSourceDlg::IDC_DRIVERS);
        Press(dialog, IDCANCEL);
    });
    add.DoModal();
    EXPECT_EQ(added.unnamedLabels, Walk());
    EXPECT_EQ(added.tabWalk, Walk({"105", "1", "2"}));
}

TEST_F(FormTest, SheetPagesNameTheirFieldsAndTabThroughThemThenTheButtons)
{
    struct Case {
        int button;  // of the main form that opens the sheet
        int page;
        Walk walk;
    } cases[] = {
        {Form::IDC_EDIT_INFO, 0, {"165", "166", "167", "163", "186", "169", "235", "1", "2", "QTabBar"}},
        {Form::IDC_EDIT_INFO, 1, {"137", "138", "144", "234", "146", "182", "1", "2", "QTabBar"}},
        {Form::IDC_EDIT_INFO, 2, {"132", "170", "1", "2", "QTabBar"}},
        {Form::IDC_EDIT_INFO, 3, {"157", "220", "222", "1", "2", "QTabBar"}},  // a radio group: one stop
        {Form::IDC_SETTINGS, 0, {"152", "153", "1", "2", "QTabBar"}},
        {Form::IDC_SETTINGS, 1, {"195", "199", "208", "201", "202", "196", "230", "218", "1", "2", "QTabBar"}},
        {Form::IDC_SETTINGS, 3, {"211", "216", "215", "1", "2", "QTabBar"}},
    };
    CMainFrame frame;
    Select(frame, "KVNOPARK");
    for (const Case& c : cases) {
        WindowCheck check;
        // The sheet's size before and after the page change; the two must be equal, so that
        // turning pages does not make the window jump.
        QSize first, shown;
        // Waiting for the OK button's id lets one handler serve both kinds of sheet. The locals
        // captured by reference are still alive, because the click below returns after the sheet
        // has closed.
        WhenModal(IDOK, [&](QWidget* sheet) {
            auto* tabs = sheet->findChild<QTabWidget*>();
            first = sheet->size();
            tabs->setCurrentIndex(c.page);
            // Lets pending layout and resize events take effect, as otherwise the size could be
            // read before the new page has changed it.
            QApplication::processEvents();
            shown = sheet->size();
            // The first id of the expected walk is also the field the walk starts from, so each
            // case has to begin with the page's first field.
            check = CheckWindow(sheet, std::stoi(c.walk.front()));
            Press(sheet, IDCANCEL);
        });
        Click(frame, c.button);
        EXPECT_EQ(check.unnamedLabels, Walk()) << c.button;
        EXPECT_EQ(check.sharedMnemonics, Walk()) << c.button << " page " << c.page;
        EXPECT_EQ(check.tabWalk, c.walk) << c.button << " page " << c.page;
        EXPECT_EQ(shown, first) << c.button << " page " << c.page;
    }
}

} // namespace
