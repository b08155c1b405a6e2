/*
 * Runs the schedule windows against a test server without anyone at the screen. The suite's setup
 * writes the server's files, installs handlers in place of message boxes and logs in once for all
 * its tests. The handlers put each text into g_shown, which Shown hands over and empties; TearDown
 * fails a test that leaves a text unread. Instances created through AddInstance are noted in made
 * and removed again after the test.
 */
#include "ScheduleWindowsFixture.h"

#include <KvlPVXControlServer.h>
#include <KvlPVXControlServerMgr.h>
#include <CDataExchange.h>
#include <KvResourceModule.h>
#include <KvTranslation.h>
#include <mfc/KvHooks.h>

#include <QApplication>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace scheduletest {

namespace {

QStringList g_shown;
// The button returned for Yes/No boxes; other boxes get IDOK whatever is set here.
int g_answer = IDYES;

BOOL LoadText(UINT id, CString& text)
{
    QString found;
    if (!KvResources::FindString(id, found))
        return FALSE;
    // The text is handed on as UTF-8, which the message box handler relies on when it converts
    // back with fromUtf8.
    text = found.toUtf8().constData();
    return TRUE;
}

} // namespace

void ScheduleWindows::SetUpTestSuite()
{
    const std::string folder = pvapitest::Server().Folder();
    std::filesystem::create_directories(folder + "/files/Schedules");
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before Login.
    std::ofstream(folder + "/files/Schedules/daily.dbq") << "query";
    std::ofstream(folder + "/files/Schedules/month.rpt") << "report";
    std::ofstream(folder + "/hosts.txt") << "HOSTA\tFirst host\t1\t1\nWEB\tWeb reporting\t1\t3\n";
    std::ofstream(folder + "/runs.txt") << "<b>Failing</b>\tfail\nSlow\trunning\n";
    KvSetStringLoader(LoadText);
    ASSERT_EQ(0, KvTranslation::SetResourceHandle("Q"));
    KvSetMessageBoxHandler([](LPCTSTR text, UINT type, UINT) {
        g_shown << QString::fromUtf8(text);
        // The low four bits hold the button set and the icon flags lie above them: MB_YESNO with
        // MB_ICONQUESTION is 0x24, which masks to 4, MB_YESNO.
        return (type & 0xF) == MB_YESNO ? g_answer : IDOK;
    });
    KvSetDataExchangeMessageHandler([](QWidget*, const QString& text) { g_shown << text; });
    ASSERT_EQ(0, Main().Login(pvapitest::kUser, pvapitest::kPassword));
}

void ScheduleWindows::SetUp()
{
    g_shown.clear();
    g_answer = IDYES;
}

void ScheduleWindows::Answer(int button)
{
    g_answer = button;
}

void ScheduleWindows::TearDown()
{
    // TearDown runs after a failed assertion too, so a broken test leaves no instances for the
    // next one on the shared server.
    for (const CString& id : made)
        Main().RemoveScheduleInstance(id);
    EXPECT_TRUE(g_shown.isEmpty()) << g_shown.join(" | ").toStdString();
}

KvlPVXControlServer& ScheduleWindows::Main()
{
    return *KvlPVXControlServerMgr::Instance()->ServerAt("Main");
}

CString ScheduleWindows::AddInstance(const char* name)
{
    CMapStringToString schedule, variables;
    for (const auto& [key, value] :
         {std::pair{"INST_TYPE", "1100"}, std::pair{"REFOBJ_NAME", "/Schedules/daily.dbq"}, std::pair{"INST_NAME", name},
          std::pair{"FREQ", "*WEEKLY"}, std::pair{"TIME", "03.00.00"}, std::pair{"DAY_OF_WEEK", "*MON      "},
          std::pair{"ENABLED", "1"}, std::pair{"HOST_NAME", "HOSTA"}, std::pair{"OUTPUT_FILE", "/Out/x.pdf"}})
        schedule.SetAt(key, value);
    CString id;
    EXPECT_EQ(0, Main().AddScheduleInstance(id, schedule, variables, ""));
    // Noted even when the call above failed, as EXPECT_EQ does not stop the method.
    made.push_back(id);
    return id;
}

void ScheduleWindows::Run(const CString& id)
{
    EXPECT_EQ(0, Main().ExecuteScheduleInstance(id));
}

QStringList ScheduleWindows::Shown()
{
    QStringList shown;
    // Swapping with an empty list returns the texts and clears g_shown in one step.
    shown.swap(g_shown);
    return shown;
}

void ScheduleWindows::Picture(QWidget& window, const char* name)
{
    if (const char* folder = std::getenv("KV_WINDOW_PICTURES")) {
        // Sections shown or hidden just now are laid out before the picture.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        window.grab().save(QString(folder) + "/" + name + ".png");
    }
}

ScheduleWindows::Instances::Instances()
{
    CMapStringToString filter;
    EXPECT_EQ(0, Main().ListScheduleInstances(filter, list));
}

ScheduleWindows::Instances::~Instances()
{
    // The list holds untyped pointers, so each needs its cast back to KvlRemoteRecord for the
    // right destructor to run.
    while (!list.IsEmpty())
        delete static_cast<KvlRemoteRecord*>(list.RemoveHead());
}

} // namespace scheduletest

int main(int argc, char** argv)
{
    // Qt needs the application object before any widget exists, and it stays alive until all tests
    // have returned.
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
