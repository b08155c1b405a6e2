// The server-list dialog offscreen against the program's kvanalysis: list
// mode through ServerDialog (connect and disconnect images, add, remove,
// properties of a connected server, models and lookups) and select mode (a
// double click whose login fails keeps it open; one that logs in selects).
#include "AnalysisEnvironment.h"
#include "KvlPVXControlServerMgr.h"
#include "KvlPivoraObjectsDlg.h"
#include "KvlPvxAddServerDlg.h"
#include "KvlPvxServerLoginDialog.h"
#include "KvlPvxServers.h"
#include "KvlServerManager.h"
#include "KvlSharedLoginInfo.h"

#include "QueryTexts.h"
#include "WindowScript.h"

#include <KvProfile.h>
#include <KvResourceModule.h>
#include <KvlListCtrl.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using namespace pvxtest;
using Servers = KvlPvxServers;

// Controls carry their numeric id as object name, and the other helpers reach the list through
// this one.
QListWidget* List(QWidget* dialog)
{
    return dialog->findChild<QListWidget*>(QString::number(Servers::IDC_SERVER_LIST));
}

// Keeps the order of the rows, so the tests can check that a new server is added at the end.
QStringList Names(QWidget* dialog)
{
    QStringList names;
    for (int i = 0; i < List(dialog)->count(); ++i)
        names << List(dialog)->item(i)->text();
    return names;
}

// Makes the row current as a user's choice would. The assertion wants exactly one row of that
// name, but it leaves just this function: the calling step goes on after a failure.
void SelectRow(QWidget* dialog, const QString& name)
{
    const QList<QListWidgetItem*> found = List(dialog)->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(1, found.size()) << name.toStdString();
    List(dialog)->setCurrentItem(found.front());
}

// The picture of that place in the list's strip.
QImage StripImage(int image)
{
    // The pictures lie side by side in squares of 16 pixels, so picture 1 starts at x = 16. This
    // and RowImage convert to the same format, because images in different formats don't compare
    // as equal.
    return KvResources::LoadBitmap(Servers::IDB_SERVERS).copy(image * 16, 0, 16, 16).convertToFormat(QImage::Format_ARGB32);
}

QImage RowImage(QWidget* dialog, const QString& name)
{
    // The row must exist, as front() on an empty result is undefined.
    const QListWidgetItem* item = List(dialog)->findItems(name, Qt::MatchExactly).front();
    return item->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Looks for any widget with the id, so it serves tool buttons and push buttons alike. The id must
// belong to a control of the dialog.
bool Enabled(QWidget* dialog, int id)
{
    return dialog->findChild<QWidget*>(QString::number(id))->isEnabled();
}

// From the event loop, as Click does: the login it starts may open a dialog.
void DoubleClickRow(QWidget* dialog, const QString& name)
{
    QListWidget* list = List(dialog);
    QListWidgetItem* item = list->findItems(name, Qt::MatchExactly).front();
    // The list is the context object of the timer, so the clicks are dropped if it is destroyed
    // before they are due.
    QTimer::singleShot(0, list, [list, item] {
        const QPoint at = list->visualItemRect(item).center();
        // Sent to the viewport, since a Qt item view takes its mouse events there and
        // visualItemRect counts in its coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    });
}

// Each test prepares a WindowScript and opens the dialog, which blocks until a step closes it.
// Checks inside the steps see the dialog as it is shown; those after the call see what it left
// behind in the manager, the registry and the browser's current path.
class ServerListDialog : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadQueryTexts());
        StartWindows();
        pvapitest::Server();
        manager = KvlPVXControlServerMgr::Instance();
    }
    // The connection, the cached login and the added server live in shared instances, and the
    // tests count on starting without them: the select mode test needs the first double click to
    // ask for a login.
    void TearDown() override
    {
        manager->DisconnectAll();
        KvlSharedLoginInfo::Instance()->RemoveLoginInfo("Main");
        manager->RemoveServer("Added");
    }
    // With this record a login to Main goes through without its dialog, so the scripts need no
    // step for one. Static, so that steps without a capture can call it.
    static void CacheMainLogin()
    {
        ASSERT_TRUE(KvlSharedLoginInfo::Instance()->SetLoginInfo("Main", pvapitest::kUser, pvapitest::kPassword));
    }
    KvlPVXControlServerMgr* manager = nullptr;
    MessageBoxes boxes;
};

