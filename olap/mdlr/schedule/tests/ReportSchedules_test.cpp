// Report files that embed an OLAP report, scheduled through the report sheet
// on the OLAP client stand-in: the report engine logs in through its own
// dialog, the sheet writes the OLAP keys, kvanalysis keeps them and the
// sheet reads them back; a block the engine refuses or cannot find gives no
// sheet.
#include "DefinitionFiles.h"
#include "KvlRemoteScheduleSchedule.h"
#include "KvlRemoteScheduleServer.h"
#include "KvlRemoteServerScheduleDBQDlg.h"
#include "ScheduleWindowsFixture.h"

#include <KvlCipher.h>
#include <KvlPVXControlServer.h>
#include <PVAPIKeys.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

using scheduletest::ScheduleWindows;
using Keys = std::map<std::string, std::string>;

// Copies the map into an ordered one, so that two sets of keys can be compared whole whatever
// order the hash map walks them in.
Keys AsKeys(const CMapStringToString& map)
{
    Keys keys;
    CString key, value;
    for (POSITION at = map.GetStartPosition(); at != nullptr;) {
        map.GetNextAssoc(at, key, value);
        keys[static_cast<const char*>(key)] = static_cast<const char*>(value);
    }
    return keys;
}

// KvlPwdDecrypt works in place, so a copy is deciphered and the caller's text stays enciphered.
std::string Deciphered(const std::string& text)
{
    CString plain = text.c_str();
    KvlPwdDecrypt(plain);
    return static_cast<const char*>(plain);
}

class ReportSchedules : public ScheduleWindows {
protected:
    static void SetUpTestSuite()
    {
        // This static function hides the base one, so the base set-up has to be called by name.
        ScheduleWindows::SetUpTestSuite();
        const std::string folder = pvapitest::Server().Folder();
        scheduletest::UseOlapStandIn(folder + "/olap");
        const std::string at = folder + "/files/Olap";
        std::filesystem::create_directories(at);
        const std::string report = scheduletest::OlapReportDefinition();
        std::ofstream(at + "/report.rpt", std::ios::binary) << scheduletest::EmbeddedOlap(report);
        std::ofstream(at + "/report.dbq", std::ios::binary) << report;
        // The length written is 22, the size of the query marker, while the OLAP marker has 28
        // characters; the block is refused for that.
        std::ofstream(at + "/lying.rpt", std::ios::binary) << scheduletest::EmbeddedOlap(report, 22);
        // The bytes before the data take 3 + 4 + 28 + 4 = 39, so 61 bytes follow them while the
        // stored data length still states the whole report.
        std::ofstream(at + "/cut.rpt", std::ios::binary) << scheduletest::EmbeddedOlap(report).substr(0, 100);
        std::ofstream(at + "/nowhere.rpt", std::ios::binary)
            << scheduletest::EmbeddedOlap("<Report><Queries><EssQuery><Server>nowhere</Server></EssQuery></Queries></Report>");
    }

    // The report engine's login dialog, answered whenever it shows.
    void AnswerLogins(const char* user, const char* password)
    {
        // The login dialog opens inside a blocking call of the sheet, so a repeating timer has to
        // find it from within that dialog's event loop. The timer belongs to owner and ends with
        // the test.
        auto* timer = new QTimer(&owner);
        QObject::connect(timer, &QTimer::timeout, [this, user, password] {
            QWidget* window = QApplication::activeModalWidget();
            auto* userEdit = window != nullptr ? window->findChild<QLineEdit*>("1002") : nullptr;
            // Other modal windows are passed over: the login is known by its user field 1002 and
            // its title.
            if (userEdit == nullptr || !window->windowTitle().contains("Login"))
                return;
            ++logins;
            userEdit->setText(user);
            window->findChild<QLineEdit*>("1003")->setText(password);
            window->findChild<QPushButton*>(QString::number(IDOK))->click();
        });
        timer->start(5);
    }

