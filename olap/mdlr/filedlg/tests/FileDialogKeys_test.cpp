// The file dialog's keys and help: the tree keys run their commands only
// while a tree has the focus, and Help and F1 ask for the help of the
// dialog or of the sheet's shown page.
#include "FileDialogFixture.h"

#include "KvFileDialogKinds.h"
#include "KvMetadataFileSheet.h"

#include <KvQueryTreeCtrl.h>
#include <KvlShowCommonHelp.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <filesystem>

namespace {

using namespace filedlgtest;
using Topics = std::vector<DWORD>;

// The list lives for the whole process, so SetUp empties it before each test.
Topics& Asked()
{
    static Topics topics;
    return topics;
}

void TakeHelp(QWidget*, DWORD id)
{
    Asked().push_back(id);
}

class FileDialogKeys : public FileDialogTest {
protected:
    void SetUp() override
    {
        FileDialogTest::SetUp();
        Asked().clear();
        // The hook is process-wide; the one it replaces is kept so that TearDown can put it back.
        m_previous = KvlSetCommonHelpHook(TakeHelp);
    }
    void TearDown() override
    {
        KvlSetCommonHelpHook(m_previous);
        FileDialogTest::TearDown();
    }
    // Keys reach a widget's shortcuts only in the active window.
    static void Key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        target->window()->activateWindow();
        target->setFocus();
        QTest::keyClick(target, key, modifiers);
    }
    static QWidget* Tree(QWidget* window)
    {
        return window->findChild<QWidget*>(QString::number(KvQueryFileDialog::IDC_SERVER_TREE));
    }
    KvlCommonHelpHook m_previous = nullptr;
};

// Three acts share one dialog. The first compares the keys in the name field with the same keys in
// the tree, the second checks that F5 picks up a new file, and the third goes up a folder and
// opens the properties. Results are stored in locals and checked after the dialog has closed.
TEST_F(FileDialogKeys, TreeKeysRunTheirCommandsOnlyWhileATreeHasTheFocus)
{
    WriteFile("/Reports/Keys/k.dbq", "k");
    KvQueryFileDialog dialog(TRUE, "dbq", nullptr, 0, 0, "All Files (*.*)|*.*||");
    // The start path names a file, not a folder, so the tree starts on k.dbq and the Delete key
    // below has that file to ask about.
    dialog.m_ofn.lpstrInitialDir = "pvx://Main:/Reports/Keys/k.dbq";
    std::string afterBackspace, sheetCaption;
    QStringList boxesInName;
    bool refreshed = false;
    RunDialog(dialog, {[&](QWidget* window, KvQueryFileDialog&) {
                           auto* name = window->findChild<QLineEdit*>(QString::number(KvQueryFileDialog::IDC_FILE_NAME));
                           Key(name, Qt::Key_Delete);
                           Key(name, Qt::Key_F5);
                           // Copied before the tree gets its Delete, so the copy holds just what
                           // the name field's keys raised, which should be nothing.
                           boxesInName = boxes;
                           // Without this answer the box would get IDOK from the empty queue; with
                           // IDNO the file must still exist at the end.
                           answers = {IDNO};
                           Key(Tree(window), Qt::Key_Delete);
                       },
                       [&](QWidget* window, KvQueryFileDialog& shown) {
                           // Written straight to disk while the dialog is open, so the tree can
                           // learn of it only by reading the folder again.
                           WriteFile("/Reports/Keys/behind.dbq", "b");
                           Key(Tree(window), Qt::Key_F5);
                           CString rest;
                           QModelIndex item;
                           refreshed = shown.ServerTree()->WalkTree("pvx://Main:/Reports/Keys/behind.dbq", rest, item);
                       },
                       [&](QWidget* window, KvQueryFileDialog& shown) {
                           CString rest;
                           QModelIndex item;
                           // Moves the tree from the file to its folder, so that Backspace goes
                           // from /Reports/Keys/ to /Reports/ and not from the file to
                           // /Reports/Keys/.
                           shown.ServerTree()->WalkTree("pvx://Main:/Reports/Keys/", rest, item);
                           // The sheet opened by Alt+Return runs its own modal loop inside this
                           // act, so the object that closes it must exist before the key is sent.
                           // Rejecting the sheet is what lets the Key call return.
                           NestedWindow sheet(window, [&](QWidget* nested) {
                               sheetCaption = nested->windowTitle().toStdString();
                               static_cast<QDialog*>(nested)->reject();
                           });
                           Key(Tree(window), Qt::Key_Backspace);
                           afterBackspace = Folder(window);
                           Key(Tree(window), Qt::Key_Return, Qt::AltModifier);
                       }});
    EXPECT_EQ(QStringList{}, boxesInName);
    // Exactly one box: the tree's Delete asked, and neither the name field's keys nor the later
    // tree keys did.
    EXPECT_EQ(QStringList{"Do you want to delete 'k.dbq'?"}, boxes);
    EXPECT_TRUE(std::filesystem::exists(Files() + "/Reports/Keys/k.dbq"));
    EXPECT_TRUE(refreshed);
    EXPECT_EQ("Properties", sheetCaption);
    EXPECT_EQ("pvx://Main:/Reports/", afterBackspace);
}

TEST_F(FileDialogKeys, HelpAsksForTheDialogsOrTheShownPagesTopic)
{
    KvQueryFileDialog open(TRUE, "dbq", nullptr, 0, 0, kQueryFilter);
    open.m_ofn.lpstrInitialDir = "pvx://Main:/Reports/";
    RunDialog(open, {[](QWidget* window, KvQueryFileDialog&) {
        window->findChild<QPushButton*>(QString::number(KvQueryFileDialog::IDC_HELP))->click();
        Key(Tree(window), Qt::Key_F1);
    }});
    // The sheet is given a pointer to page, so page is declared first and is destroyed after it.
    KvFolianFileDialog page(FALSE, "dbq", nullptr, 0, kQueryFilter);
    page.m_ofn.lpstrInitialDir = "pvx://Main:/Reports/";
    KvQueryFileSheet sheet(&page, "", 643, nullptr);
    RunWindow([&] { return sheet.DoModal(); },
              {[](QWidget* window) {
                   window->findChild<QPushButton*>(QString::number(IDHELP))->click();
                   // The tab is switched in this act and F1 is sent in the next one, a later tick,
                   // when the general page's field is already shown and can take the focus.
                   window->findChild<QTabWidget*>()->setCurrentIndex(1);
               },
               [](QWidget* window) { Key(window->findChild<QLineEdit*>("1001"), Qt::Key_F1); }});
    // The order matters as well as the ids, since the hook appends each topic as it is asked for.
    EXPECT_EQ((Topics{28676, 28676, 28677, 1568}), Asked()) << "open dialog: Help and F1; save sheet: Help, F1 on the general page";
}

} // namespace
