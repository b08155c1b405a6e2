// The definition sheets read their file from kvanalysis: a query document
// with two variables, the same embedded in a report file, files that are
// not there or hold no valid block; the stored variable values put back and
// the keys that name the file and its data source; the output file chosen on
// a server or on the PC; a server of version 4.4, which takes the older
// request layout.
#include "DefinitionFiles.h"
#include "KvlMdlrApp.h"
#include "KvlRemoteScheduleManagerDlg.h"
#include "KvlRemoteServerScheduleDBQDlg.h"
#include "ScheduleManagerState.h"
#include "KvMetadataFileSheet.h"
#include "KvQueryFileDialog.h"
#include "KvlRemoteScheduleSchedule.h"
#include "ScheduleWindowsFixture.h"

#include <DulDataSourceManager.h>
#include <DulSelectStatement.h>
#include <DulSqlObject.h>
#include <DulSqlParser.h>
#include <DulVariable.h>
#include <DulVariableManager.h>
#include <KvResourceModule.h>
#include <KvQtString.h>
#include <KvlCipher.h>
#include <KvlPVXControlServer.h>
#include <KvlPVXControlServerMgr.h>
#include <PVAPIKeys.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QWindow>
#include <QComboBox>
#include <QRadioButton>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using scheduletest::ScheduleWindows;
using Pair = std::pair<const char*, const char*>;

// The suite writes the server files and data sources once. Each test has its own two maps, which
// the sheets fill through pointers when they are confirmed. Because DoModal, and the manager's
// Create when it opens a sheet, block until the window closes, tests queue their actions on timers
// first and check the results afterwards.
class ScheduleDefinition : public ScheduleWindows {
protected:
    static void SetUpTestSuite()
    {
        ScheduleWindows::SetUpTestSuite();
        const std::string folder = pvapitest::Server().Folder();
        // The driver and data source files lie in the server's own folder, and the two variables
        // set below make unixODBC read them instead of those of the machine.
        std::ofstream(folder + "/odbcinst.ini") << "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n";
        std::ofstream(folder + "/odbc.ini") << "[SalesData]\nDriver=SQLite3\nDatabase=" << folder << "/sales.db\n"
                                            << "[SheetData]\nDriver=SQLite3\nDatabase=" << folder << "/sheet.db\n";
        setenv("ODBCSYSINI", folder.c_str(), 1);
        setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
        // The table has the two columns the test queries name. IF NOT EXISTS lets the command
        // succeed on a database that already has it.
        ASSERT_EQ(0, std::system(("python3 -c \"import sqlite3; sqlite3.connect('" + folder +
                                  "/sheet.db').execute('CREATE TABLE IF NOT EXISTS SALES (REGION TEXT, AMOUNT INTEGER)')\"")
                                     .c_str()));
        WriteFiles(folder + "/files/Sheets");
        // After the files: writing them ends the parser they were written with.
        KvlMdlrApp::Instance().InitializeApp("Schedules", 1);
        KvlMdlrApp::Instance().DataSources()->SetDefaultDataSource(CString("SheetData"), 0);
    }
    // Serializes one statement twice, first with the variables &R and &A, then without any. The
    // first form goes into two.dbq and, wrapped in a report block, into two.rpt; the second into
    // plain.dbq. The remaining files hold content that must be refused.
    static void WriteFiles(const std::string& at)
    {
        DulDataSourceManager sources("ORVEL", "4.0", 0, "", 6000, 0, "", 0);
        sources.SetDefaultDataSource(CString("SheetData"), 0);
        DulVariableManager globals(&sources), locals(&sources);
        // &R takes a list of values and &A just one. North and 5 are the definition's own values,
        // which a sheet shows as long as no stored value replaces them.
        auto* region = new DulVariable("&R", SqlVarChar, ListOfValues);
        region->AppendValue("North");
        locals.AddVariable(region);
        auto* amount = new DulVariable("&A", SqlInteger, OneValue);
        amount->AppendValue("5");
        locals.AddVariable(amount);
        DulSqlParser parser(SqlDialect(3));
        // The statement classes reach the parser, data sources and global variables through shared
        // class state, so it is set before the first SetText.
        DulSqlObject::InitializeClassObjects(&parser, &sources, &globals);
        DulSelectStatement statement(&locals, &globals, &sources);
        ASSERT_FALSE(statement.SetText("SELECT REGION FROM SALES WHERE REGION IN (&R) AND AMOUNT > &A")->HasError());
        // Taken now, because the next SetText gives the same statement another query.
        const std::string query = scheduletest::QueryDocument(statement);
        ASSERT_FALSE(statement.SetText("SELECT REGION FROM SALES")->HasError());
        std::filesystem::create_directories(at);
        std::ofstream(at + "/plain.dbq", std::ios::binary) << scheduletest::QueryDocument(statement);
        // The shared state points at locals of this function and has to be cleared before they go
        // out of scope.
        DulSqlObject::InitializeClassObjects(nullptr, nullptr, nullptr);
        std::filesystem::create_directories(at);
        std::ofstream(at + "/two.dbq", std::ios::binary) << query;
        std::ofstream(at + "/bad.dbq", std::ios::binary) << "not a query document";
        std::ofstream(at + "/two.rpt", std::ios::binary) << scheduletest::EmbeddedQuery(query);
        // The marker has 22 characters and the block says 21, so this definition is not accepted.
        std::ofstream(at + "/lying.rpt", std::ios::binary) << scheduletest::EmbeddedQuery(query, 21);
        std::ofstream(at + "/plain.rpt", std::ios::binary) << "a report without a definition";
    }

    // Finds a variable by its name without the & prefix, so "R" matches &R, and returns all its
    // values as comma-separated quoted text. The result "(none)" means there is no such variable,
    // which differs from a variable without values.
    static CString Values(const KvlRemoteServerScheduleDBQDlg& sheet, const char* name)
    {
        CObArray variables;
        sheet.Definition().Statement()->GetVariables(variables);
        for (int i = 0; i < variables.GetSize(); ++i) {
            auto* variable = static_cast<DulVariable*>(variables[i]);
            CString found;
            variable->Name(found, DulVariable::NoPrefix);
            if (found == name)
                return variable->AllValues(XmlValue, ',', '"', nullptr);
        }
        return "(none)";
    }