TEST_F(ServerListDialog, ConnectsDisconnectsAddsAndRemovesServersInListMode)
{
    CacheMainLogin();
    KvlServerManager::Instance()->SetCurrentPath("pvx://Quick:/Reports/");
    WindowScript script({
        On<Servers>([](Servers* dialog) {
            EXPECT_EQ("Kestrova Application Servers", dialog->windowTitle());
            EXPECT_TRUE(dialog->findChild<QPushButton*>(QString::number(Servers::IDC_CLOSE))->isVisible());
            EXPECT_FALSE(dialog->findChild<QPushButton*>(QString::number(Servers::IDC_SELECT))->isVisible());
            EXPECT_EQ(QStringList({"Main", "Quick"}), Names(dialog));
            EXPECT_EQ(StripImage(Servers::kImageDisconnected), RowImage(dialog, "Main"));
            EXPECT_EQ("Main", List(dialog)->currentItem()->text());
            // Selecting and checking are kept in separate steps from here on, so that the event
            // loop runs between them and the button states can follow the selection.
            EXPECT_FALSE(Enabled(dialog, Servers::ID_DISCONNECT)) << "the states are set when the dialog shows";
            SelectRow(dialog, "Quick");
        }),
        On<Servers>([](Servers* dialog) {
            EXPECT_TRUE(Enabled(dialog, Servers::ID_CONNECT));
            // Going to Quick and back makes the selection really change, as Main was already the
            // current row when the dialog opened.
            SelectRow(dialog, "Main");
        }),
        On<Servers>([](Servers* dialog) {
            EXPECT_FALSE(Enabled(dialog, Servers::ID_DISCONNECT));
            EXPECT_TRUE(Enabled(dialog, Servers::ID_MODELS)) << "a server is selected";
            // The click is handled from the event loop, so the next step waits until Disconnect is
            // enabled before it looks at the picture.
            Click(dialog, Servers::ID_CONNECT);
        }),
        When<Servers>([](Servers* dialog) { return Enabled(dialog, Servers::ID_DISCONNECT); },
                      [](Servers* dialog) {
                          EXPECT_EQ(StripImage(Servers::kImageConnected), RowImage(dialog, "Main"));
                          EXPECT_FALSE(Enabled(dialog, Servers::ID_CONNECT));
                          CString current;
                          KvlServerManager::Instance()->GetCurrentPath(current);
                          EXPECT_STREQ("pvx://Main:", current) << "the browser goes to the connected server";
                          // The browser now stands on the connected server, with its name in
                          // another case, when that server is disconnected.
                          KvlServerManager::Instance()->SetCurrentPath("pvx://MAIN:/Reports/");
                          Click(dialog, Servers::ID_DISCONNECT);
                      }),
        When<Servers>([](Servers* dialog) { return Enabled(dialog, Servers::ID_CONNECT); },
                      [](Servers* dialog) {
                          EXPECT_EQ(StripImage(Servers::kImageDisconnected), RowImage(dialog, "Main"));
                          Click(dialog, Servers::ID_ADD);
                      }),
        On<KvlPvxAddServerDlg>([](KvlPvxAddServerDlg* dialog) {
            // The other fields keep their defaults, so the name is all that has to be typed.
            Type(dialog, KvlPvxAddServerDlg::IDC_NAME, "Added");
            Click(dialog, IDOK);
        }),
        On<Servers>([](Servers* dialog) {
            // The new server comes last in the list and is not sorted in by name. It is selected
            // next because Remove works on the selected row.
            EXPECT_EQ(QStringList({"Main", "Quick", "Added"}), Names(dialog));
            SelectRow(dialog, "Added");
        }),
        On<Servers>([](Servers* dialog) { Click(dialog, Servers::ID_REMOVE); }),
        On<Servers>([](Servers* dialog) {
            EXPECT_EQ(QStringList({"Main", "Quick"}), Names(dialog));
            Click(dialog, Servers::IDC_CLOSE);
        }),
    });
    // Set before the dialog opens, since ServerDialog returns only after it has closed. The one
    // answer is for the question about deleting.
    MessageBoxes::Answers() = {IDYES};
    manager->ServerDialog();
    EXPECT_TRUE(script.Done());
    // A single text also proves that connecting, disconnecting and adding asked nothing.
    EXPECT_EQ(QStringList({"Are you sure you want to delete the server settings for Added?"}), MessageBoxes::Texts());
    EXPECT_EQ(nullptr, manager->ServerAt("Added"));
    EXPECT_FALSE(manager->ServerAt("Main")->IsConnected());
}