    // Runs the sheet: name, a look at the execution-server page, OK.
    QString RunSheet(KvlRemoteServerScheduleDBQDlg& sheet, const char* name)
    {
        QString shownUser;
        // Queued before DoModal blocks, the function runs as soon as the sheet's event loop does.
        // The locals it captures by reference stay alive because DoModal returns only afterwards.
        QTimer::singleShot(0, &sheet, [&] {
            sheet.SchedulePage().GetDlgItem<QLineEdit>(KvlRemoteScheduleSchedule::IDC_NAME)->setText(name);
            sheet.SetActivePage(1);
            shownUser = sheet.ServerPage().GetDlgItemText(KvlRemoteScheduleServer::IDC_ODBC_USER);
            Picture(sheet, "schedule-sheet-olap-server");
            sheet.OnCommand(IDOK, 0);
            // A sheet that refused OK would stay open and DoModal would never return; cancelling
            // turns that into a failed check on its result.
            if (sheet.isVisible())
                sheet.done(IDCANCEL);
        });
        EXPECT_EQ(IDOK, sheet.DoModal());
        return shownUser;
    }

    QWidget owner;
    int logins = 0;
    CMapStringToString schedule, variables;
    const QString edited = "The report was changed outside the program after it was saved.";
};

// Follows one instance the whole way: the sheet writes the maps, the server stores them, they are
// read back and compared, and a second sheet opens on them with other credentials. Only those
// credentials may differ at the end.
TEST_F(ReportSchedules, AnOlapReportsKeysAreWrittenKeptByTheServerAndReadBack)
{
    AnswerLogins("admin", "Secret1");
    KvlRemoteServerScheduleRPTDlg sheet;
    ASSERT_TRUE(sheet.SetNewInstance(&owner, "Main", "/Olap/report.rpt", "", &schedule, &variables));
    EXPECT_EQ(QStringList{edited}, Shown()) << "the engine's warning; the load goes on";
    EXPECT_EQ(1, logins);
    ASSERT_NE(nullptr, sheet.Definition().Report());
    EXPECT_EQ(nullptr, sheet.Definition().Statement());
    EXPECT_EQ("admin", RunSheet(sheet, "Olap weekly")) << "the report's own login";
    Keys written = AsKeys(schedule);
    // The copy in written is indexed with [], so a key the sheet did not write shows up as an
    // empty text in the failure.
    for (const auto& [key, expected] :
         Keys{{PVAPIKeys::INST_TYPE, "1101"}, {PVAPIKeys::REFOBJ_NAME, "/Olap/report.rpt"},
              {PVAPIKeys::REPORT_TYPE, ""}, {PVAPIKeys::INST_NAME, "Olap weekly"},
              {PVAPIKeys::LOAD_OLAP_UID, "admin"}, {PVAPIKeys::LOAD_OLAP_SERVER, "localhost"},
              {PVAPIKeys::OUTPUT_FORMAT, "PDF"}, {PVAPIKeys::OUTPUT_FILE, "/Olap/report.pdf"}})
        EXPECT_EQ(expected, written[key]) << key;
    EXPECT_NE("Secret1", written[PVAPIKeys::LOAD_OLAP_PWD]) << "enciphered";
    EXPECT_EQ("Secret1", Deciphered(written[PVAPIKeys::LOAD_OLAP_PWD]));
    for (const char* absent : {PVAPIKeys::LOAD_SRC_DSN, PVAPIKeys::ODBC_RDB_NAME, PVAPIKeys::ODBC_USER,
                               PVAPIKeys::ODBC_PWD, PVAPIKeys::JDE_LIBRARYLIST, PVAPIKeys::SAVE_HEADINGS,
                               PVAPIKeys::APPLY_EDIT_MASKS, PVAPIKeys::OUTPUT_DETAILS_ONLY,
                               PVAPIKeys::INCLUDE_SUMMARY_TEXT})
        EXPECT_EQ(0u, written.count(absent)) << absent << " is no key of an OLAP report's instance";
    EXPECT_EQ(0, variables.GetCount());

    CString id, metadata;
    ASSERT_EQ(0, Main().AddScheduleInstance(id, schedule, variables, ""));
    made.push_back(id);
    CMapStringToString back, backVariables;
    ASSERT_EQ(0, Main().GetInstanceInfo(id, back, backVariables, metadata));
    EXPECT_EQ(written, AsKeys(back));

    // The stored credentials, not the report's login, come back into the page.
    CString viewer = "View1";
    // The page expects a password in its stored form, so the replacement is enciphered before it
    // goes into the map.
    KvlPwdEncrypt(viewer);
    back.SetAt(PVAPIKeys::LOAD_OLAP_UID, "viewer");
    back.SetAt(PVAPIKeys::LOAD_OLAP_PWD, viewer);
    KvlRemoteServerScheduleRPTDlg again;
    ASSERT_TRUE(again.SetExistingInstance(&owner, &back, &backVariables, metadata));
    EXPECT_EQ(QStringList{edited}, Shown());
    EXPECT_EQ("viewer", RunSheet(again, "Olap weekly"));
    // The sheet writes its result into the map it was opened on, so back now holds what the second
    // OK produced.
    Keys reread = AsKeys(back);
    EXPECT_EQ("viewer", reread[PVAPIKeys::LOAD_OLAP_UID]);
    EXPECT_EQ("View1", Deciphered(reread[PVAPIKeys::LOAD_OLAP_PWD]));
    // The login was changed on purpose above, so it is taken out of both sides before the rest is
    // compared.
    reread.erase(PVAPIKeys::LOAD_OLAP_UID);
    reread.erase(PVAPIKeys::LOAD_OLAP_PWD);
    written.erase(PVAPIKeys::LOAD_OLAP_UID);
    written.erase(PVAPIKeys::LOAD_OLAP_PWD);
    // The server passwords are compared in plain form, so the check does not depend on two
    // encipherments giving the same text.
    for (Keys* keys : {&reread, &written})
        for (const char* password : {PVAPIKeys::PVX_PWD, PVAPIKeys::PVX_PWD_DST})
            (*keys)[password] = Deciphered((*keys)[password]);
    EXPECT_EQ(written, reread) << "the rest as stored";
}

