// The windows of a data view's drop through the browser manager on the
// suite's driver and the host stand-in, offscreen: the drop's status window,
// the dependents shown over it, and the window gone when the drop is done;
// pictures into MDLR_PICTURES when set; any Qt warning fails a test.
#include "CViewDependencyDlg.h"
#include "HostSuiteFixture.h"
#include "KvlMdlrApp.h"
#include "KvlOdbcManager.h"
#include "KvlSqlConnectionHolder.h"
#include "MdlrTexts.h"
#include "host_process.h"

#include <DulDataSourceManager.h>
#include <DulStatusDialog.h>
#include <KvResourceModule.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

// The entry points have C linkage, so they are declared here with the same linkage to be found by
// the linker.
extern "C" int InitializeApp(const char* title, int applicationId);
extern "C" int ShutdownApp();

namespace {

const char kDsn[] = "KVDROPWIN";
const char kCollectionPath[] = "odbc://KVDROPWIN:/DROPWIN/";

// A clock whose every reading is a minute on: a status window's delay has
// always passed.
long long g_now = 0;
// The dialog class takes a plain function, so the reading is kept in a global and grows over the
// whole run: 60, 120, 180.
long long MinuteOn() { return g_now += 60; }

// Does nothing unless the variable is set. The folder has to exist already, as saving a picture
// does not create it.
void Picture(QWidget* window, const char* name)
{
    if (const char* folder = std::getenv("MDLR_PICTURES"))
        window->grab().save(QString(folder) + "/" + name + ".png");
}

// The shown status window: the top-level window with the activity bar.
QWidget* StatusWindow()
{
    // Hidden windows are passed over, so a status window that was closed but not yet destroyed
    // does not count as shown.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->findChild<QProgressBar*>() != nullptr)
            return window;
    return nullptr;
}

class DropWindows : public EngineTest::HostSuiteTest<DropWindows> {
protected:
    static void SetUpTestSuite()
    {
        StartHost("/tmp/mdlr-drop-windows", kDsn,
                  {"--demo-catalog", "--user", "SAVER:SECRET1", "--query-resource", "SAVER:SAVE_DATAVIEW=1"});
    }
    void SetUp() override
    {
        HostSuiteTest::SetUp();
        if (IsSkipped())
            return;
        // A start on a library already running keeps its set of data sources; shutting down first
        // gives each test a new one.
        ShutdownApp();
        InitializeApp("Browse", 65);
        DulDataSourceManager* sources = KvlMdlrApp::Instance().DataSources();
        // With user and password set and prompting off, no log-in dialog can open and hold up a
        // run that nobody watches.
        sources->SetUserPassword("SAVER", "SECRET1");
        sources->PromptForLogin() = 0;
        // The host and its objects outlive a single test, so they are made once. Each test works
        // on a view of its own, V or LONE, since a dropped view is not made again.
        if (!s_made) {
            KvlOdbcManager::Instance()->CreateCollection("DROPWIN", "odbc://KVDROPWIN:/", true);
            for (const char* sql : {"CREATE TABLE DROPWIN/T (A INT)", "CREATE VIEW DROPWIN/V AS SELECT A FROM DROPWIN/T",
                                    "CREATE VIEW DROPWIN/DEP AS SELECT A FROM DROPWIN/V",
                                    "CREATE VIEW DROPWIN/LONE AS SELECT A FROM DROPWIN/T"})
                Run(sql);
            s_made = true;
        }
        // The clock is replaced only after the objects are made, and TearDown puts the usual one
        // back because the setting is shared by all status dialogs.
        DulStatusDialog::SetClock(MinuteOn);
    }
    void TearDown() override
    {
        DulStatusDialog::SetClock(nullptr);
        ShutdownApp();
    }
    // A failed assertion here returns from Run alone; the caller goes on with its next statement.
    static void Run(const char* sql)
    {
        DulDataSource* source = nullptr;
        ASSERT_EQ(KvlMdlrApp::Instance().DataSources()->DataSource(CString(kDsn), source), Success);
        KvlSqlConnectionHolder change(source);
        ASSERT_EQ(change.Open(), Success);
        change.BeginChange(false);
        ASSERT_TRUE(DulSucceeded(change.Execute(sql, nullptr, false))) << sql;
        change.Commit();
        change.Close();
    }
    // The item returned is one of the array's pointers, so the caller keeps the array until the
    // drop is over. A list that cannot be read and a name that is not in it both give null.
    static KvlListItem* View(KvlListItemArray& views, const char* name)
    {
        if (!KvlOdbcManager::Instance()->GetList(kCollectionPath, true, views))
            return nullptr;
        for (int i = 0; i < views.GetSize(); ++i)
            if (views.GetAt(i)->GetString() == name)
                return views.GetAt(i);
        return nullptr;
    }
    static bool Exists(const char* view)
    {
        return KvlOdbcManager::Instance()->Exists((std::string(kCollectionPath) + view).c_str());
    }