TEST_F(ServerListDialog, PropertiesOfAConnectedServerAskToDisconnectFirst)
{
    CacheMainLogin();
    KvlPVXControlServer* main = manager->ServerAt("Main");
    // Uses the cached record, so no login dialog appears before the script exists.
    ASSERT_EQ(0, main->Login(nullptr, nullptr));
    // Kept to prove at the end that the cancelled edit wrote nothing.
    const QString entry = KvRegistry::GetString("Software/Kestrova/Pivora/Settings/ServerList/Main", "Default");
    // The first argument picks the mode: 0 is the list, 1 the selection.
    Servers dialog(0, nullptr);
    WindowScript script({
        On<Servers>([](Servers* shown) { SelectRow(shown, "Main"); }),
        On<Servers>([](Servers* shown) { Click(shown, Servers::ID_PROPERTIES); }), // answered No
        When<Servers>([](Servers*) { return MessageBoxes::Texts().size() == 1; }, [main](Servers* shown) {
            // Answering No leaves the connection and its picture as they were, and no edit dialog
            // opens. The second click then asks the same question again.
            EXPECT_TRUE(main->IsConnected());
            EXPECT_EQ(StripImage(Servers::kImageConnected), RowImage(shown, "Main"));
            Click(shown, Servers::ID_PROPERTIES); // answered Yes
        }),
        On<KvlPvxAddServerDlg>([](KvlPvxAddServerDlg* edit) {
            EXPECT_EQ("Edit Kestrova Application Server", edit->windowTitle());
            Click(edit, IDCANCEL);
        }),
        On<Servers>([main](Servers* shown) {
            // The server was disconnected before the edit dialog opened, and cancelling the edit
            // does not connect it again.
            EXPECT_FALSE(main->IsConnected());
            EXPECT_EQ(StripImage(Servers::kImageDisconnected), RowImage(shown, "Main"));
            Click(shown, Servers::IDC_CLOSE);
        }),
    });
    // Taken in order, one for each click on Properties.
    MessageBoxes::Answers() = {IDNO, IDYES};
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(script.Done());
    const QString disconnectFirst = "You must disconnect from the server before you can edit the server properties. "
                                    "Do you want to disconnect now?";
    EXPECT_EQ(QStringList({disconnectFirst, disconnectFirst}), MessageBoxes::Texts());
    EXPECT_FALSE(main->IsConnected());
    EXPECT_EQ(entry, KvRegistry::GetString("Software/Kestrova/Pivora/Settings/ServerList/Main", "Default"));
}

