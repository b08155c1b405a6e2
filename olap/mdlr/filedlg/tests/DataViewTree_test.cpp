// The data-view tree and the file dialog's data-view type on the suite's
// driver and the host stand-in: the tree's levels, its walk, loading once,
// a view chosen through the dialog, and the dialog's commands there.
#include "DialogRun.h"
#include "HostSuiteFixture.h"
#include "KvDataViewTreeCtrl.h"
#include "KvNewFolderDialog.h"
#include "KvlMdlrApp.h"
#include "KvlOdbcManager.h"
#include "KvlSqlConnectionHolder.h"

#include "BrowserApp.h"

#include <DulDataSourceManager.h>
#include <KvWindowMessage.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

// C linkage leaves the parameter types out of the symbol, so the linker would not notice if these
// declarations stopped matching the definitions.
extern "C" int InitializeApp(const char* title, int applicationId);
extern "C" int ShutdownApp();

namespace {

using namespace filedlgtest;
using Names = std::vector<std::string>;

const char kDsn[] = "KVFILEDLG";

// The host is started once for the suite, while the application is started anew for each test.
// What a test creates on the host is therefore still there for the next one, and tests drop the
// views they add. They either drive a tree of their own, made by MakeTree, or the one inside the
// file dialog.
class DataViewTree : public EngineTest::HostSuiteTest<DataViewTree> {
protected:
    static void SetUpTestSuite()
    {
        // The user given to the host here is the one SetUp signs on with, so the two have to stay
        // the same.
        StartHost("/tmp/mdlr-filedlg", kDsn,
                  {"--demo-catalog", "--user", "SAVER:SECRET1", "--query-resource", "SAVER:SAVE_DATAVIEW=1"});
    }
    void SetUp() override
    {
        HostSuiteTest::SetUp();
        // A skip in the base class returns only from the base's SetUp, so it has to be asked for
        // here before the host is used.
        if (IsSkipped())
            return;
        pvxtest::BrowserApp();
        // Ends what an earlier test may have left running, so each test begins with a fresh
        // application. The data sources are fetched after the start, because they belong to the
        // new application.
        ShutdownApp();
        InitializeApp("Browse", 65);
        DulDataSourceManager* sources = KvlMdlrApp::Instance().DataSources();
        sources->SetUserPassword("SAVER", "SECRET1");
        sources->PromptForLogin() = 0;
        // The collection, table and view live on the host and outlast a test, so they are made for
        // the first test only; creating them twice would fail.
        if (!s_made) {
            KvlOdbcManager::Instance()->CreateCollection("DVTREE", "odbc://KVFILEDLG:/", true);
            Run("CREATE TABLE DVTREE/T (A INT)");
            Run("CREATE VIEW DVTREE/V1 AS SELECT A FROM DVTREE/T");
            s_made = true;
        }
        // The returned items are not looked at; the list is read only for its effect on the
        // manager.
        KvlOdbcManager::Instance()->GetList("odbc://KVFILEDLG:/DVTREE/", true, m_scratch);
    }
    void TearDown() override { ShutdownApp(); }
    static void Run(const char* sql)
    {
        DulDataSource* source = nullptr;
        // A failed assertion here leaves only this function, so the calling test is marked as
        // failed but goes on.
        ASSERT_EQ(KvlMdlrApp::Instance().DataSources()->DataSource(CString(kDsn), source), Success);
        KvlSqlConnectionHolder change(source);
        ASSERT_EQ(change.Open(), Success);
        // The change is opened before the statement and committed after it. A statement that fails
        // returns before the commit.
        change.BeginChange(false);
        ASSERT_TRUE(DulSucceeded(change.Execute(sql, nullptr, false))) << sql;
        change.Commit();
        change.Close();
    }
    // A tree in a host window, loaded.
    void MakeTree()
    {
        // Replacing the host window destroys the earlier one together with its tree, which allows
        // a test to call this more than once.
        m_host = std::make_unique<QWidget>();
        // The host window becomes the tree's parent and deletes it, so m_tree is a plain pointer
        // that is good only as long as m_host.
        m_tree = new KvDataViewTreeCtrl;
        m_tree->setAccessibleName("Data views");
        m_tree->Create(m_host.get());
        (new QVBoxLayout(m_host.get()))->addWidget(m_tree);
        m_host->show();
        // The root is loaded through the event loop and not by Create, so events are run until its
        // text appears.
        ASSERT_TRUE(pvxtest::ProcessUntil([this] { return Text(m_tree->RootIndex()) == "ODBC Data Sources"; }));
    }
    std::string Text(const QModelIndex& index) const { return index.data().toString().toStdString(); }
    Names Children(const QModelIndex& parent) const
    {
        Names names;
        for (int row = 0; row < m_tree->model()->rowCount(parent); ++row)
            names.push_back(Text(m_tree->model()->index(row, 0, parent)));
        return names;
    }
    // With nothing selected the index is invalid and the text is empty.
    std::string Selected() const { return Text(m_tree->selectionModel()->selectedRows().value(0)); }