    static inline bool s_made = false;
};

// Once the dependents' dialog is the modal window, action runs on it.
void OnDependents(std::function<void(CViewDependencyDlg*)> action)
{
    // The drop blocks inside the dialog's own event loop, so the action has to be scheduled before
    // the drop starts. Every 10 milliseconds the timer looks again until the dialog is the active
    // modal window. The action is captured by value because this call has long returned by then.
    QTimer::singleShot(10, [action] {
        if (auto* dialog = dynamic_cast<CViewDependencyDlg*>(QApplication::activeModalWidget()))
            action(dialog);
        else
            OnDependents(action);
    });
}

TEST_F(DropWindows, TheDependentsShowOverTheDropsStatusWindow)
{
    KvlListItemArray views;
    KvlListItem* item = View(views, "V");
    ASSERT_NE(item, nullptr);
    QWidget* status = nullptr;
    QString statusTitle;
    QStringList dependents;
    // The locals are captured by reference, which holds because Delete below does not return
    // before the dialog has ended.
    OnDependents([&](CViewDependencyDlg* dialog) {
        status = StatusWindow();
        if (status != nullptr) {
            // Title and picture are taken while the window exists. After the drop the pointer is
            // only compared with null and never followed.
            statusTitle = status->windowTitle();
            Picture(status, "drop-status");
        }
        for (int row = 0; row < dialog->List()->topLevelItemCount(); ++row)
            dependents << dialog->List()->topLevelItem(row)->text(0) + "/" + dialog->List()->topLevelItem(row)->text(1);
        Picture(dialog, "drop-dependents");
        // Without this the modal loop would keep running and Delete would not come back.
        dialog->EndDialog(IDOK);
    });
    // The drop fails even though the dialog was left with IDOK: the dialog only shows the
    // dependents and its answer does not force the drop.
    EXPECT_FALSE(KvlOdbcManager::Instance()->Delete(item));
    ASSERT_NE(status, nullptr) << "no status window while the drop asked for the dependents";
    EXPECT_EQ(statusTitle.trimmed(), QCoreApplication::applicationName()) << "the host's name";
    // The list's first column holds the dependent's name and the second its collection, so one row
    // reads DEP/DROPWIN.
    EXPECT_EQ(dependents, QStringList({"DEP/DROPWIN"}));
    EXPECT_EQ(StatusWindow(), nullptr);
    EXPECT_TRUE(Exists("V"));
    EXPECT_TRUE(Exists("DEP"));
}

TEST_F(DropWindows, TheStatusWindowGoesWithTheDrop)
{
    KvlListItemArray views;
    KvlListItem* item = View(views, "LONE");
    ASSERT_NE(item, nullptr);
    // An active window plays the host's main window during the drop. Afterwards it must still take
    // input, so a status window may not leave it disabled.
    QWidget host;
    host.setWindowTitle("Host");
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    ASSERT_TRUE(KvlOdbcManager::Instance()->Delete(item));
    EXPECT_EQ(StatusWindow(), nullptr);
    EXPECT_TRUE(host.isEnabled());
    EXPECT_FALSE(Exists("LONE"));
}

} // namespace

int main(int argc, char** argv)
{
    // Qt needs the application object before the first widget, and it has to outlive the tests, so
    // it is made first in main.
    QApplication application(argc, argv);
    // A query host: its language module is the one the library reads its texts from.
    KvResources::SetResourceModule(const_cast<KvResourceModule*>(mdlr::TextModule()));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