// A query file may hold an OLAP report's bytes: the query sheet loads it as
// one and writes the OLAP keys.
TEST_F(ReportSchedules, AQueryFileHoldingAnOlapReportIsScheduledAsOne)
{
    AnswerLogins("admin", "Secret1");
    KvlRemoteServerScheduleDBQDlg sheet;
    ASSERT_TRUE(sheet.SetNewInstance(&owner, "Main", "/Olap/report.dbq", ".dbq", &schedule, &variables));
    EXPECT_EQ(QStringList{edited}, Shown());
    RunSheet(sheet, "Olap query");
    Keys written = AsKeys(schedule);
    // The type follows the kind of sheet, 1100 here against 1101 for the report sheet, although
    // the content is an OLAP report both times.
    EXPECT_EQ("1100", written[PVAPIKeys::INST_TYPE]);
    EXPECT_EQ("localhost", written[PVAPIKeys::LOAD_OLAP_SERVER]);
    EXPECT_EQ(0u, written.count(PVAPIKeys::ODBC_USER));
    EXPECT_EQ("HTML", written[PVAPIKeys::OUTPUT_FORMAT]) << "the query form of the result page";
}

// The first file holds a well-formed block, so the engine loads it, warns and then fails to
// connect. The other two blocks are refused for their lengths before the engine sees them, which
// is why no message appears.
TEST_F(ReportSchedules, AReportFileWithoutAUsableOlapBlockOpensNoSheet)
{
    const struct {
        const char* path;
        QStringList shown;
    } cases[] = {
        {"/Olap/nowhere.rpt", {edited, "Essbase: Cannot connect to server [nowhere]"}},
        {"/Olap/lying.rpt", {}},
        {"/Olap/cut.rpt", {}},
    };
    for (const auto& c : cases) {
        KvlRemoteServerScheduleRPTDlg sheet;
        EXPECT_FALSE(sheet.SetNewInstance(nullptr, "Main", c.path, "", &schedule, &variables)) << c.path;
        EXPECT_EQ(c.shown, Shown()) << c.path;
    }
}

} // namespace
