// The query tree in a host window over kvanalysis: its loading, filters, the
// walk to a path (found, missing, unknown server, a server without login),
// the auto-complete list, kept column widths and cut column texts.
#include "BrowserApp.h"
#include "BrowserFixture.h"

#include "KvQueryTreeCtrl.h"
#include "KvlPvxListItems.h"
#include "KvlSharedLoginInfo.h"

#include <KvlWinApp.h>

#include <KvWindowMessage.h>

#include <QHeaderView>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <utility>

namespace {

using pvxtest::Browser;
using pvxtest::ProcessUntil;
using Names = std::vector<std::string>;

// Runs an act once, from the events the tree lets run while the first branch
// it opens waits for the server's answer.
class WhileFirstBranchLoads : public QObject {
public:
    explicit WhileFirstBranchLoads(std::function<void()> act) : fAct(std::move(act)) {}
    // Installed on the host window, it sees the message the tree sends there when it starts to
    // wait; any other event is passed on untouched.
    bool eventFilter(QObject*, QEvent* event) override
    {
        KvWindowMessage* message = KvWindowMessage::From(event);
        if (message == nullptr || message->Message() != KvlSECTreeCtrl::nBeginWaitMsg)
            return false;
        // The act is moved out of fAct, so later waits find nothing to run. The timer delays it
        // until the tree lets events run, instead of calling it from inside the message.
        if (fAct)
            QTimer::singleShot(0, this, [this, act = std::exchange(fAct, {})] {
                act();
                // Set after the act has returned, so Ran also tells that it went to its end.
                fRan = true;
            });
        // The message is answered here with 0 and goes no further, so the host itself does not see
        // it.
        message->SetResult(0);
        return true;
    }
    bool Ran() const { return fRan; }

private:
    std::function<void()> fAct;
    bool fRan = false;
};

class QueryTree : public Browser {
protected:
    void SetUp() override
    {
        pvxtest::BrowserApp();
        Browser::SetUp();
        // Written before the tree is made, so that the Reports folder holds the file by the time a
        // walk opens it.
        WriteFile("/Reports/query.dbq", "q");
        MakeTree();
    }
    void TearDown() override
    {
        // The tree goes while the servers of the base fixture are still there, since TearDown of
        // the base comes last.
        host.reset();
        std::filesystem::remove(Files() + "/Reports/query.dbq");
        Browser::TearDown();
    }
    void MakeTree()
    {
        // When called again, this assignment destroys the old host and with it the old tree; the
        // pointer in tree is stale until the next statements replace it.
        host = std::make_unique<QWidget>();
        host->setWindowTitle("Open");
        // Made without an owner; once the layout has it, the host is its parent and deletes it.
        tree = new KvQueryTreeCtrl;
        tree->setAccessibleName("Servers and folders");
        tree->Create(host.get());
        auto* layout = new QVBoxLayout(host.get());
        layout->addWidget(tree);
        host->resize(640, 360);
        host->show();
        // The root's text arrives through the event loop, so it is waited for. A failed ASSERT
        // returns from this method alone, not from the test that called it.
        ASSERT_TRUE(ProcessUntil([this] { return RootText() == "Kestrova Servers"; }));
    }
    std::string RootText() const
    {
        return tree->model()->index(0, 0).data().toString().toStdString();
    }
    Names Children(const QModelIndex& parent) const
    {
        Names names;
        for (int row = 0; row < tree->model()->rowCount(parent); ++row)
            names.push_back(tree->model()->index(row, 0, parent).data().toString().toStdString());
        return names;
    }
    // WalkTree reports the part of the path it could not find in rest, so a full find expects an
    // empty text. The item returned is the last one reached, which lets a test look at where a
    // failed walk stopped.
    QModelIndex Walk(const char* path, bool expectFound, const char* expectRest)
    {
        CString rest;
        QModelIndex item;
        EXPECT_EQ(expectFound, tree->WalkTree(path, rest, item)) << path;
        EXPECT_STREQ(expectRest, rest) << path;
        return item;
    }
    // Gives the first selected row's name, or an empty text when nothing is selected.
    std::string Selected() const
    {
        const QModelIndexList rows = tree->selectionModel()->selectedRows();
        return rows.isEmpty() ? "" : rows.first().data().toString().toStdString();
    }

