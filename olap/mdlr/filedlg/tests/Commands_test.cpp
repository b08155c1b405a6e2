// The file dialog's commands over kvanalysis: up one level, refresh, delete,
// new folders with metadata, what "*PUBLIC" may do with its check marks,
// connect, disconnect and editing a connected server, and a user whose
// rights the server refuses.
#include "FileDialogFixture.h"

#include "KvNewFolderDialog.h"
#include "KvMetadataFileSheet.h"

#include "AnalysisEnvironment.h"

#include <KvQueryTreeCtrl.h>
#include <KvResourceModule.h>
#include <KvWindowMessage.h>
#include <KvlPVXControlServerMgr.h>
#include <KvProfile.h>
#include <KvlPvxPaths.h>
#include <KvlServerManager.h>
#include <KvlPvxAddServerDlg.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using namespace filedlgtest;
using Names = std::vector<std::string>;

// The tests share one pattern: a dialog is opened on a folder, RunDialog runs steps inside it, a
// step selects an item with Walk and sends a command, and the checks follow once the dialog has
// closed. Answers to message boxes are queued before the command that asks, because the box opens
// while the command is still running. What happened is read from the tree's model, from the files
// on disk, from the server's metadata index and from the texts collected in boxes.
class Commands : public FileDialogTest {
protected:
    // The start folder has to be set before the dialog runs, so it is set while the holder is
    // built. The tests pass string literals, which outlive the dialog.
    struct Opened {
        explicit Opened(const char* folder) : dialog(TRUE, "dbq", nullptr, 0, 0, "All Files (*.*)|*.*||")
        {
            dialog.m_ofn.lpstrInitialDir = folder;
        }
        KvQueryFileDialog dialog;
    };
    // The tests read the tree or the disk right after this, so they depend on the command being
    // finished when the send returns.
    static void Command(KvQueryFileDialog& dialog, UINT id) { KvSendMessage(&dialog, KV_WM_COMMAND, id); }
    // Walking also selects the item, which is how a test picks what the next command acts on. The
    // walk's result and the unmatched rest are dropped, so a path that is not found does not fail
    // here; it shows only in what the test checks later.
    static QModelIndex Walk(KvQueryFileDialog& dialog, const char* path)
    {
        CString rest;
        QModelIndex item;
        dialog.ServerTree()->WalkTree(path, rest, item);
        return item;
    }
    // Lists one level in row order, and only the rows the model holds at this moment.
    static Names Children(KvQueryFileDialog& dialog, const QModelIndex& parent)
    {
        Names names;
        for (int row = 0; row < dialog.ServerTree()->model()->rowCount(parent); ++row)
            names.push_back(dialog.ServerTree()->model()->index(row, 0, parent).data().toString().toStdString());
        return names;
    }
    // The entries of menu checked when it shows for the selected item.
    static std::string Checked(KvQueryFileDialog& dialog)
    {
        // The menu resource is built as a bar whose first entry holds the folder menu; the last
        // entry of that menu opens the submenu with the check marks.
        std::unique_ptr<QMenu> bar(KvCreateMenu(*KvResources::FindMenu(270), nullptr));
        QMenu* menu = bar->actions()[0]->menu();
        QMenu* everyone = menu->actions().last()->menu();
        // The dialog sets the marks when it gets this message with the submenu as its parameter,
        // so it must be sent before isChecked is read.
        KvSendMessage(&dialog, 0x0117, reinterpret_cast<WPARAM>(everyone));
        std::string checked;
        // Each checked id is followed by a blank, as in "33086 ". Two marks at once would give two
        // ids, so a mark left over from an earlier command would show.
        for (QAction* action : everyone->actions())
            checked += action->isChecked() ? std::to_string(KvMenuCommand(action)) + " " : "";
        return checked;
    }
    static std::string Index()
    {
        // The file is read afresh on each call, so a test sees what the server has written by
        // then. A file that cannot be opened gives an empty text.
        std::ifstream in(pvapitest::Server().Folder() + "/metadata/index.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(Commands, UpRefreshAndDeleteChangeOnlyWhatTheyName)
{
    // This is the only file the test puts into Lone, so deleting it must leave the folder empty
    // and no longer expandable.
    WriteFile("/Lone/only.dbq", "o");
    Opened opened("pvx://Main:/Reports/");
    Names afterRefresh, afterDelete;
    // Starts as the opposite of what is expected, so a step that never ran would fail the check.
    bool expandable = true;
    std::string afterUp;
    RunDialog(opened.dialog, {[&](QWidget* window, KvQueryFileDialog& dialog) {
                                  // Written while the dialog is already open, so that the refresh
                                  // has something new to bring in.
                                  WriteFile("/Reports/behind.dbq", "b");
                                  Command(dialog, KvQueryFileDialog::ID_REFRESH);
                                  afterRefresh = Children(dialog, Walk(dialog, "pvx://Main:/Reports/"));
                                  Command(dialog, KvQueryFileDialog::ID_UP_ONE_LEVEL);
                                  afterUp = Folder(window);
                              },
                              [&](QWidget*, KvQueryFileDialog& dialog) {
                                  Walk(dialog, "pvx://Main:/Lone/only.dbq");
                                  answers = {IDYES};
                                  Command(dialog, KvQueryFileDialog::ID_DELETE);
                                  // The folder is walked to again after the delete, so the index
                                  // used below belongs to the tree as it is now.
                                  const QModelIndex lone = Walk(dialog, "pvx://Main:/Lone/");
                                  afterDelete = Children(dialog, lone);
                                  expandable = dialog.ServerTree()->model()->hasChildren(lone);
                              }});
    // Only the new name is looked for, so other files in Reports do not matter.
    EXPECT_NE(afterRefresh.end(), std::find(afterRefresh.begin(), afterRefresh.end(), "behind.dbq"));
    EXPECT_EQ("pvx://Main:/", afterUp);
    EXPECT_EQ(Names{}, afterDelete);
    EXPECT_FALSE(expandable);
    EXPECT_FALSE(std::filesystem::exists(Files() + "/Lone/only.dbq"));
    // Comparing the whole list also shows that no error box followed the question.
    EXPECT_EQ(QStringList{"Do you want to delete 'only.dbq'?"}, boxes);
}

TEST_F(Commands, ANewFolderTakesItsNameAndMetadataFromTheSheet)
{
    // The title typed into the sheet becomes the folder's name. "Made" is accepted; "a/b", which
    // holds a separator, and ".." must each end in one box and no folder.
    const struct {
        const char* title;
        bool made;
    } cases[] = {{"Made", true}, {"a/b", false}, {"..", false}};
    for (const auto& c : cases) {
        Opened opened("pvx://Main:/Reports/");
        boxes.clear();
        RunDialog(opened.dialog, {[&](QWidget* window, KvQueryFileDialog& dialog) {
            // The sheet runs inside the command, so its handler has to be in place before the
            // command is sent.
            NestedWindow sheet(window, [&](QWidget* nested) {
                auto* meta = dynamic_cast<KvMetadataFileSheet*>(nested);
                meta->GeneralPage().findChild<QLineEdit*>("1001")->setText(c.title);
                // Keywords are typed in the stored form, each one followed by ';'.
                meta->GeneralPage().findChild<QLineEdit*>("1030")->setText("dir;");
                Picture(nested, "properties-new-folder");
                nested->findChild<QPushButton*>(QString::number(IDOK))->click();
            });
            Command(dialog, KvQueryFileDialog::ID_NEW_FOLDER);
        }});
        // For ".." the path would be Reports/.., which is a directory that exists anyway, so the
        // disk check would say nothing about the command.
        if (std::string(c.title) != "..") {
            EXPECT_EQ(c.made, std::filesystem::is_directory(Files() + "/Reports/" + c.title)) << c.title;
        }
        // An index entry is the folder's path with a closing slash and then a tab, as in
        // "/Reports/Made/\t". Searching with both keeps a longer name that starts the same from
        // matching.
        EXPECT_EQ(c.made, Index().find("/Reports/" + std::string(c.title) + "/\t") != std::string::npos) << Index();
        EXPECT_EQ(c.made ? 0 : 1, boxes.size()) << c.title;
    }
    std::filesystem::remove_all(Files() + "/Reports/Made");
}

TEST_F(Commands, TheFolderMenuOffersItsCommands)
{
    std::unique_ptr<QMenu> bar(KvCreateMenu(*KvResources::FindMenu(270), nullptr));
    QMenu* menu = bar->actions()[0]->menu();
    std::vector<unsigned> ids;
    for (QAction* action : menu->actions())
        ids.push_back(KvMenuCommand(action));
    // The last 0 is the entry that opens the submenu read by Checked; it has no command of its
    // own.
    EXPECT_EQ((std::vector<unsigned>{33084, 32963, 32796, 32944, 33127, 0, 0}), ids);
    // popup returns at once, unlike exec, so the picture can be taken while the menu is showing.
    menu->popup(QPoint(10, 10));
    Picture(menu, "popup-folder");
    menu->hide();
}

TEST_F(Commands, PublicCodesAreSetAndShownAsCheckMarks)
{
    // DEMO owns the folder, so it keeps the right to change what others may do.
    KvlServerManager::Instance()->CreateFolder("Shared", "pvx://Main:/", 8);
    WriteFile("/Shared/s.dbq", "s");
    // The path names the file itself, so it is the selected item and no walk is needed before the
    // commands.
    Opened opened("pvx://Main:/Shared/s.dbq");
    std::vector<std::string> marks;
    RunDialog(opened.dialog, {[&](QWidget*, KvQueryFileDialog& dialog) {
        // The marks are read after each command, so the three results show that every choice
        // replaces the one before it.
        for (UINT id : {KvQueryFileDialog::ID_PUBLIC_READ, KvQueryFileDialog::ID_PUBLIC_READ_WRITE,
                        KvQueryFileDialog::ID_PUBLIC_NONE}) {
            Command(dialog, id);
            marks.push_back(Checked(dialog));
        }
    }});
    EXPECT_EQ((std::vector<std::string>{"33086 ", "33087 ", "33088 "}), marks);
}

TEST_F(Commands, DisconnectDropsTheChildrenAndEditingAConnectedServerAsksFirst)
{
    Opened opened("pvx://Main:/Reports/");
    // No row count can be -1, so the value shows whether the step ran.
    int childrenAfter = -1;
    bool connectedAfterNo = false;
    RunDialog(opened.dialog, {[&](QWidget*, KvQueryFileDialog& dialog) {
        const QModelIndex server = Walk(dialog, "pvx://Main:/");
        answers = {IDNO};
        Command(dialog, KvQueryFileDialog::ID_EDIT_SERVER);
        // Read before the disconnect below, since it is the answer No that must have kept the
        // connection.
        connectedAfterNo = KvlPVXControlServerMgr::Instance()->ServerAt("Main")->IsConnected();
        Command(dialog, KvQueryFileDialog::ID_DISCONNECT);
        // The index was taken before the disconnect; the server's own row stays and only the rows
        // under it go.
        childrenAfter = dialog.ServerTree()->model()->rowCount(server);
    }});
    EXPECT_TRUE(connectedAfterNo);
    EXPECT_EQ(0, childrenAfter);
    EXPECT_FALSE(KvlPVXControlServerMgr::Instance()->ServerAt("Main")->IsConnected());
    // The one question comes from the edit command; disconnecting by command asks nothing.
    EXPECT_EQ(QStringList{"You must disconnect from the server before you can edit the server properties. Do you want "
                          "to disconnect now?"},
              boxes);
}

TEST_F(Commands, WhatTheServerRefusesChangesNeitherTreeNorFiles)
{
    KvlPVXControlServer* main = KvlPVXControlServerMgr::Instance()->ServerAt("Main");
    // The folder and its file are made in the administrator's session, so that they are not the
    // test user's. The test user must be logged in again before the dialog opens, or the commands
    // would run with the administrator's rights and be allowed.
    main->Logoff();
    ASSERT_EQ(0, main->Login("ADMIN", "admin"));
    KvlServerManager::Instance()->CreateFolder("Locked", "pvx://Main:/", 1);
    WriteFile("/Locked/kept.dbq", "k");
    main->Logoff();
    ASSERT_EQ(0, main->Login(pvapitest::kUser, pvapitest::kPassword));
    Opened opened("pvx://Main:/Locked/kept.dbq");
    Names after;
    RunDialog(opened.dialog, {[&](QWidget* window, KvQueryFileDialog& dialog) {
        // The question is answered Yes so that the delete really reaches the server and it is the
        // server that refuses.
        answers = {IDYES};
        Command(dialog, KvQueryFileDialog::ID_DELETE);
        // The new folder goes under the selected item, so the selection moves from the file to its
        // folder first.
        Walk(dialog, "pvx://Main:/Locked/");
        NestedWindow folder(window, [&](QWidget* nested) {
            dynamic_cast<KvMetadataFileSheet*>(nested)->GeneralPage().findChild<QLineEdit*>("1001")->setText("New");
            nested->findChild<QPushButton*>(QString::number(IDOK))->click();
        });
        Command(dialog, KvQueryFileDialog::ID_NEW_FOLDER);
        after = Children(dialog, Walk(dialog, "pvx://Main:/Locked/"));
    }});
    EXPECT_EQ(Names{"kept.dbq"}, after);
    EXPECT_TRUE(std::filesystem::exists(Files() + "/Locked/kept.dbq"));
    EXPECT_FALSE(std::filesystem::exists(Files() + "/Locked/New"));
    // This has to stop the test when it fails, because the lines below index boxes 0 to 2: the
    // delete question, the refused delete and the refused folder.
    ASSERT_EQ(3, boxes.size()) << boxes.join("|").toStdString();
    EXPECT_EQ("Do you want to delete 'kept.dbq'?", boxes[0].toStdString());
    EXPECT_TRUE(boxes[1].contains("You may not delete /Locked/kept.dbq")) << boxes[1].toStdString();
    EXPECT_TRUE(boxes[2].contains("You may not make folders in /Locked")) << boxes[2].toStdString();
}

TEST_F(Commands, ANewFolderDialogRemembersItsChoiceAndRefusesNoName)
{
    // A blank name and ".." end in IDCANCEL with access -1 and kind 0. With "Fresh", a remembered
    // 2 gives access 1 and a remembered 0 gives access 0, so the stored number is not the access
    // itself. For the odbc parent the remembered 649 comes back unchanged as the kind, and the
    // access stays -1.
    const struct {
        const char* parent;
        unsigned remembered;
        const char* typed;
        int result;
        long access;
        int kind;
    } cases[] = {
        {"pvx://Main:/Reports/", 2, "   ", IDCANCEL, -1, 0},
        {"pvx://Main:/Reports/", 2, "..", IDCANCEL, -1, 0},
        {"pvx://Main:/Reports/", 2, "Fresh", IDOK, 1, 0},
        {"pvx://Main:/Reports/", 0, "Fresh", IDOK, 0, 0},
        {"odbc://DSN:/", 649, "LIB", IDOK, -1, 649},
    };
    for (const auto& c : cases) {
        // Folders and collections remember their choice under different names, picked by the
        // parent's path. The number is stored before the dialog is built, so the dialog finds it
        // whenever it reads it.
        KvRegistry::SetNumber("Software/Kestrova/Pivora/PreviousValues",
                              KvlIsRemoteFile(c.parent) ? "NewFolderAccess" : "NewCollectionType", c.remembered);
        KvNewFolderDialog dialog(c.parent, nullptr);
        EXPECT_EQ(c.result, RunWindow([&] { return dialog.DoModal(); },
                                      {[&](QWidget* window) {
                                          window->findChild<QLineEdit*>("501")->setText(c.typed);
                                          Picture(window, KvlIsRemoteFile(c.parent) ? "new-folder" : "new-collection");
                                          window->findChild<QPushButton*>(QString::number(IDOK))->click();
                                      }}))
            << c.typed;
        EXPECT_EQ(c.access, dialog.m_access) << c.typed;
        EXPECT_EQ(c.kind, dialog.m_collectionKind) << c.typed;
    }
}

TEST_F(Commands, EditingAConnectedServerAnsweredYesDisconnectsBeforeTheEntryIsEdited)
{
    Opened opened("pvx://Main:/Reports/");
    int childrenAfter = -1;
    // Starts true, so the check below fails if the edit window never opened.
    bool connectedWhileEdited = true;
    std::string edited;
    RunDialog(opened.dialog, {[&](QWidget* window, KvQueryFileDialog& dialog) {
        const QModelIndex server = Walk(dialog, "pvx://Main:/");
        answers = {IDYES};
        NestedWindow edit(window, [&](QWidget* nested) {
            // Read while the edit window is open: this is what proves that the disconnect came
            // first and not after the edit.
            connectedWhileEdited = KvlPVXControlServerMgr::Instance()->ServerAt("Main")->IsConnected();
            edited = nested->findChild<QLineEdit*>(QString::number(KvlPvxAddServerDlg::IDC_NAME))->text().toStdString();
            // Rejecting leaves the server entry as it was, which other tests rely on.
            static_cast<QDialog*>(nested)->reject();
        });
        Command(dialog, KvQueryFileDialog::ID_EDIT_SERVER);
        childrenAfter = dialog.ServerTree()->model()->rowCount(server);
    }});
    EXPECT_FALSE(connectedWhileEdited);
    EXPECT_EQ("Main", edited);
    EXPECT_EQ(0, childrenAfter);
    EXPECT_EQ(1, boxes.size());
}

TEST_F(Commands, AnEmptyServerListOffersToAddAServerAndSelectsIt)
{
    KvlPVXControlServerMgr* servers = KvlPVXControlServerMgr::Instance();
    // The new entry has to lead to the test server that is already running, so its port is noted
    // here and typed in below.
    const std::string port = std::to_string(pvapitest::Server().Port());
    // Both entries must go for the list to be empty. The manager is a single instance shared with
    // the other tests, so both are put back before the checks.
    servers->RemoveServer("Main");
    servers->RemoveServer("Quick");
    KvlServerManager::Instance()->RefreshAll();
    // The start folder names a server that is not defined at this point; the dialog has to open
    // all the same.
    Opened opened("pvx://Main:/Reports/");
    std::string selected;
    RunDialog(opened.dialog, {[&](QWidget* window, KvQueryFileDialog& dialog) {
                                  const QModelIndex root = dialog.ServerTree()->model()->index(0, 0);
                                  dialog.ServerTree()->expand(root);
                                  answers = {IDYES};
                                  NestedWindow add(window, [&](QWidget* nested) {
                                      const auto type = [nested](int id, const std::string& text) {
                                          nested->findChild<QLineEdit*>(QString::number(id))->setText(QString::fromStdString(text));
                                      };
                                      type(KvlPvxAddServerDlg::IDC_NAME, "Main");
                                      type(KvlPvxAddServerDlg::IDC_ADDRESS, "127.0.0.1");
                                      type(KvlPvxAddServerDlg::IDC_PORT, port);
                                      nested->findChild<QPushButton*>(QString::number(IDOK))->click();
                                  });
                                  // The double click is emitted directly on the root. The queued
                                  // Yes answers the offer, and the add window is then filled in by
                                  // the handler above.
                                  emit dialog.ServerTree()->doubleClicked(root);
                              },
                              [&](QWidget*, KvQueryFileDialog& dialog) {
                                  // Read in a step of its own, after the double click and
                                  // everything it opened have returned.
                                  selected = dialog.ServerTree()->currentIndex().data().toString().toStdString();
                              }});
    // The entries as the program's environment wrote them.
    servers->AddServer("Main", "127.0.0.1", port.c_str(), "200", "15000");
    servers->AddServer("Quick", "127.0.0.1", port.c_str(), "200", "250");
    // Refreshed again so that the server manager works from the restored entries and not from the
    // one typed in the dialog.
    KvlServerManager::Instance()->RefreshAll();
    EXPECT_EQ(QStringList{"No Kestrova Server is defined. Do you want to add one?"}, boxes);
    EXPECT_EQ("Main", selected);
}

} // namespace