TEST_F(ServerListDialog, ModelsConnectsTheServerAndShowsItsModelsAndLookups)
{
    CacheMainLogin();
    Servers dialog(0, nullptr);
    // Quick is selected before Main so that the selection changes; Main may already be the current
    // row when the dialog opens. The step for the models dialog waits until its list holds two
    // rows before it reads them.
    WindowScript script({
        On<Servers>([](Servers* shown) { SelectRow(shown, "Quick"); }),
        On<Servers>([](Servers* shown) { SelectRow(shown, "Main"); }),
        On<Servers>([](Servers* shown) { Click(shown, Servers::ID_MODELS); }),
        When<KvlPivoraObjectsDlg>([](KvlPivoraObjectsDlg* models) { return models->List()->GetItemCount() == 2; },
                                  [](KvlPivoraObjectsDlg* models) {
                                      const QAbstractItemModel* rows = models->List()->model();
                                      // One model and one lookup share the list, so the order of
                                      // the rows is checked as well.
                                      EXPECT_EQ("Regions", rows->index(0, 0).data().toString());
                                      EXPECT_EQ("Sales", rows->index(1, 0).data().toString());
                                      EXPECT_TRUE(models->findChild<QPushButton*>(
                                                            QString::number(KvlPivoraObjectsDlg::IDC_DELETE))
                                                      ->isVisible())
                                          << "the server list's handler deletes";
                                      Click(models, KvlPivoraObjectsDlg::IDC_CLOSE);
                                  }),
        On<Servers>([](Servers* shown) {
            // No step clicked Connect: asking for the models logged the server in, and the row
            // shows it.
            EXPECT_EQ(StripImage(Servers::kImageConnected), RowImage(shown, "Main"));
            Click(shown, Servers::IDC_CLOSE);
        }),
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(script.Done());
    // The connection belongs to the server and outlives both dialogs.
    EXPECT_TRUE(manager->ServerAt("Main")->IsConnected());
}

TEST_F(ServerListDialog, WithoutTheModelsFlagThereIsNoModelsButton)
{
    Servers dialog(0, nullptr);
    // Changed between the constructor and DoModal, so that the dialog is built without the button.
    dialog.m_models = 0;
    WindowScript script({
        On<Servers>([](Servers* shown) {
            // The button is missing altogether and not just hidden, unlike Connect in select mode,
            // which is still found there.
            EXPECT_EQ(nullptr, shown->findChild<QToolButton*>(QString::number(Servers::ID_MODELS)));
            // The command can be asked for its state even without a button, and 2 stands for
            // disabled.
            EXPECT_EQ(2, shown->CommandState(Servers::ID_MODELS)) << "disabled";
            Click(shown, Servers::IDC_CLOSE);
        }),
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(script.Done());
}

TEST_F(ServerListDialog, SelectModeKeepsOpenAfterAFailedLoginAndSelectsOnALogin)
{
    // A place on Main in another case of letters; the last check wants it back unchanged.
    KvlServerManager::Instance()->SetCurrentPath("pvx://MAIN:/Reports/");
    Servers dialog(1, nullptr);
    WindowScript script({
        On<Servers>([](Servers* shown) {
            EXPECT_EQ("Select Server", shown->windowTitle());
            EXPECT_FALSE(shown->findChild<QPushButton*>(QString::number(Servers::IDC_CLOSE))->isVisible());
            EXPECT_TRUE(shown->findChild<QPushButton*>(QString::number(Servers::IDC_SELECT))->isVisible());
            EXPECT_TRUE(shown->findChild<QPushButton*>(QString::number(IDCANCEL))->isVisible());
            EXPECT_FALSE(shown->findChild<QToolButton*>(QString::number(Servers::ID_CONNECT))->isVisible());
            // No login is cached yet, so the double click opens the login dialog, which the next
            // step cancels.
            DoubleClickRow(shown, "Main");
        }),
        On<KvlPvxServerLoginDialog>([](KvlPvxServerLoginDialog* login) { Click(login, IDCANCEL); }),
        On<Servers>([](Servers* shown) {
            EXPECT_TRUE(shown->isVisible());
            EXPECT_EQ(StripImage(Servers::kImageDisconnected), RowImage(shown, "Main"));
            // With the login cached, the same double click now succeeds without asking and closes
            // the dialog itself, which is why no step closes it.
            CacheMainLogin();
            DoubleClickRow(shown, "Main");
        }),
    });
    // IDOK comes from the successful double click, as Select was not pressed.
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(script.Done());
    EXPECT_STREQ("Main", dialog.m_selectedServer);
    EXPECT_TRUE(manager->ServerAt("Main")->IsConnected());
    CString current;
    KvlServerManager::Instance()->GetCurrentPath(current);
    // Connecting moves the browser to the server's root only when it stands elsewhere, as it does
    // in the list mode test that starts on Quick. The server names are compared without regard to
    // case.
    EXPECT_STREQ("pvx://MAIN:/Reports/", current) << "a place on the connected server is kept";
}

} // namespace