    // Owns the tree through Qt's parent link, so a reset ends both and runs the tree's own
    // clean-up.
    std::unique_ptr<QWidget> host;
    KvQueryTreeCtrl* tree = nullptr;
};

TEST_F(QueryTree, FiltersChooseTheFilesShown)
{
    EXPECT_EQ((Names{"Main", "Quick"}), Children(tree->model()->index(0, 0)));
    EXPECT_EQ("Kestrova Server", tree->model()->index(0, 1, tree->model()->index(0, 0)).data().toString().toStdString());
    // Patterns are separated by semicolons and match whatever the case, so *.RPT finds sales.rpt.
    // A filter that matches no file, or an empty one, leaves the folder without rows.
    const struct {
        const char* filter;
        Names files;
    } cases[] = {
        {"*.dbq;*.rpt", {"query.dbq", "sales.rpt", "stock.rpt"}},
        {"*.*", {"q1.pdf", "query.dbq", "sales.rpt", "stock.rpt"}},
        {"*.RPT", {"sales.rpt", "stock.rpt"}},
        {"README", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        manager->RefreshAll();
        // Set before the walk, so that Reports is opened with the filter of this round in force.
        tree->SetFilter(c.filter, 1);
        const QModelIndex reports = Walk("pvx://Main:/Reports/", true, "");
        EXPECT_EQ("Reports", reports.data().toString().toStdString());
        EXPECT_EQ(c.files, Children(reports)) << c.filter;
    }
    // The tree keeps folders whatever the filter, folders first.
    EXPECT_EQ((Names{"Models", "Private", "Reports"}), Children(tree->model()->index(0, 0, tree->model()->index(0, 0))));
}

TEST_F(QueryTree, WalksFindWhatExistsAndStopAtWhatDoesNot)
{
    tree->SetFilter("*.*", 1);
    const QModelIndex file = Walk("pvx://Main:/Reports/sales.rpt", true, "");
    EXPECT_EQ("sales.rpt", file.data().toString().toStdString());
    EXPECT_EQ("sales.rpt", Selected());
    // Row 0 beside sales.rpt is q1.pdf, the first by name, and column 1 holds its type.
    EXPECT_EQ("PDF document", tree->model()->index(0, 1, file.parent()).data().toString().toStdString());

    // Nope is missing right under the server, so the rest begins with it and the walk ends on
    // Main. In the next walk Reports is found, so the file's name alone is left over.
    const QModelIndex server = Walk("pvx://Main:/Nope/b.dbq", false, "/Nope/b.dbq");
    EXPECT_EQ("Main", Selected()) << "the server stays selected";
    EXPECT_EQ("Main", server.data().toString().toStdString());
    Walk("pvx://Main:/Reports/none.dbq", false, "/none.dbq");
    EXPECT_EQ("Reports", Selected());

    // With no such server not even the first part is found, and the whole path comes back, scheme
    // included.
    Walk("pvx://Nowhere:/Reports/x.dbq", false, "pvx://Nowhere:/Reports/x.dbq");
    EXPECT_EQ("Reports", Selected()) << "the selection before the walk comes back";
}

TEST_F(QueryTree, AWalkToAServerAloneAsksForNoLogin)
{
    KvlPVXControlServer* quick = KvlPVXControlServerMgr::Instance()->ServerAt("Quick");
    // A usable login is at hand, so the server staying unconnected after the walk shows that it
    // was not even tried.
    ASSERT_TRUE(KvlSharedLoginInfo::Instance()->SetLoginInfo("Quick", pvapitest::kUser, pvapitest::kPassword));
    const QModelIndex server = Walk("pvx://Quick:/", true, "");
    EXPECT_EQ("Quick", Selected());
    EXPECT_FALSE(quick->IsConnected());
    EXPECT_TRUE(tree->model()->hasChildren(server)) << "still to be opened";

    {
        // Opened without a session or a cached login, the server asks and is cancelled.
        ASSERT_TRUE(KvlSharedLoginInfo::Instance()->RemoveLoginInfo("Quick"));
        // Lives until the end of the block, so it covers the login dialog that the expand below
        // brings up.
        pvxtest::CancelledDialogs cancelled;
        tree->expand(server);
        // A cancelled login leaves no rows, yet the server must still claim to have children;
        // otherwise its expander would vanish and the user could not try again.
        EXPECT_EQ(0, tree->model()->rowCount(server));
        EXPECT_TRUE(tree->model()->hasChildren(server)) << "it can be opened again";
        EXPECT_FALSE(tree->isExpanded(server));
        // Put back so that the walk below can log in without a dialog.
        ASSERT_TRUE(KvlSharedLoginInfo::Instance()->SetLoginInfo("Quick", pvapitest::kUser, pvapitest::kPassword));
    }
    Walk("pvx://Quick:/Models/", true, "");
    EXPECT_TRUE(quick->IsConnected()) << "a folder to find opens the server";
    EXPECT_EQ(0, quick->Logoff());
}

// A second walk (a path typed) or a reload (a type chosen) asked for while a
// walk waits for the server's answer: the second walk is refused and the
// reload put off, so that no row goes from under the first walk.
TEST_F(QueryTree, AWalkOrReloadAskedWhileAWalkWaitsForTheServerWaitsItsTurn)
{
    // Each act runs inside the first walk. The refused second walk must hand back its whole path
    // as the rest, and the files listed are what Reports must show once everything has settled.
    const struct {
        const char* name;
        std::function<void(KvQueryTreeCtrl*)> second;
        bool reloads;
        Names files;
    } cases[] = {
        {"a second walk",
         [](KvQueryTreeCtrl* t) {
             CString rest;
             QModelIndex item;
             EXPECT_FALSE(t->WalkTree("pvx://Main:/Models/", rest, item));
             EXPECT_STREQ("pvx://Main:/Models/", rest);
         },
         false, {"q1.pdf", "query.dbq", "sales.rpt", "stock.rpt"}},
        {"a filter that reloads the tree", [](KvQueryTreeCtrl* t) { t->SetFilter("*.rpt", 1); }, true,
         {"sales.rpt", "stock.rpt"}},
    };
    for (const auto& c : cases) {
        MakeTree();
        tree->SetFilter("*.*", 0);
        // Comes before the walk, so that the walk has branches to load and therefore a wait in
        // which the act can run.
        manager->RefreshAll();
        WhileFirstBranchLoads nested([&] { c.second(tree); });
        host->installEventFilter(&nested);
        // A persistent index turns invalid when its row is removed, which is how the reload is
        // noticed further down.
        const QPersistentModelIndex first = Walk("pvx://Main:/Reports/sales.rpt", true, "");
        host->removeEventFilter(&nested);
        // If the walk had not waited, the act would not have run and the checks below would pass
        // without testing anything.
        EXPECT_TRUE(nested.Ran()) << c.name;
        // The put-off reload comes once the walk ended, and walks back.
        if (c.reloads) {
            // Both conditions are needed: the old row still reads "sales.rpt" before the reload
            // starts, so the selection alone would end the wait too early.
            ASSERT_TRUE(ProcessUntil([&] { return !first.isValid() && Selected() == "sales.rpt"; })) << c.name;
        }
        EXPECT_EQ("sales.rpt", Selected()) << c.name;
        // Taken from the present selection and not from first, whose row is gone after a reload.
        const QModelIndex reports = tree->selectionModel()->selectedRows().first().parent();
        EXPECT_EQ(c.files, Children(reports)) << c.name;
        // The folders must stand there once, so that a reload that came between did not add them a
        // second time.
        EXPECT_EQ((Names{"Models", "Private", "Reports"}), Children(reports.parent())) << c.name;
    }
}

TEST_F(QueryTree, TheAutoListHoldsTheSelectedFolderFilesOfTheKind)
{
    tree->SetFilter("*.*", 1);
    Walk("pvx://Main:/Reports/", true, "");
    CString list;
    // Kind 2 gives the .rpt files and kind 1 the .dbq file, while q1.pdf is in neither list. Every
    // path is written in full and ended by a tab, the last one too, and the first argument makes
    // no difference.
    EXPECT_TRUE(tree->GetAutoList("ignored", list, 2, 0));
    EXPECT_STREQ("pvx://Main:/Reports/sales.rpt\tpvx://Main:/Reports/stock.rpt\t", list);
    list.Empty();
    EXPECT_TRUE(tree->GetAutoList("", list, 1, 0));
    EXPECT_STREQ("pvx://Main:/Reports/query.dbq\t", list);
    list.Empty();
    EXPECT_TRUE(tree->GetAutoList("", list, 2, 1));
    EXPECT_STREQ("", list) << "a collapsed folder's rows below are its neighbours";
}

TEST_F(QueryTree, ColumnWidthsAreKeptAndLongTextsCut)
{
    tree->header()->resizeSection(0, 310);
    tree->header()->resizeSection(1, 90);
    // The widths are stored when the tree is destroyed, so the host has to go before the profile
    // is read.
    host.reset();
    // The last column stretches to the control's width.
    EXPECT_EQ(0, pvxtest::BrowserApp()->GetProfileString("PreviousValues", "FileOpenPVXColumns").Find("310,90,"));
    MakeTree();
    EXPECT_EQ(310, tree->header()->sectionSize(0));
    EXPECT_EQ(90, tree->header()->sectionSize(1));

    // One letter of two bytes in UTF-8, used to see whether a cut falls inside it.
    const CString eacute = "\xC3\xA9";
    // 259 bytes are shown whole; 260 are cut to 256 and three dots, 259 again. With 255 letters
    // before it the two-byte letter would be split at 256, so it is dropped and 255 remain. With
    // 254 before it, it ends exactly at 256 and stays.
    const struct {
        CString text;
        CString shown;
    } cases[] = {
        {CString('a', 259), CString('a', 259)},
        {CString('a', 260), CString('a', 256) + "..."},
        {CString('a', 255) + eacute + "tail", CString('a', 255) + "..."},
        {CString('a', 254) + eacute + "tail", CString('a', 254) + eacute + "..."},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.shown, KvCutToBuffer(c.text, KvQueryTreeCtrl::kTextBuffer)) << c.text.GetLength();

    KvlIfsListItem root("Reports", "Main", "/", CString('7', 300), 1, "", 16968);
    // The tree is given the address of a local object, which must outlive it.
    tree->SetRootItem(&root);
    tree->LoadTree();
    EXPECT_EQ(std::string(256, '7') + "...", tree->model()->index(0, 2).data().toString().toStdString());
    // Ends the tree before root goes out of scope; the reset in TearDown would come too late for
    // that.
    host.reset();
}

} // namespace