    static inline bool s_made = false;
    KvlListItemArray m_scratch;
    std::unique_ptr<QWidget> m_host;
    KvDataViewTreeCtrl* m_tree = nullptr;
};

TEST_F(DataViewTree, WalksSelectWhatTheyNameAndGiveBackWhatIsMissing)
{
    MakeTree();
    EXPECT_EQ(Names{kDsn}, Children(m_tree->RootIndex()));
    // The cases run in this order on one tree. A walk selects the deepest item it finds and gives
    // back the remainder: for DVTREE/NONE it stops on DVTREE and returns "NONE". An unknown source
    // returns the whole path and leaves the selection alone, so the last case still shows DVTREE
    // from the case before it.
    const struct {
        const char* path;
        bool found;
        const char* rest;
        const char* selected;
    } cases[] = {
        {"odbc://KVFILEDLG:/DVTREE/V1", true, "", "V1"},
        {"odbc://kvfiledlg:/DVTREE/", true, "", "DVTREE"},
        {"odbc://KVFILEDLG:/MISSING/V1", false, "MISSING/V1", "KVFILEDLG"},
        {"odbc://KVFILEDLG:/DVTREE/NONE", false, "NONE", "DVTREE"},
        {"odbc://NOSUCH:/DVTREE/V1", false, "odbc://NOSUCH:/DVTREE/V1", "DVTREE"},
    };
    for (const auto& c : cases) {
        CString rest;
        EXPECT_EQ(c.found, m_tree->WalkTree(c.path, rest)) << c.path;
        EXPECT_STREQ(c.rest, rest) << c.path;
        EXPECT_EQ(c.selected, Selected()) << c.path;
    }
    // After the last case this is the collection DVTREE, whose first row is the view.
    const QModelIndex view = m_tree->selectionModel()->selectedRows().value(0);
    EXPECT_EQ("V1", Text(m_tree->model()->index(0, 0, view)));
}

// Runs an act once, when the tree tells its owner that the first branch it
// opens is loading: as events would run while the host answers.
class WhileFirstBranchLoads : public QObject {
public:
    explicit WhileFirstBranchLoads(std::function<void()> act) : m_act(std::move(act)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        // From gives null for events that are not window messages; those and other messages are
        // passed on to the window.
        KvWindowMessage* message = KvWindowMessage::From(event);
        if (message == nullptr || message->Message() != KvlSECTreeCtrl::nBeginWaitMsg)
            return false;
        // The act is taken out of m_act before it is called, so a further wait message sent while
        // it runs does not start it again.
        if (m_act)
            std::exchange(m_act, {})();
        // The message is answered here and goes no further, for later branches too.
        message->SetResult(0);
        return true;
    }
    bool Ran() const { return !m_act; }

private:
    std::function<void()> m_act;
};

// A second walk or the root loaded again while a walk waits for the host:
// the walk is refused and the reload put off, so that no row goes from under
// the first walk.
TEST_F(DataViewTree, AWalkOrReloadAskedWhileAWalkWaitsForTheHostWaitsItsTurn)
{
    for (const bool reload : {false, true}) {
        // Each pass gets a new tree, so a branch still has to be loaded and the wait message is
        // sure to come.
        MakeTree();
        WhileFirstBranchLoads nested([this, reload] {
            if (reload)
                return (void)KvSendMessage(m_tree, KvDataViewTreeCtrl::nInitializeMsg);
            CString rest;
            // The refused walk returns the whole path as its rest, the same as for a source it
            // does not know.
            EXPECT_FALSE(m_tree->WalkTree("odbc://KVFILEDLG:/DVTREE/", rest));
            EXPECT_STREQ("odbc://KVFILEDLG:/DVTREE/", rest);
        });
        // The tree sends its wait message to its owner, so the filter sits on the host window and
        // not on the tree.
        m_host->installEventFilter(&nested);
        CString rest;
        EXPECT_TRUE(m_tree->WalkTree("odbc://KVFILEDLG:/DVTREE/V1", rest)) << reload;
        m_host->removeEventFilter(&nested);
        EXPECT_TRUE(nested.Ran()) << reload;
        // The outer walk must end on its view in both passes, whatever was asked in between.
        EXPECT_EQ("V1", Selected()) << reload;
        // The put-off reload comes once the walk ended: the root selected again.
        if (reload) {
            ASSERT_TRUE(pvxtest::ProcessUntil([this] { return Selected() == "ODBC Data Sources"; }));
        }
        EXPECT_EQ(Names{kDsn}, Children(m_tree->RootIndex())) << reload;
    }
}

TEST_F(DataViewTree, AnItemOpenedAgainKeepsTheChildrenItLoaded)
{
    MakeTree();
    CString rest;
    ASSERT_TRUE(m_tree->WalkTree("odbc://KVFILEDLG:/DVTREE/", rest));
    const QModelIndex collection = m_tree->selectionModel()->selectedRows().value(0);
    const Names before = Children(collection);
    // Added on the host without the tree knowing. If expanding loaded the children again, LATER
    // would appear in the comparison below.
    Run("CREATE VIEW DVTREE/LATER AS SELECT A FROM DVTREE/T");
    m_tree->collapse(collection);
    m_tree->expand(collection);
    EXPECT_EQ(before, Children(collection));
    // Other tests expect V1 to be the only view in the collection.
    Run("DROP VIEW DVTREE/LATER");
}

TEST_F(DataViewTree, TheDialogsDataViewTypeChoosesAView)
{
    Boxes boxes;
    char path[260] = {};
    KvQueryFileDialog dialog(TRUE, nullptr, nullptr, 0, 1, "Query Files (*.dbq)|*.dbq|Data View|*.*||");
    // Filters count from 1, so index 2 picks the second pair, "Data View", and with it the
    // data-view tree.
    dialog.m_ofn.nFilterIndex = 2;
    dialog.m_ofn.lpstrInitialDir = "odbc://KVFILEDLG:/DVTREE/";
    dialog.m_ofn.lpstrFile = path;
    dialog.m_ofn.nMaxFile = sizeof path;
    bool dataViewTreeShown = false;
    std::string folder;
    EXPECT_EQ(IDOK, RunDialog(dialog, {[&](QWidget* window, KvQueryFileDialog& shown) {
                                           dataViewTreeShown = shown.ActiveTree() == shown.DataViewTree();
                                           folder = Folder(window);
                                           Picture(window, "open-data-view-tree");
                                       },
                                       TypeAndOk("V1")}));
    EXPECT_TRUE(dataViewTreeShown);
    EXPECT_EQ("odbc://KVFILEDLG:/DVTREE/", folder);
    EXPECT_STREQ("odbc://KVFILEDLG:/DVTREE/V1", path);
    EXPECT_TRUE(Boxes::texts.isEmpty()) << Boxes::texts.join("|").toStdString();
}

namespace {

// Does for any tree what the fixture's Children does for m_tree; the dialog has a tree of its own.
Names ChildNames(KvlSECTreeCtrl* tree, const QModelIndex& parent)
{
    Names names;
    for (int row = 0; row < tree->model()->rowCount(parent); ++row)
        names.push_back(tree->model()->index(row, 0, parent).data().toString().toStdString());
    return names;
}

// Returns the selection after the walk, so a missing item gives the deepest one found and not an
// invalid index.
QModelIndex Walked(KvQueryFileDialog& dialog, const char* path)
{
    CString rest;
    dialog.DataViewTree()->WalkTree(path, rest);
    return dialog.DataViewTree()->selectionModel()->selectedRows().value(0);
}

} // namespace

TEST_F(DataViewTree, TheDialogMakesCollectionsOfEitherKindDeletesViewsAndRefreshesNothing)
{
    Boxes boxes;
    Run("CREATE VIEW DVTREE/GONE AS SELECT A FROM DVTREE/T");
    // Read again after the view was created, before the dialog opens on it.
    KvlOdbcManager::Instance()->GetList("odbc://KVFILEDLG:/DVTREE/", true, m_scratch);
    KvQueryFileDialog dialog(TRUE, nullptr, nullptr, 0, 1, "Query Files (*.dbq)|*.dbq|Data View|*.*||");
    dialog.m_ofn.nFilterIndex = 2;
    // The path ends in the view itself, so the first step can delete the selected item without
    // walking to it.
    dialog.m_ofn.lpstrInitialDir = "odbc://KVFILEDLG:/DVTREE/GONE";
    Names afterDelete, afterRefresh, sources;
    std::vector<std::string> selected;
    // Builds a step for RunDialog. Name and kind are captured by value because the step runs after
    // this call has returned; selected is shared by reference so both steps add to it.
    const auto newCollection = [&](const char* name, int kind) {
        return [&selected, name, kind](QWidget* window, KvQueryFileDialog& shown) {
            // The collection is made under the selected item, so the data source is selected
            // first.
            Walked(shown, "odbc://KVFILEDLG:/");
            NestedWindow asked(window, [&](QWidget* nested) {
                nested->findChild<QLineEdit*>(QString::number(KvNewFolderDialog::IDC_NAME))->setText(name);
                auto* kinds = nested->findChild<QComboBox*>(QString::number(KvNewFolderDialog::IDC_CHOICE));
                // The kind is found by the number stored with the entry, so the order of the list
                // does not matter.
                kinds->setCurrentIndex(kinds->findData(kind));
                nested->findChild<QPushButton*>(QString::number(IDOK))->click();
            });
            KvSendMessage(&shown, KV_WM_COMMAND, KvQueryFileDialog::ID_NEW_COLLECTION);
            selected.push_back(shown.DataViewTree()->selectionModel()->selectedRows().value(0).data().toString().toStdString());
        };
    };
    RunDialog(dialog, {[&](QWidget*, KvQueryFileDialog& shown) {
                           Boxes::answers = {IDYES};
                           KvSendMessage(&shown, KV_WM_COMMAND, KvQueryFileDialog::ID_DELETE);
                           const QModelIndex collection = Walked(shown, "odbc://KVFILEDLG:/DVTREE/");
                           afterDelete = ChildNames(shown.DataViewTree(), collection);
                           // Created behind the dialog's back: a refresh that reloaded this tree
                           // would bring BEHIND into the list.
                           Run("CREATE VIEW DVTREE/BEHIND AS SELECT A FROM DVTREE/T");
                           KvSendMessage(&shown, KV_WM_COMMAND, KvQueryFileDialog::ID_REFRESH);
                           afterRefresh = ChildNames(shown.DataViewTree(), Walked(shown, "odbc://KVFILEDLG:/DVTREE/"));
                       },
                       newCollection("BYSQL", KvNewFolderDialog::kCollectionBySql),
                       newCollection("BYLIB", KvNewFolderDialog::kLibrary),
                       [&](QWidget*, KvQueryFileDialog& shown) {
                           sources = ChildNames(shown.DataViewTree(), Walked(shown, "odbc://KVFILEDLG:/"));
                       }});
    Run("DROP VIEW DVTREE/BEHIND");
    EXPECT_EQ(Names{"V1"}, afterDelete);
    EXPECT_EQ(afterDelete, afterRefresh) << "refresh leaves the data views as they were";
    EXPECT_EQ((std::vector<std::string>{"BYSQL", "BYLIB"}), selected);
    // The source lists its collections by name, so BYLIB comes before BYSQL although it was made
    // second.
    EXPECT_EQ((Names{"BYLIB", "BYSQL", "DVTREE", "KESTROVA", "KVDEMO"}), sources);
    EXPECT_EQ(QStringList{"Do you want to delete 'GONE'?"}, Boxes::texts);
    // Asks the manager for the list instead of the tree, to show that the view has gone from the
    // host and not only from the display.
    KvlListItemArray views;
    KvlOdbcManager::Instance()->GetList("odbc://KVFILEDLG:/DVTREE/", true, views);
    bool gone = true;
    for (int i = 0; i < views.GetSize(); ++i)
        gone = gone && views[i]->GetString() != CString("GONE");
    EXPECT_TRUE(gone);
}

} // namespace