    // act runs on the next definition sheet once it shows; a sheet it leaves
    // open is cancelled.
    static void OnSheet(QWidget& owner, const std::function<void(KvlRemoteServerScheduleDBQDlg&)>& act)
    {
        // The sheet opens later, inside a blocking call, so the timer polls for it. It is a child
        // of owner and ends with it if no sheet ever comes.
        auto* timer = new QTimer(&owner);
        QObject::connect(timer, &QTimer::timeout, [timer, act] {
            // The cast skips message boxes and other modal windows. A report sheet passes too,
            // since its class derives from the query sheet's.
            auto* sheet = dynamic_cast<KvlRemoteServerScheduleDBQDlg*>(QApplication::activeModalWidget());
            if (sheet == nullptr || !sheet->isVisible())
                return;
            // Stopped before act runs, because act may open nested event loops in which the timer
            // would fire again. It is deleted later, as this code still runs from its signal.
            timer->stop();
            timer->deleteLater();
            act(*sheet);
            if (sheet->isVisible())
                sheet->done(IDCANCEL);
        });
        timer->start(5);
    }

    // act runs once on the next modal window other than outer, once it can
    // take input.
    static void OnNextWindow(QWidget* outer, const std::function<void(QWidget*)>& act)
    {
        auto* timer = new QTimer(outer);
        QObject::connect(timer, &QTimer::timeout, [timer, outer, act] {
            QWidget* window = QApplication::activeModalWidget();
            // The sheet that opens the window is modal itself, so outer has to be excluded or act
            // would run on it. The tests on the window handle wait until the window is really on
            // the screen.
            if (window == nullptr || window == outer || !window->isVisible() || !window->isEnabled() ||
                window->windowHandle() == nullptr || !window->windowHandle()->isExposed())
                return;
            timer->stop();
            timer->deleteLater();
            act(window);
        });
        timer->start(5);
    }

    CMapStringToString schedule, variables;
    // Shown whenever a definition with this setting is loaded; No gives up the load, Yes goes on.
    const QString batchQuestion = "The definition is set to run in batch. Schedule it all the same?";
};

// Loads the query with two variables, confirms the sheet unchanged and checks both maps it filled.
// A query without variables then goes through the same maps, to show that nothing of the first run
// is left in the variables.
TEST_F(ScheduleDefinition, AQueryFileLoadsWithItsVariablesAndTheSheetNamesItsSource)
{
    KvlRemoteServerScheduleDBQDlg sheet;
    Answer(IDNO);
    // The refusal makes the load fail, but the sheet object stays usable and is loaded again
    // below.
    EXPECT_FALSE(sheet.SetNewInstance(nullptr, "Main", "/Sheets/two.dbq", ".dbq", &schedule, &variables));
    EXPECT_EQ(QStringList{batchQuestion}, Shown());
    Answer(IDYES);
    ASSERT_TRUE(sheet.SetNewInstance(nullptr, "Main", "/Sheets/two.dbq", ".dbq", &schedule, &variables));
    // Shown hands over the messages since its last call, so one question here means that the
    // second load asked just once.
    EXPECT_EQ(QStringList{batchQuestion}, Shown()) << "loaded again, the first definition freed";
    EXPECT_EQ(2, sheet.Definition().VariableCount());
    // A text that contains North passes. Otherwise the whole text is compared, so that a failure
    // prints what the variable really holds.
    EXPECT_EQ(CString("North"), Values(sheet, "R").Find("North") >= 0 ? CString("North") : Values(sheet, "R"));

    QStringList shownVariables;
    // The sheet's pages are the schedule, the server, the variables and the result options, in
    // this order. Without variables the third is left out and the result options move from index 2
    // to 1 + 1, the place the variables had.
    QTimer::singleShot(0, &sheet, [&] {
        ASSERT_EQ(4, sheet.GetPageCount());
        sheet.SetActivePage(2);
        QTreeWidget* list = sheet.VariablesPage().List();
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            shownVariables << list->topLevelItem(row)->text(0) + "=" + list->topLevelItem(row)->text(1);
        Picture(sheet, "schedule-sheet-variables");
        sheet.OnCommand(IDOK, 0);
    });
    ASSERT_EQ(IDOK, sheet.DoModal());
    EXPECT_EQ((QStringList{"R='North'", "A=5"}), shownVariables) << "the display form of the query components";
    EXPECT_EQ(2, variables.GetCount());
    CString stored;
    // The stored form puts the value in double quotes, whereas the page shows the same value as
    // 'North'.
    EXPECT_TRUE(variables.Lookup("R", stored) && stored == "\"North\"") << stored;
    CString value;
    // These are the keys that tell the server which file to run, where it lies and which data
    // source to use. No frequency was chosen, which is stored as *NONE.
    for (const auto& [key, expected] :
         {Pair{PVAPIKeys::INST_TYPE, "1100"}, Pair{PVAPIKeys::REFOBJ_NAME, "/Sheets/two.dbq"},
          Pair{PVAPIKeys::PVX_SERVER, "Main"}, Pair{PVAPIKeys::REPORT_TYPE, ".dbq"},
          Pair{PVAPIKeys::LOAD_SRC_DSN, "SheetData"}, Pair{PVAPIKeys::FREQ, "*NONE"}}) {
        EXPECT_TRUE(schedule.Lookup(key, value)) << key;
        EXPECT_STREQ(expected, value) << key;
    }
    EXPECT_TRUE(schedule.Lookup(PVAPIKeys::PVX_SERVER_PORT, value) && !value.IsEmpty());
    EXPECT_TRUE(schedule.Lookup(PVAPIKeys::PVX_USER, value) && value == "DEMO") << "the log-in's user";
    EXPECT_TRUE(schedule.Lookup(PVAPIKeys::PVX_PWD, value) && !value.IsEmpty() && value != "demo1") << "enciphered";
    EXPECT_TRUE(schedule.Lookup(PVAPIKeys::HOST_NAME, value) && value.IsEmpty()) << "any host";
    EXPECT_FALSE(schedule.Lookup(PVAPIKeys::ODBC_RDB_NAME, value)) << "not the suite's own driver";

    KvlRemoteServerScheduleDBQDlg plain;
    ASSERT_TRUE(plain.SetNewInstance(nullptr, "Main", "/Sheets/plain.dbq", ".dbq", &schedule, &variables));
    Shown();
    QTimer::singleShot(0, &plain, [&] {
        EXPECT_EQ(3, plain.GetPageCount()) << "no variables, no page";
        plain.OnCommand(IDOK, 0);
    });
    ASSERT_EQ(IDOK, plain.DoModal());
    // The two values stored by the first sheet must be gone, although the map is the same.
    EXPECT_EQ(0, variables.GetCount());
}

// The execution-server page: its hosts, its refusals and a test connection
// that leaves the data source's last library list as it was.
TEST_F(ScheduleDefinition, TheServerPageOffersRunningHostsAndTestsTheConnection)
{
    const std::string ini = pvapitest::Server().Folder() + "/odbc.ini";
    // Rewrites the whole file with a single data source, whose library list entry serves as a
    // mark: the test connections must leave it in place.
    const auto setDatabase = [&](const std::string& database) {
        std::ofstream(ini) << "[SheetData]\nDriver=SQLite3\nDatabase=" << database << "\nLASTLIBRARYLIST=LIBA\n";
    };
    // SQLite creates a missing database file but no missing folder, so a connection to this path
    // fails.
    setDatabase(pvapitest::Server().Folder() + "/missing/none.db");
    // A host that the page does not offer is put in beforehand, to see that it does not survive
    // the confirmation.
    schedule.SetAt(PVAPIKeys::HOST_NAME, "WEB");
    KvlRemoteServerScheduleDBQDlg sheet;
    ASSERT_TRUE(sheet.SetNewInstance(nullptr, "Main", "/Sheets/plain.dbq", ".dbq", &schedule, &variables));
    Shown();
    // Three attempts to leave the page follow: without a user, with a user but an unreachable
    // database, and with everything in order. Each adds its messages to refusals, so exactly two
    // entries mean that the third attempt raised none.
    QStringList hosts, refusals;
    bool stayed = false;
    QTimer::singleShot(0, &sheet, [&] {
        sheet.SetActivePage(1);
        auto* box = sheet.ServerPage().GetDlgItem<QComboBox>(KvlRemoteScheduleServer::IDC_HOST);
        for (int i = 0; i < box->count(); ++i)
            hosts << box->itemText(i);
        Picture(sheet, "schedule-sheet-server");
        auto* user = sheet.ServerPage().GetDlgItem<QLineEdit>(KvlRemoteScheduleServer::IDC_PVX_USER);
        user->clear();
        sheet.SetActivePage(0);
        refusals << Shown();
        user->setText("DEMO");
        sheet.SetActivePage(0);
        refusals << Shown();
        // Page 1 is the server page, so an index of 1 shows that the failed attempt did not move
        // on.
        stayed = sheet.GetActiveIndex() == 1;
        // The file is written anew while the sheet is open, and the next attempt has to connect
        // with the new path.
        setDatabase(pvapitest::Server().Folder() + "/sheet.db");
        sheet.SetActivePage(0);
        refusals << Shown();
        sheet.OnCommand(IDOK, 0);
        if (sheet.isVisible())
            sheet.done(IDCANCEL);
    });
    ASSERT_EQ(IDOK, sheet.DoModal());
    EXPECT_EQ((QStringList{"(Any host)", "HOSTA"}), hosts) << "no web-reporting host";
    // The size is asserted first, because the next line reads the first entry.
    ASSERT_EQ(2, refusals.size()) << refusals.join("|").toStdString();
    EXPECT_EQ("Enter a user and a password.", refusals[0]);
    EXPECT_TRUE(stayed) << "a failed test connection keeps the page";
    std::ifstream read(ini);
    const std::string text((std::istreambuf_iterator<char>(read)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, text.find("LASTLIBRARYLIST=LIBA")) << text;
    CString value;
    // The preset WEB ends as an empty text, the stored form of "(Any host)".
    EXPECT_TRUE(schedule.Lookup(PVAPIKeys::HOST_NAME, value) && value.IsEmpty()) << "the web host is not offered";
}

// The result-options page proposes the output from the instance name, keeps
// 633 for its last page and asks before writing another instance's file.
TEST_F(ScheduleDefinition, TheOutputIsProposedFromTheNameAndAnotherInstancesFileAsked)
{
    // This instance gives the page a foreign output file to run into.
    AddInstance("Other"); // writes /Out/x.pdf
    KvlRemoteServerScheduleDBQDlg sheet;
    ASSERT_TRUE(sheet.SetNewInstance(nullptr, "Main", "/Sheets/plain.dbq", ".dbq", &schedule, &variables));
    Shown();
    // The flag has to be set after the load and before DoModal; with it the sheet runs as a wizard
    // and is ended by ID_WIZFINISH instead of OK.
    sheet.m_psh.dwFlags |= PSH_WIZARD;
    QString proposed;
    // Both start with the value that would fail, so a function that never ran cannot pass the
    // checks.
    bool copyOnFirst = true, copyOnLast = false;
    QStringList asked;
    QTimer::singleShot(0, &sheet, [&] {
        copyOnFirst = sheet.GetDlgItem(KvlRemoteServerScheduleDlg::IDC_SAVE_AND_COPY)->isVisible();
        // The characters *, / and : cannot stand in a file name and are dropped, so Q*1/x: is
        // proposed as Q1x.
        sheet.SchedulePage().GetDlgItem<QLineEdit>(KvlRemoteScheduleSchedule::IDC_NAME)->setText("Q*1/x:");
        sheet.SetActivePage(2);
        KvlRemoteScheduleResultOptionsDlg& page = sheet.ResultOptionsPage();
        proposed = page.GetDlgItemText(KvlRemoteScheduleResultOptionsDlg::IDC_OUTPUT);
        copyOnLast = sheet.GetDlgItem(KvlRemoteServerScheduleDlg::IDC_SAVE_AND_COPY)->isVisible();
        Picture(sheet, "schedule-sheet-result");
        auto* output = page.GetDlgItem<QLineEdit>(KvlRemoteScheduleResultOptionsDlg::IDC_OUTPUT);
        // With the PDF format chosen below, /Out/x stands for /Out/x.pdf, the very file the other
        // instance writes.
        output->setText("pvx://Main:/Out/x");
        auto* format = page.GetDlgItem<QComboBox>(KvlRemoteScheduleResultOptionsDlg::IDC_FORMAT);
        format->setCurrentIndex(format->findText("Adobe Acrobat (pdf)"));
        // Setting the index from code does not emit activated, the signal of a user's choice, so
        // it is sent by hand.
        format->activated(format->currentIndex());
        // No to the question makes the page invalid; the output has to be changed before the sheet
        // can be finished.
        Answer(IDNO);
        EXPECT_FALSE(page.Validate());
        asked << Shown();
        output->setText("pvx://Main:/Out/mine");
        // setText does not emit textEdited, so the signal is sent to make the page take the text
        // as typed.
        emit output->textEdited(output->text());
        // The new path belongs to no other instance, so finishing goes through without a second
        // question.
        sheet.OnCommand(ID_WIZFINISH, 0);
        if (sheet.isVisible())
            sheet.done(IDCANCEL);
    });
    ASSERT_EQ(IDOK, sheet.DoModal());
    EXPECT_FALSE(copyOnFirst);
    EXPECT_TRUE(copyOnLast) << "633 on the last page";
    EXPECT_EQ("pvx://Main:/Sheets/Q1x", proposed) << "the name without the characters a file cannot hold";
    EXPECT_EQ(QStringList{"Another schedule instance writes the same output file. Use it all the same?"}, asked);
    CString value;
    for (const auto& [key, expected] :
         {Pair{PVAPIKeys::OUTPUT_FILE, "/Out/mine.pdf"}, Pair{PVAPIKeys::OUTPUT_FORMAT, "PDF"},
          Pair{PVAPIKeys::PVX_SERVER_DST, "Main"}, Pair{PVAPIKeys::PVX_USER_DST, "DEMO"},
          Pair{PVAPIKeys::OUTPUT_PRINTER, ""}}) {
        EXPECT_TRUE(schedule.Lookup(key, value)) << key;
        EXPECT_STREQ(expected, value) << key;
    }
    // Metadata comes with a file chosen in the remote save sheet; a typed output has none.
    EXPECT_FALSE(schedule.Lookup("Metadata", value));
}

// A new instance of a query with two variables through the manager opened
// for its file, every page in turn; read back key by key.
TEST_F(ScheduleDefinition, ANewInstanceThroughTheManagerIsStoredAsTheSheetWroteIt)
{
    KvlRemoteScheduleManagerDlg window;
    // Opened for a file, the manager brings up the sheet for a new instance within Create. The
    // timer must therefore run before Create is called, and the instance is already saved when
    // Create returns.
    window.SetOpenedForFile(TRUE);
    mdlr::ManagerState().server = "Main";
    // The manager state outlives a window, so a filter left by an earlier test is removed before
    // the new one is set.
    mdlr::ManagerState().filter.RemoveAll();
    mdlr::ManagerState().filter.SetAt(PVAPIKeys::REFOBJ_NAME, "/Sheets/two.dbq");
    auto* timer = new QTimer(&window);
    QObject::connect(timer, &QTimer::timeout, [timer] {
        auto* sheet = dynamic_cast<KvlRemoteServerScheduleDBQDlg*>(QApplication::activeModalWidget());
        if (sheet == nullptr || !sheet->isVisible())
            return;
        // The timer is stopped first, since the steps below can run nested event loops and the
        // sheet must be filled in once only.
        timer->stop();
        sheet->SchedulePage().GetDlgItem<QLineEdit>(KvlRemoteScheduleSchedule::IDC_NAME)->setText("Weekly sales");
        sheet->SchedulePage().GetDlgItem<QRadioButton>(KvlRemoteScheduleSchedule::IDC_WEEKLY)->click();
        // Index 0 is Monday and index 4 is Friday. The server gets them as one text in which each
        // day takes ten characters, "*MON" and "*FRI" with six spaces behind each.
        sheet->SchedulePage().GetDlgItem<QCheckBox>(KvlRemoteScheduleSchedule::kWeekdayIds[0])->setChecked(true);
        sheet->SchedulePage().GetDlgItem<QCheckBox>(KvlRemoteScheduleSchedule::kWeekdayIds[4])->setChecked(true);
        // The sheet has four pages because the query has variables; three steps lead from the
        // first to the last, where the wizard can be finished.
        for (int page = 0; page < 3; ++page)
            sheet->OnCommand(ID_WIZNEXT, 0);
        Picture(*sheet, "schedule-sheet-wizard-last");
        sheet->OnCommand(ID_WIZFINISH, 0);
        if (sheet->isVisible())
            sheet->done(IDCANCEL);
    });
    timer->start(5);
    ASSERT_TRUE(window.Create());
    Shown();
    Instances instances;
    CString id;
    // The server assigns the id, so the new instance is looked up in the list by its name.
    for (POSITION at = instances.list.GetHeadPosition(); at != nullptr;) {
        auto* record = static_cast<KvlRemoteRecord*>(instances.list.GetNext(at));
        CString name;
        if (record->Values.Lookup(PVAPIKeys::INST_NAME, name) && name == "Weekly sales")
            id = record->Name;
    }
    ASSERT_FALSE(id.IsEmpty()) << "saved";
    made.push_back(id);
    CString metadata, value;
    // The maps are filled from the server here and not by the sheet, so the checks below see what
    // was really stored.
    ASSERT_EQ(0, Main().GetInstanceInfo(id, schedule, variables, metadata));
    for (const auto& [key, expected] :
         {Pair{PVAPIKeys::INST_TYPE, "1100"}, Pair{PVAPIKeys::REFOBJ_NAME, "/Sheets/two.dbq"},
          Pair{PVAPIKeys::FREQ, "*WEEKLY"}, Pair{PVAPIKeys::DAY_OF_WEEK, "*MON      *FRI      "},
          Pair{PVAPIKeys::LOAD_SRC_DSN, "SheetData"}, Pair{PVAPIKeys::PVX_USER, "DEMO"},
          Pair{PVAPIKeys::HOST_NAME, ""}, Pair{PVAPIKeys::OUTPUT_FORMAT, "HTML"},
          Pair{PVAPIKeys::OUTPUT_FILE, "/Sheets/Weekly sales.htm"}, Pair{PVAPIKeys::PVX_SERVER_DST, "Main"}}) {
        // The output was never touched: the proposal takes the folder of the query file, the
        // instance's name and the extension of the default format, HTML.
        EXPECT_TRUE(schedule.Lookup(key, value)) << key;
        EXPECT_STREQ(expected, value) << key;
    }
    for (const char* password : {PVAPIKeys::PVX_PWD, PVAPIKeys::PVX_PWD_DST})
        EXPECT_TRUE(schedule.Lookup(password, value) && value != "demo1" && !value.IsEmpty()) << password;
    // Both names serve the program's own bookkeeping in the map and must not reach the server.
    for (const char* kept : {"instID", "Metadata"})
        EXPECT_FALSE(schedule.Lookup(kept, value)) << kept << " is never sent";
    EXPECT_EQ(2, variables.GetCount());
    // When the sheet closes, the manager lists the new instance and selects its row.
    ASSERT_EQ(1, window.List()->selectedItems().size());
    EXPECT_EQ("Weekly sales", window.List()->selectedItems().front()->text(0));
    window.EndDialog(IDOK);
}

// Button 633 saves and offers the next numbered instance, whose output is
// proposed from its own name in the file's folder even after the first
// one's output was typed.
TEST_F(ScheduleDefinition, SaveAndCopyProposesTheNextInstancesOwnOutput)
{
    // One Create covers both instances: the first is saved with button 633, which keeps the
    // editing going with a copy, and the second is finished like any other.
    KvlRemoteScheduleManagerDlg window;
    window.SetOpenedForFile(TRUE);
    mdlr::ManagerState().server = "Main";
    mdlr::ManagerState().filter.RemoveAll();
    mdlr::ManagerState().filter.SetAt(PVAPIKeys::REFOBJ_NAME, "/Sheets/plain.dbq");
    int runs = 0;
    QString secondProposal;
    auto* timer = new QTimer(&window);
    QObject::connect(timer, &QTimer::timeout, [&] {
        auto* sheet = dynamic_cast<KvlRemoteServerScheduleDBQDlg*>(QApplication::activeModalWidget());
        // A run is recognized by the sheet standing on its first page. While the first run works
        // on page 2 the condition fails, and when the copy is offered the sheet is back on page 0.
        if (sheet == nullptr || !sheet->isVisible() || sheet->GetActiveIndex() != 0)
            return;
        auto* output = sheet->ResultOptionsPage().GetDlgItem<QLineEdit>(KvlRemoteScheduleResultOptionsDlg::IDC_OUTPUT);
        // The first run takes the name Daily(9) and a typed output in another folder. The typed
        // path must not carry over to the copy, whose proposal is read in the second run.
        if (++runs == 1) {
            sheet->SchedulePage().GetDlgItem<QLineEdit>(KvlRemoteScheduleSchedule::IDC_NAME)->setText("Daily(9)");
            sheet->SetActivePage(2);
            output->setText("pvx://Main:/Out/typed");
            emit output->textEdited(output->text());
            sheet->OnCommand(KvlRemoteServerScheduleDlg::IDC_SAVE_AND_COPY, 0);
        } else {
            // Nothing is left to do after the second run, so the timer must not meet the sheet
            // again.
            timer->stop();
            sheet->SetActivePage(2);
            secondProposal = output->text();
            sheet->OnCommand(ID_WIZFINISH, 0);
        }
        // After the first run an open sheet is expected, since it offers the copy; only one still
        // open after the second is cancelled.
        if (sheet->isVisible() && runs == 2)
            sheet->done(IDCANCEL);
    });
    timer->start(5);
    ASSERT_TRUE(window.Create());
    Shown();
    // Exactly two runs: one for the instance typed in and one for its copy.
    EXPECT_EQ(2, runs);
    EXPECT_EQ("pvx://Main:/Sheets/Daily(10)", secondProposal) << "the file's folder, the new name";
    QStringList saved;
    Instances instances;
    for (POSITION at = instances.list.GetHeadPosition(); at != nullptr;) {
        auto* record = static_cast<KvlRemoteRecord*>(instances.list.GetNext(at));
        CString name, output;
        record->Values.Lookup(PVAPIKeys::INST_NAME, name);
        record->Values.Lookup(PVAPIKeys::OUTPUT_FILE, output);
        // Other tests' instances may be on the server too, so only names that begin with "Daily("
        // are taken.
        if (name.Find("Daily(") == 0) {
            saved << QString::fromUtf8(static_cast<const char*>(name + " " + output));
            made.push_back(record->Name);
        }
    }
    // Sorted as text to be independent of the list's order; Daily(10) comes before Daily(9)
    // because the character 1 is less than 9.
    saved.sort();
    EXPECT_EQ((QStringList{"Daily(10) /Sheets/Daily(10).htm", "Daily(9) /Out/typed.htm"}), saved);
    window.EndDialog(IDOK);
}

// Both kinds of sheet over a query with variables, as a wizard and as
// property pages: every page can be shown, and 633 only on the last.
TEST_F(ScheduleDefinition, EveryPageShowsInBothKindsAndModesWith633OnTheLastOnly)
{
    // A case is one kind of sheet in one mode, which gives four runs over the same query with its
    // four pages.
    struct Case {
        const char* kind;
        const char* path;
        bool wizard;
    };
    for (const Case& c : {Case{"dbq", "/Sheets/two.dbq", true}, Case{"dbq", "/Sheets/two.dbq", false},
                          Case{"rpt", "/Sheets/two.rpt", true}, Case{"rpt", "/Sheets/two.rpt", false}}) {
        const std::string name = std::string("schedule-sheet-") + c.kind + (c.wizard ? "-wizard-" : "-property-");
        KvlRemoteServerScheduleDBQDlg query;
        KvlRemoteServerScheduleRPTDlg report;
        // Both sheets are built, and the reference picks the one to use; this works because the
        // report sheet derives from the query sheet.
        KvlRemoteServerScheduleDBQDlg& sheet = std::string(c.kind) == "rpt" ? report : query;
        Answer(IDYES);
        ASSERT_TRUE(sheet.SetNewInstance(nullptr, "Main", c.path, CString(("." + std::string(c.kind)).c_str()), &schedule,
                                         &variables)) << name;
        Shown();
        // Without the flag the sheet opens as property pages, the mode a sheet starts in.
        if (c.wizard)
            sheet.m_psh.dwFlags |= PSH_WIZARD;
        std::vector<bool> copyShown;
        QTimer::singleShot(0, &sheet, [&] {
            // The pages are shown in order, and each must really become active, because a page
            // that fails its validation keeps the sheet where it is. The state of button 633 is
            // noted for every page.
            for (int page = 0; page < sheet.GetPageCount(); ++page) {
                sheet.SetActivePage(page);
                ASSERT_EQ(page, sheet.GetActiveIndex()) << name << Shown().join("|").toStdString();
                copyShown.push_back(sheet.GetDlgItem(KvlRemoteServerScheduleDlg::IDC_SAVE_AND_COPY)->isVisible());
                Picture(sheet, (name + std::to_string(page + 1)).c_str());
            }
            sheet.done(IDCANCEL);
        });
        sheet.DoModal();
        // Four entries are expected, so a missing page fails the comparison as well as a button on
        // the wrong one.
        EXPECT_EQ((std::vector<bool>{false, false, false, true}), copyShown) << name;
        EXPECT_TRUE(Shown().isEmpty()) << name;
        // The maps are shared by all cases and have to be empty for the next, or it would start
        // from values of this one.
        schedule.RemoveAll();
        variables.RemoveAll();
    }
}

// Stored values are put back by variable name when an existing instance is opened. A value that
// fits replaces the definition's, one that does not fit is reported and dropped, and a variable
// missing from the map stays as it was.
TEST_F(ScheduleDefinition, StoredValuesGoBackIntoTheVariablesTheyStillFit)
{
    // The path and the server name are all that is needed here to find the definition again.
    schedule.SetAt(PVAPIKeys::REFOBJ_NAME, "/Sheets/two.rpt");
    schedule.SetAt(PVAPIKeys::PVX_SERVER, "Main");
    variables.SetAt("R", "\"East\",\"West\"");
    // The opening quote is never closed, so the text cannot be taken apart into values and &A
    // keeps its 5.
    variables.SetAt("A", "\"12");
    KvlRemoteServerScheduleRPTDlg sheet;
    ASSERT_TRUE(sheet.SetExistingInstance(nullptr, &schedule, &variables, ""));
    EXPECT_EQ((QStringList{batchQuestion, "The stored values of the variable A no longer fit it; it keeps the values of the "
                          "definition."}),
              Shown());
    // Both values of the list are taken, as &R accepts several; the problem with &A does not hold
    // them back.
    EXPECT_EQ(CString("\"East\",\"West\""), Values(sheet, "R"));

    // With an empty map no variable has a stored value, so both keep those of the definition.
    variables.RemoveAll();
    KvlRemoteServerScheduleRPTDlg unnamed;
    ASSERT_TRUE(unnamed.SetExistingInstance(nullptr, &schedule, &variables, ""));
    Shown();
    EXPECT_EQ(CString("North"), Values(unnamed, "R").Find("North") >= 0 ? CString("North") : Values(unnamed, "R")) << "a variable the map does not name keeps its values";
}

TEST_F(ScheduleDefinition, FilesThatCannotBeReadGiveNoSheet)
{
    struct Case {
        bool report;
        const char* path;
        const char* message; // the part of the last message shown; null: none
    };
    // The query sheet reports an unreadable document and a missing file with different messages.
    // The three report files are missing, without a block, and with a false marker length; for
    // them the read error must not appear.
    for (const Case& c :
         {Case{false, "/Sheets/bad.dbq", "The query definition in the file could not be read."},
          Case{false, "/Sheets/none.dbq", "The file pvx://Main:/Sheets/none.dbq could not be read from its server."},
          Case{true, "/Sheets/none.rpt", nullptr}, Case{true, "/Sheets/plain.rpt", nullptr},
          Case{true, "/Sheets/lying.rpt", nullptr}}) {
        KvlRemoteServerScheduleDBQDlg query;
        KvlRemoteServerScheduleRPTDlg report;
        KvlRemoteServerScheduleDBQDlg& sheet = c.report ? report : query;
        EXPECT_FALSE(sheet.SetNewInstance(nullptr, "Main", c.path, "", &schedule, &variables)) << c.path;
        const QStringList shown = Shown();
        // Without an expected message the check is a loose one: other messages may be shown, only
        // the read error is excluded. With one, it must be the last message, as others can come
        // before it.
        if (c.message == nullptr)
            EXPECT_FALSE(shown.join("|").contains("could not be read from its server")) << c.path;
        else
            EXPECT_TRUE(!shown.isEmpty() && shown.back() == c.message) << c.path << ": " << shown.join("|").toStdString();
    }
    KvlRemoteServerScheduleDBQDlg elsewhere;
    // The server name is looked up before the file is read, and an unknown name ends the load
    // without a message.
    EXPECT_FALSE(elsewhere.SetNewInstance(nullptr, "Nowhere", "/Sheets/two.dbq", "", &schedule, &variables));
    EXPECT_TRUE(Shown().isEmpty()) << "a server not in the list fails quietly";
}

// A server of version 4.4 takes the older request layout (the metadata as
// the first field's last item): the manager lists its instances, the sheet
// writes a new one and an edit of it, and both read back as written, also
// through a connection of the newer layout.
TEST_F(ScheduleDefinition, AnInstanceOnAServerOfVersion44ReadsBackAsTheSheetWroteIt)
{
    KvlPVXControlServerMgr& servers = *KvlPVXControlServerMgr::Instance();
    // Old is a second entry for the same running server, with the same port, so an instance saved
    // through one connection can be read through the other.
    const std::string port = std::to_string(pvapitest::Server().Port());
    ASSERT_NE(nullptr, servers.AddServer("Old", "127.0.0.1", port.c_str(), "200", "15000"));
    // The plan makes the server report version 4.4 for this log-in. It is taken back before the
    // result is asserted, so that a failed log-in does not leave later connections at that
    // version.
    pvapitest::Server().SetPlan("--version 4.4");
    KvlPVXControlServer& old = *servers.ServerAt("Old");
    const int login = old.Login(pvapitest::kUser, pvapitest::kPassword);
    pvapitest::Server().SetPlan("");
    ASSERT_EQ(0, login);
    EXPECT_EQ(CString("4.4"), old.GetEnvInfo("VERSION"));

    KvlRemoteScheduleManagerDlg window;
    window.SetOpenedForFile(TRUE);
    mdlr::ManagerState().server = "Old";
    mdlr::ManagerState().filter.RemoveAll();
    mdlr::ManagerState().filter.SetAt(PVAPIKeys::REFOBJ_NAME, "/Sheets/plain.dbq");
    mdlr::RememberRemotePath("");
    // Set up before Create, which opens the sheet and returns only when it is closed.
    OnSheet(window, [](KvlRemoteServerScheduleDBQDlg& sheet) {
        sheet.SchedulePage().GetDlgItem<QLineEdit>(KvlRemoteScheduleSchedule::IDC_NAME)->setText("Old layout");
        // Without variables there are three pages, so two steps reach the last.
        for (int page = 0; page < 2; ++page)
            sheet.OnCommand(ID_WIZNEXT, 0);
        sheet.OnCommand(ID_WIZFINISH, 0);
    });
    ASSERT_TRUE(window.Create());
    Shown();
    ASSERT_EQ(1, window.List()->topLevelItemCount()) << "listed from the 4.4 server";
    QTreeWidgetItem* row = window.List()->topLevelItem(0);
    EXPECT_EQ("Old layout", row->text(0));
    // The second column holds the instance id, which is needed to read the instance directly from
    // the server.
    const CString id = KvToCString(row->text(1));
    made.push_back(id);

    CMapStringToString stored, storedValues;
    CString metadata;
    ASSERT_EQ(0, old.GetInstanceInfo(id, stored, storedValues, metadata));
    CString value;
    // Source and destination both carry the name Old, the server the manager was opened on, and
    // not Main, which is the same machine under another name.
    for (const auto& [key, expected] :
         {Pair{PVAPIKeys::INST_NAME, "Old layout"}, Pair{PVAPIKeys::PVX_SERVER, "Old"},
          Pair{PVAPIKeys::OUTPUT_FILE, "/Sheets/Old layout.htm"}, Pair{PVAPIKeys::PVX_SERVER_DST, "Old"}}) {
        EXPECT_TRUE(stored.Lookup(key, value)) << key;
        EXPECT_STREQ(expected, value) << key;
    }
    // The output was only proposed and not chosen in the save sheet, so the instance has no
    // metadata yet.
    EXPECT_TRUE(metadata.IsEmpty());

    // An edit through the sheet carries the instance's metadata back unchanged.
    const CString document = "<prop><title>Old layout.htm</title><author>DEMO</author></prop>";
    // The metadata is stored directly through the connection, behind the window's back. The list
    // is therefore refreshed before the row is selected and edited.
    ASSERT_EQ(0, old.UpdateScheduleInstance(id, stored, storedValues, document));
    window.OnCommand(KvlRemoteScheduleManagerDlg::IDC_REFRESH, 0);
    window.List()->topLevelItem(0)->setSelected(true);
    OnSheet(window, [](KvlRemoteServerScheduleDBQDlg& sheet) {
        sheet.SchedulePage().GetDlgItem<QLineEdit>(KvlRemoteScheduleSchedule::IDC_NAME)->setText("Old edited");
        sheet.OnCommand(IDOK, 0);
    });
    window.OnCommand(KvlRemoteScheduleManagerDlg::IDC_EDIT, 0);
    Shown();
    // Copies a map with its passwords deciphered, so that instances can be compared by content.
    // The password keys are recognized by the letters PWD in their names.
    const auto plain = [](const CMapStringToString& map) {
        std::map<std::string, std::string> keys;
        CString key, text;
        for (POSITION at = map.GetStartPosition(); at != nullptr;) {
            map.GetNextAssoc(at, key, text);
            if (key.Find("PWD") >= 0)
                KvlPwdDecrypt(text);
            keys[static_cast<const char*>(key)] = static_cast<const char*>(text);
        }
        return keys;
    };
    // The name is the only difference the edit may make; the output file keeps its first name,
    // /Sheets/Old layout.htm.
    stored.SetAt(PVAPIKeys::INST_NAME, "Old edited");
    // The same instance must read alike in the older layout through old and in the newer one
    // through Main, with the metadata intact in both.
    for (KvlPVXControlServer* connection : {&old, &Main()}) {
        CMapStringToString edited, editedValues;
        CString editedMetadata;
        ASSERT_EQ(0, connection->GetInstanceInfo(id, edited, editedValues, editedMetadata));
        EXPECT_EQ(plain(stored), plain(edited));
        EXPECT_EQ(document, editedMetadata);
    }
    window.EndDialog(IDOK);
    // The manager state is shared by the whole program, so the server name goes back to Main
    // before Old is removed from the list.
    mdlr::ManagerState().server = "Main";
    servers.RemoveServer("Old");
}

// The "..." menu chooses the output file in the remote save sheet (with the
// file's metadata) or in the PC's file dialog; Cancel changes nothing.
TEST_F(ScheduleDefinition, TheOutputFileIsChosenOnAServerOrOnThePc)
{
    const std::string pcFolder = pvapitest::Server().Folder() + "/pc";
    std::filesystem::create_directories(pcFolder);
    KvlRemoteServerScheduleDBQDlg sheet;
    ASSERT_TRUE(sheet.SetNewInstance(nullptr, "Main", "/Sheets/plain.dbq", ".dbq", &schedule, &variables));
    Shown();
    QStringList items;
    QString afterServer, afterCancel, afterPc, pcStart;
    CMapStringToString serverOutput;
    // Each flag starts opposite to what is expected, so neither check can pass unless the function
    // has set it.
    bool userEnabledForServer = false, userEnabledForPc = true;
    QTimer::singleShot(0, &sheet, [&] {
        sheet.SetActivePage(2);
        KvlRemoteScheduleResultOptionsDlg& page = sheet.ResultOptionsPage();
        QMenu* menu = page.GetDlgItem<QToolButton>(KvlRemoteScheduleResultOptionsDlg::IDC_BROWSE)->menu();
        ASSERT_NE(nullptr, menu);
        QAction *fromPc = nullptr, *fromServer = nullptr;
        // The two entries are told apart by their command ids and not by their position, while
        // their texts are collected in menu order.
        for (QAction* item : menu->actions()) {
            items << item->text();
            (KvMenuCommand(item) == KvlRemoteScheduleResultOptionsDlg::ID_OUTPUT_FROM_PC ? fromPc : fromServer) = item;
        }
        // Joins the output and the format into one text, so that a single comparison covers both
        // fields after each dialog.
        const auto fields = [&page] {
            auto* format = page.GetDlgItem<QComboBox>(KvlRemoteScheduleResultOptionsDlg::IDC_FORMAT);
            return page.GetDlgItemText(KvlRemoteScheduleResultOptionsDlg::IDC_OUTPUT) + "|" + format->currentText();
        };
        // The action must be queued before the menu entry is triggered, since trigger returns only
        // when the dialog it opens is closed.
        OnNextWindow(&sheet, [](QWidget* window) {
            ASSERT_NE(nullptr, dynamic_cast<KvQueryFileSheet*>(window));
            Picture(*window, "schedule-output-server");
            // The name is typed without an extension; choosing the PDF type makes the file
            // chosen.pdf, which the metadata shows.
            window->findChild<QLineEdit*>(QString::number(KvQueryFileDialog::IDC_FILE_NAME))->setText("chosen");
            auto* types = window->findChild<QComboBox*>(QString::number(KvQueryFileDialog::IDC_FILE_TYPE));
            types->setCurrentIndex(types->findText("Adobe Acrobat (pdf)"));
            emit types->activated(types->currentIndex());
            window->findChild<QPushButton*>(QString::number(IDOK))->click();
        });
        fromServer->trigger();
        afterServer = fields();
        // Saved into a map of its own at this point, because the file chosen on the PC later
        // replaces this output in the sheet.
        page.SaveToMap(&serverOutput);
        userEnabledForServer = page.GetDlgItem(KvlRemoteScheduleResultOptionsDlg::IDC_DST_USER)->isEnabled();

        // Both dialogs are opened once more and cancelled, so one comparison with afterServer
        // covers them together.
        OnNextWindow(&sheet, [](QWidget* window) { static_cast<QDialog*>(window)->reject(); });
        fromServer->trigger();
        OnNextWindow(&sheet, [](QWidget* window) { static_cast<QDialog*>(window)->reject(); });
        fromPc->trigger();
        afterCancel = fields();

        OnNextWindow(&sheet, [&](QWidget* window) {
            auto* dialog = qobject_cast<QFileDialog*>(window);
            ASSERT_NE(nullptr, dialog);
            Picture(*window, "schedule-output-pc");
            // The format is taken from the dialog's chosen filter, so the page must switch from
            // PDF to the comma-separated format along with the path.
            dialog->selectNameFilter(dialog->nameFilters().filter("Comma").front());
            dialog->setDirectory(QString::fromStdString(pcFolder));
            // This is the name Qt gives to the file name field of its own dialog, so the test
            // depends on that dialog being used and not a native one.
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText("pcout.csv");
            // QFileDialog declares accept as protected; it is public in QDialog, and as the
            // function is virtual the file dialog's own version still runs.
            static_cast<QDialog*>(dialog)->accept();
        });
        fromPc->trigger();
        afterPc = fields();
        userEnabledForPc = page.GetDlgItem(KvlRemoteScheduleResultOptionsDlg::IDC_DST_USER)->isEnabled();
        // Opened a last time just to read the folder it starts in, then cancelled so that the
        // output stays.
        OnNextWindow(&sheet, [&](QWidget* window) {
            pcStart = static_cast<QFileDialog*>(window)->directory().absolutePath();
            static_cast<QDialog*>(window)->reject();
        });
        fromPc->trigger();
        Picture(sheet, "schedule-sheet-result-pc");
        sheet.OnCommand(IDOK, 0);
        if (sheet.isVisible())
            sheet.done(IDCANCEL);
    });
    ASSERT_EQ(IDOK, sheet.DoModal());
    EXPECT_EQ((QStringList{"On the &PC...", "On an &analysis server..."}), items);
    // The page shows the path without its extension and the format beside it; the extension is
    // added when the sheet is saved.
    EXPECT_EQ("pvx://Main:/Sheets/chosen|Adobe Acrobat (pdf)", afterServer.toStdString());
    EXPECT_TRUE(userEnabledForServer);
    CString metadata;
    EXPECT_TRUE(serverOutput.Lookup("Metadata", metadata) && metadata.Find("<title>chosen.pdf</title>") >= 0)
        << metadata << ": the save sheet's metadata of the file";
    EXPECT_EQ(afterServer.toStdString(), afterCancel.toStdString()) << "Cancel in either dialog changes nothing";
    EXPECT_EQ(pcFolder + "/pcout|Comma Separated Value", afterPc.toStdString());
    EXPECT_FALSE(userEnabledForPc) << "a PC file has no destination server";
    EXPECT_EQ(pcFolder, pcStart.toStdString()) << "the PC dialog starts in the output's folder";
    CString value;
    // Kept in a named string, as the pair below holds only a pointer to its characters.
    const std::string pcFile = pcFolder + "/pcout.csv";
    for (const auto& [key, expected] :
         {Pair{PVAPIKeys::OUTPUT_FILE, pcFile.c_str()}, Pair{PVAPIKeys::OUTPUT_FORMAT, "CSV"},
          Pair{PVAPIKeys::PVX_USER_DST, ""}, Pair{PVAPIKeys::PVX_PWD_DST, ""}}) {
        EXPECT_TRUE(schedule.Lookup(key, value)) << key;
        EXPECT_STREQ(expected, value) << key;
    }
    // For a file on the PC the destination's user and password are stored as empty texts, while
    // its server key is left out.
    EXPECT_FALSE(schedule.Lookup(PVAPIKeys::PVX_SERVER_DST, value));
}

// A report's output is chosen among the report formats, which the page
// lists from the third format on.
TEST_F(ScheduleDefinition, AReportsOutputChosenOnThePcTakesAReportFormat)
{
    const std::string pcFolder = pvapitest::Server().Folder() + "/pc";
    std::filesystem::create_directories(pcFolder);
    KvlRemoteServerScheduleRPTDlg sheet;
    ASSERT_TRUE(sheet.SetNewInstance(nullptr, "Main", "/Sheets/two.rpt", ".rpt", &schedule, &variables));
    Shown();
    QString chosen;
    QTimer::singleShot(0, &sheet, [&] {
        // The report's query has variables, so the result options are the fourth page, one further
        // than for plain.dbq.
        sheet.SetActivePage(3);
        KvlRemoteScheduleResultOptionsDlg& page = sheet.ResultOptionsPage();
        QMenu* menu = page.GetDlgItem<QToolButton>(KvlRemoteScheduleResultOptionsDlg::IDC_BROWSE)->menu();
        ASSERT_NE(nullptr, menu);
        OnNextWindow(&sheet, [&](QWidget* window) {
            auto* dialog = qobject_cast<QFileDialog*>(window);
            ASSERT_NE(nullptr, dialog);
            // The filter text is matched by a word within it, as the report formats name the same
            // type differently from the query formats.
            dialog->selectNameFilter(dialog->nameFilters().filter("Comma").front());
            dialog->setDirectory(QString::fromStdString(pcFolder));
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText("report.csv");
            static_cast<QDialog*>(dialog)->accept();
        });
        // The first entry of the menu is the one for the PC.
        menu->actions().front()->trigger();
        chosen = page.GetDlgItemText(KvlRemoteScheduleResultOptionsDlg::IDC_OUTPUT) + "|" +
                 page.GetDlgItem<QComboBox>(KvlRemoteScheduleResultOptionsDlg::IDC_FORMAT)->currentText();
        sheet.OnCommand(IDOK, 0);
        if (sheet.isVisible())
            sheet.done(IDCANCEL);
    });
    ASSERT_EQ(IDOK, sheet.DoModal());
    // The page shows the report's own wording for the type, while a query shows "Comma Separated
    // Value"; both are stored as CSV. An index taken from the wrong list would show another format
    // here.
    EXPECT_EQ(pcFolder + "/report|Comma Delimited Files (csv)", chosen.toStdString());
    CString value;
    EXPECT_TRUE(schedule.Lookup(PVAPIKeys::OUTPUT_FORMAT, value) && value == "CSV") << value;
    EXPECT_TRUE(schedule.Lookup(PVAPIKeys::OUTPUT_FILE, value) && value == (pcFolder + "/report.csv").c_str()) << value;
}

} // namespace
