// The explorer on the demo data source: the data-source node connects when
// it is opened, its catalog nodes and their children show in the tree and
// the detail view with their columns, selections are tested, popup menus go
// by image, the OLAP commands follow the selection, and Delete acts once for
// the selection.
#include "ConsoleTestApp.h"

#include <CTrbExplorerFrame.h>
#include <CTrbMainFrame.h>
#include <KvlDatasourceListItem.h>
#include <KvlFavoriteListItem.h>
#include <KvlMessageDialog.h>
#include <KvlOwnerList.h>
#include <KvlStringListItem.h>
#include <PelEntryPoints.h>
#include <PelProfile.h>
#include <PelTexts.h>
#include <PelTreeSelect.h>

#include <KvlDataClassManager.h>
#include <KvlDatasource.h>

#include <QKeyEvent>
#include <QLabel>
#include <QPdfWriter>
#include <QProcess>
#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <memory>

namespace {

// Drives a running console through its tree, its detail list and its command routing, then checks
// what the widgets, the message boxes and the files hold afterwards. SetUp writes the data
// sources, starts the console and takes its active child frame as the explorer; TearDown ends the
// console again. Tests find nodes by their text with Source, Child and Children, which fetch a
// branch on demand, and Select opens a node and makes it current so that the detail list follows
// it. A derived fixture adds sources whose connection fails and collects the message lists that
// come up.
std::string ReadFile(const std::string& path) {
  // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
  // string, not an error.
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The favourites file of the demo source, wherever the settings folder put it.
std::string FavoritesFile() {
  // The whole path is searched, not just the file name, and the first match wins. With no match
  // the result is empty, which the caller must test before reading.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(TestFolder()))
    if (entry.path().string().find("FAV.TRB") != std::string::npos) return entry.path().string();
  return {};
}

// Gives each test a console of its own with the demo source in the tree.
class Explorer : public ::testing::Test {
protected:
  // The order matters: the sources and the two profile entries are written before StartConsole, so
  // that the console finds them as it comes up. An ASSERT that fails here keeps the test body from
  // running, so the bodies may use m_explorer without a null check.
  void SetUp() override {
    ConsoleApp();
    WriteSources();
    SetProfile(kPelPreferences, "AlwaysShowWizardPrompt", "No");
    // The first test relies on this entry's source being the selected node once the console is up.
    SetProfile(kPelPreviousValues, "LastDatasource", "Kestrova Demo Test");
    ASSERT_TRUE(StartConsole());
    // The cast gives null when the active child is some other kind of frame, or when there is
    // none.
    m_explorer = dynamic_cast<CTrbExplorerFrame*>(MainFrame()->ActiveChildFrame());
    ASSERT_NE(nullptr, m_explorer);
    // Takes away the boxes raised during the start, so that a test which expects none sees just
    // its own.
    TakeMessageBoxes();
  }
  // GoogleTest calls this even when SetUp stopped at a failed ASSERT, so EndConsole must also cope
  // with a console that did not start.
  void TearDown() override { EndConsole(); }
  // Called from SetUp and not from a constructor, so a derived fixture's override takes effect and
  // can add sources before the console starts.
  virtual void WriteSources() { WriteDataSources(true); }

  // Finds the first child whose text matches exactly, and gives an invalid index when there is
  // none. In a Qt model an invalid parent stands for the top level, so a miss passed on as the
  // next parent searches there instead of failing; check isValid where that matters.
  QModelIndex Child(const QModelIndex& parent, const QString& text) {
    auto* model = m_explorer->TreeView()->Model();
    // Branches are filled on demand. For a data source this fetch is also what opens its
    // connection, so looking up a child of Source() connects it as a side effect.
    if (model->canFetchMore(parent)) model->fetchMore(parent);
    for (int row = 0; row < model->rowCount(parent); ++row)
      if (model->index(row, 0, parent).data().toString() == text) return model->index(row, 0, parent);
    return {};
  }
  // Gives the texts in row order, after the same fetch as Child, so calling it on a data source
  // connects it as well.
  QStringList Children(const QModelIndex& parent) {
    auto* model = m_explorer->TreeView()->Model();
    if (model->canFetchMore(parent)) model->fetchMore(parent);
    QStringList texts;
    for (int row = 0; row < model->rowCount(parent); ++row) texts << model->index(row, 0, parent).data().toString();
    return texts;
  }
  // Selects a node, opened first (a node not opened shows the placeholder).
  void Select(const QModelIndex& index) {
    // Leaves the tree as the active view. A test that goes on to work on the detail list has to
    // call SetDetailViewActive(true) after Select, not before.
    m_explorer->SetDetailViewActive(false);
    m_explorer->TreeView()->ExpandNode(index);
    // ClearAndSelect makes the node both the current one and the whole selection, so nothing
    // selected earlier is left over.
    m_explorer->TreeView()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  }
  // Reads the columns the detail list has at this moment, in column order; call it after the
  // Select whose headings are wanted.
  QStringList Headings() {
    QStringList headings;
    auto* model = m_explorer->DetailList()->model();
    for (int column = 0; column < model->columnCount(); ++column) headings << model->headerData(column, Qt::Horizontal).toString();
    return headings;
  }
  // Looked up anew at each call, since a QModelIndex is not meant to be kept while the model
  // changes.
  QModelIndex Source() { return Child(m_explorer->TreeView()->RootIndex(), "Kestrova Demo Test"); }

  // Set by SetUp before the test body and not deleted by the fixture.
  CTrbExplorerFrame* m_explorer = nullptr;
};

TEST_F(Explorer, TheDataSourceConnectsAsTheAdministrationClientAndShowsItsNodes) {
  const QModelIndex source = Source();
  ASSERT_TRUE(source.isValid());
  // The source is already selected although the test has selected nothing, which sets up the next
  // check: selected, yet not connected.
  EXPECT_EQ(source, m_explorer->TreeView()->SelectedIndex());
  auto* item = dynamic_cast<KvlDatasourceListItem*>(m_explorer->TreeView()->GetListItem(source));
  ASSERT_NE(nullptr, item);
  EXPECT_FALSE(item->IsConnected()) << "selecting a source does not open it";
  EXPECT_EQ(item, MainFrame()->m_pDatasourceItem);
  // Children fetches the branch and thereby opens the connection. The check for an unconnected
  // item must therefore stay above this line and the one for a connected item below it.
  EXPECT_EQ((QStringList{"Favorites", "User-specified Library", "All Libraries", "Profiles", "Applications",
                         "Pivora OLAP", "Report Servers"}),
            Children(source));
  EXPECT_TRUE(item->IsConnected());
  // Find gives -1 when the text is absent, so any other result means that the client's entry is in
  // the connection name, between its semicolons.
  EXPECT_NE(-1, item->GetConnectionName().Find(";ORVEL_ADMIN;0.1;"));
  EXPECT_EQ(std::vector<QString>{}, TakeMessageBoxes());
}

TEST_F(Explorer, TheDetailViewShowsTheSelectedNodesChildrenUnderTheirHeadings) {
  const QModelIndex libraries = Child(Source(), "All Libraries");
  Select(libraries);
  EXPECT_EQ((QStringList{"Library Name", "Description", "System Name", "Privileges"}), Headings());
  auto* detail = m_explorer->DetailList();
  ASSERT_EQ(3, detail->GetItemCount());  // the row one level up, then the libraries
  // Row 0 is the view's own item for going one level up, so the libraries start at row 1 here and
  // in the tests below.
  EXPECT_EQ(m_explorer->DetailView()->BackupLevelItem(), detail->GetListItem(0));
  EXPECT_EQ("Sales", detail->model()->index(1, 0).data().toString());
  // Column 2 is the System Name heading checked above; the same row shows Sales in column 0.
  EXPECT_EQ("SALESLIB", detail->model()->index(1, 2).data().toString());
  Select(Child(Source(), "Pivora OLAP"));
  EXPECT_EQ((QStringList{"Name"}), Headings());  // a node without headings shows one column
  // The index taken before the second selection still leads to its branch, whose nodes have not
  // changed.
  EXPECT_EQ((QStringList{"Sales", "STOCK"}), Children(libraries));
}

TEST_F(Explorer, SelectionTestsGoByViewCountImageAndClass) {
  Select(Child(Source(), "All Libraries"));
  auto* detail = m_explorer->DetailList();
  // Select has just made the tree active. IsSelectionValid looks at the active view, so without
  // this line the cases would test the tree's node instead of the rows.
  m_explorer->SetDetailViewActive(true);
  detail->selectionModel()->clearSelection();
  EXPECT_FALSE(m_explorer->IsSelectionValid(FALSE, nullptr, {}, FALSE));  // nothing selected
  // Rows 1 and 2 are the two libraries. The second call adds to the selection instead of replacing
  // it, which the case with single set depends on.
  KvlListSelectItem(*detail, 1);
  KvlListSelectItem(*detail, 2);
  const UINT libraryImage = detail->GetListItem(1)->GetResource();
  // One call and its result: whether exactly one item is wanted, the class the items must have,
  // and the images they may have. A null class and an empty image list ask for nothing.
  const struct {
    BOOL single;
    const CRuntimeClass* runtimeClass;
    std::vector<UINT> images;
    BOOL expected;
  } cases[] = {{FALSE, nullptr, {}, TRUE},
               {TRUE, nullptr, {}, FALSE},
               {FALSE, RUNTIME_CLASS(KvlOwnerListItem), {}, TRUE},
               {FALSE, RUNTIME_CLASS(KvlDatasourceListItem), {}, FALSE},
               {FALSE, nullptr, {libraryImage, detail->GetListItem(2)->GetResource()}, TRUE},
               {FALSE, nullptr, {16950}, FALSE}};
  // With two libraries selected, the first case sets no condition and holds, while single fails on
  // the count of two. Both rows are KvlOwnerListItem and not KvlDatasourceListItem. Each row's
  // image is in the fifth case's list, and neither is 16950.
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, m_explorer->IsSelectionValid(c.single, c.runtimeClass, c.images, FALSE))
        << c.single << " " << c.images.size();
  // Back to the tree, where Select left one node. The rows are still selected in the detail list
  // but no longer count, so the single test now holds.
  m_explorer->SetDetailViewActive(false);
  EXPECT_TRUE(m_explorer->IsSelectionValid(TRUE, nullptr, {}, FALSE));  // the tree's one node
  EXPECT_FALSE(m_explorer->IsSelectionValid(TRUE, RUNTIME_CLASS(KvlOwnerListItem), {}, FALSE));
}

TEST_F(Explorer, TreeSelectionsMoveToADataSourcesNodeOrANamedChild) {
  auto* tree = m_explorer->TreeView();
  const QModelIndex libraries = Child(Source(), "All Libraries");
  const QModelIndex sales = Child(libraries, "Sales");
  const QModelIndex stock = Child(libraries, "STOCK");
  // Starts two levels below the source, so the call that follows has to find the source above the
  // selected node before it can go to one of its children.
  Select(sales);
  // The target is named by its image, read from the node itself so that the test needs no number
  // of its own.
  PelTreeSelectDatasource(*tree, tree->GetListItem(Child(Source(), "Profiles"))->GetResource());
  EXPECT_EQ("Profiles", tree->SelectedIndex().data().toString());
  Select(sales);
  // The first image picks the parent, All Libraries, and the item picks the child under it. The
  // selection moves from Sales to its sibling STOCK.
  PelTreeSelectChildOfKind(*tree, tree->GetListItem(libraries)->GetResource(), tree->GetListItem(stock));
  EXPECT_EQ(stock, tree->SelectedIndex());
  Select(tree->RootIndex());  // no data source above: the first root's children
  PelTreeSelectDatasource(*tree, tree->GetListItem(Source())->GetResource());
  EXPECT_EQ(Source(), tree->SelectedIndex());
}

TEST_F(Explorer, ListSelectionsTakeItemsInRowOrderAndStopAtOneNotListed) {
  Select(Child(Source(), "All Libraries"));
  auto* detail = m_explorer->DetailList();
  // CObArray keeps bare pointers and does not delete them, so the list's items and the local
  // stranger stay with their owners.
  CObArray both, missingFirst;
  both.Add(detail->GetListItem(0));
  both.Add(detail->GetListItem(1));
  // An item that was never put into the list; it stands first in its array so that the search
  // fails before the listed item is reached.
  KvlStringListItem stranger("ELSEWHERE");
  missingFirst.Add(&stranger);
  missingFirst.Add(detail->GetListItem(1));
  PelListSelectItems(*detail, both);
  EXPECT_EQ(2, detail->selectionModel()->selectedRows().size());
  PelListSelectItems(*detail, missingFirst);
  // Row 1 is in the array too but comes after the stranger, so it is not reached. The two rows
  // selected by the call before are gone as well, which leaves 0.
  EXPECT_EQ(0, detail->selectionModel()->selectedRows().size());
}

TEST_F(Explorer, PopupMenusGoByTheKindOfItem) {
  // Maps an item's image to the id of its popup menu. Several images may share a menu, as 16950
  // and 16951 share 163.
  const std::map<UINT, UINT> expected{{16946, 160}, {16948, 162}, {16950, 163}, {16951, 163}, {16902, 3002},
                                      {16905, 3002}, {16908, 3012}, {16956, 3013}, {16935, 3011}, {16911, 3009},
                                      {16939, 3009}, {16941, 3017}, {76, 3032},    {74, 3033},    {72, 3027},
                                      {75, 3015},    {16988, 3015}, {16960, 3016}, {16909, 3014}, {16932, 3005}};
  for (const auto& [kind, menu] : expected) {
    // The tree and the detail list each have a map of their own, so a new kind of item has to be
    // entered in both.
    EXPECT_EQ(menu, m_explorer->TreeView()->PopupMenus().at(kind)) << kind;
    EXPECT_EQ(menu, m_explorer->DetailList()->PopupMenus().at(kind)) << kind;
  }
}

TEST_F(Explorer, DeleteOnALibraryDoesNothingAndIsConsumed) {
  const QModelIndex library = Child(Child(Source(), "All Libraries"), "Sales");
  Select(library);
  // The key is handed straight to the frame's event filter. A true result means that the filter
  // has dealt with it and the tree does not get it.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  EXPECT_TRUE(m_explorer->eventFilter(m_explorer->TreeView(), &press));
  // The children are read again after the key: both libraries are still there, and the next check
  // shows that no message came up either.
  EXPECT_EQ((QStringList{"Sales", "STOCK"}), Children(Child(Source(), "All Libraries")));
  EXPECT_EQ(std::vector<QString>{}, TakeMessageBoxes());
}

TEST_F(Explorer, DeleteOnFavouritesRemovesThemFromTheFavouritesFile) {
  const QModelIndex libraries = Child(Source(), "All Libraries");
  // The two libraries serve as the favourites; their texts are what the file is searched for
  // below.
  const QStringList tables = Children(libraries);
  ASSERT_EQ(2, tables.size());
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(KvlDataClassManager::GetObjectA()->AddFavorite(
        m_explorer->TreeView()->GetListItem(Child(libraries, tables[i])), 1));
  // AddFavorite is followed by an explicit save, so that the file exists and can be found before
  // anything is deleted.
  KvlDatasource datasource;
  dynamic_cast<KvlDatasourceListItem*>(m_explorer->TreeView()->GetListItem(Source()))->GetDatasource(datasource);
  KvlDataClassManager::GetObjectA()->SaveFavorites(datasource);
  const std::string file = FavoritesFile();
  ASSERT_FALSE(file.empty());
  // Shows that the name can be found in the file at all; without this the search for its absence
  // after the deletion would prove nothing.
  ASSERT_NE(std::string::npos, ReadFile(file).find(tables[0].toStdString()));
  Select(Child(Source(), "Favorites"));
  auto* detail = m_explorer->DetailList();
  // The row one level up and the two favourites, so rows 1 and 2 are the ones to delete.
  ASSERT_EQ(3, detail->GetItemCount());
  KvlListSelectItem(*detail, 1);
  KvlListSelectItem(*detail, 2);
  // The filter is to act on the rows of the detail list, and Select has left the tree active.
  m_explorer->SetDetailViewActive(true);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  EXPECT_TRUE(m_explorer->eventFilter(detail, &press));
  // Nothing in the test saves after the key, so the names can be gone from the file only if Delete
  // itself has written it.
  const std::string after = ReadFile(file);
  EXPECT_EQ(std::string::npos, after.find(tables[0].toStdString()));
  EXPECT_EQ(std::string::npos, after.find(tables[1].toStdString()));
  EXPECT_EQ(1, detail->GetItemCount()) << "only the row one level up stays";
}

// The OLAP deletion records how many items it was given and whether the
// frame was busy; the other actions only have to exist.
struct OlapCall {
  // The number of items in the array the action received.
  int items = 0;
  // The frame's state during the call; it has to be taken there because the frame is no longer
  // busy once the command has returned.
  bool busy = false;
};
// A global, because the entry points are plain function pointers and cannot capture anything. The
// test clears it before it routes the command.
std::vector<OlapCall> g_olapCalls;
// Must be set before the deletion command is routed, since RecordOlapDeletion uses it without a
// null check. It is of use only while that test's console is running.
CTrbExplorerFrame* g_olapFrame = nullptr;

// The selection arrives as an untyped pointer, so the cast has to name the very type the frame
// passes. Nothing is kept of the array but its size.
void RecordOlapDeletion(PelMainFrame*, void* selection, KvlWaitCallBackData*) {
  const auto* items = static_cast<KvlListItemArray*>(selection);
  g_olapCalls.push_back({static_cast<int>(items->GetSize()), g_olapFrame->IsBusy()});
}

// A command whose entry is null stays disabled, so the tests of the states need some function in
// each place.
void IgnoreOlapAction(PelMainFrame*, void*, KvlWaitCallBackData*) {}

TEST_F(Explorer, OlapCommandsFollowTheSelectedImagesAndRunInTheBusyFrame) {
  // The order fixes the meaning of the state strings below: the first digit belongs to 15870, the
  // last to 15878.
  constexpr UINT kCommands[] = {15870, 15871, 15873, 15874, 15878};
  // Owns the items, while the list gets bare pointers to them. The list is therefore emptied at
  // the end of the test, before this vector goes.
  std::vector<std::unique_ptr<KvlStringListItem>> items;
  // Rows 0 and 1 get image 16950, row 2 gets 16951 and row 3 gets 16948; the calls below refer to
  // these row numbers.
  for (UINT image : {16950u, 16950u, 16951u, 16948u}) {
    items.push_back(std::make_unique<KvlStringListItem>("DB"));
    items.back()->SetResource(image);
  }
  auto* detail = m_explorer->DetailList();
  // The list is filled by hand from here on, so the rows do not depend on what the demo source
  // holds and there is no row for going one level up.
  detail->Model()->Clear();
  for (auto& item : items) KvlListInsertItem(*detail, item.get(), -1, FALSE);
  m_explorer->SetDetailViewActive(true);
  // Selects exactly the given rows and gives one digit for each command, 1 for enabled. The rows
  // stay selected afterwards, which the routed command below makes use of.
  const auto enabled = [&](std::initializer_list<int> rows) {
    detail->selectionModel()->clearSelection();
    for (int row : rows) detail->selectionModel()->select(detail->Model()->index(row, 0), QItemSelectionModel::Select);
    QString states;
    for (UINT id : kCommands) states += MainFrame()->IsCommandEnabled(id) ? '1' : '0';
    return states;
  };
  // Starts with every entry empty, so that the first check sees the commands without any action
  // behind them.
  PelEntries() = PelEntryPoints{};
  EXPECT_EQ("00000", enabled({2}));  // no OLAP actions
  // Goes over pointers to members, so one assignment fills the four entries whose calls are of no
  // interest.
  for (auto action : {&PelEntryPoints::olapAddDatabases, &PelEntryPoints::olapEditDatabase,
                      &PelEntryPoints::olapDatabaseFormats, &PelEntryPoints::olapUserAccess})
    PelEntries().*action = &IgnoreOlapAction;
  PelEntries().olapDeleteDatabases = &RecordOlapDeletion;
  // 15870 15871 15873 15874 15878
  EXPECT_EQ("00100", enabled({0, 1}));
  // One row of image 16951 enables 15871 and 15874, but not the deletion 15873.
  EXPECT_EQ("01010", enabled({2}));
  // One row of image 16950 enables 15871, 15873 and 15874. Two such rows, checked above, leave
  // just 15873, the one that takes several items.
  EXPECT_EQ("01110", enabled({0}));
  // Image 16948 enables 15870 and 15878, which none of the other rows do.
  EXPECT_EQ("10001", enabled({3}));
  // Row 0 alone and row 2 alone both enable 15871 and 15874, yet together they enable nothing,
  // because their images differ.
  EXPECT_EQ("00000", enabled({0, 2}));

  g_olapFrame = m_explorer;
  g_olapCalls.clear();
  // Called for the selection it leaves behind; the string it gives is not needed.
  enabled({0, 1});
  MainFrame()->RouteCommand(15873);
  ASSERT_EQ(1u, g_olapCalls.size());
  EXPECT_EQ(2, g_olapCalls[0].items);
  EXPECT_TRUE(g_olapCalls[0].busy);
  // Busy while the action ran and free again afterwards, so the frame has to undo the state once
  // the command is over.
  EXPECT_FALSE(m_explorer->IsBusy());
  // Empties the list while the items still exist, and takes the test's functions out of the shared
  // entry points so that no later test meets them.
  detail->Model()->Clear();
  PelEntries() = PelEntryPoints{};
}

}  // namespace

// The detail list printed to PDF, read back: the frame's title and the
// caption head the page; printing the selection prints only those rows.
TEST_F(Explorer, TheDetailListPrintsUnderTheFrameTitleAndCaption) {
  const QModelIndex libraries = Child(Source(), "All Libraries");
  Select(libraries);
  EXPECT_TRUE(MainFrame()->IsCommandEnabled(57607));
  EXPECT_TRUE(MainFrame()->IsCommandEnabled(57609));
  // Prints to a PDF and gives back its text. The flag is passed on to PrintTo: true prints the
  // selected rows, false the whole list.
  const auto printed = [&](bool selection) {
    const QString file = QString::fromStdString(TestFolder() + "/explorer.pdf");
    {
      // The block around the writer ends before pdftotext starts, because the PDF is complete only
      // when the writer has been destroyed.
      QPdfWriter writer(file);
      writer.setResolution(96);
      EXPECT_TRUE(m_explorer->DetailView()->PrintTo(writer, selection));
    }
    QProcess text;
    // The final dash sends the text to standard output, and -layout keeps the columns side by side
    // as on the page.
    text.start("pdftotext", {"-layout", file, "-"});
    EXPECT_TRUE(text.waitForFinished(30000));
    return QString::fromUtf8(text.readAllStandardOutput());
  };
  const QString all = printed(false);
  const QString title = m_explorer->Title() + " - " + m_explorer->DetailView()->Caption()->text();
  EXPECT_TRUE(title.contains("Kestrova Demo Test"));
  // Both sides are simplified, since the extracted text may have other runs of blanks or a line
  // break within the title.
  EXPECT_TRUE(all.simplified().contains(title.simplified())) << title.toStdString() << "\n" << all.toStdString();
  EXPECT_TRUE(all.contains("Sales") && all.contains("STOCK")) << all.toStdString();
  auto* detail = m_explorer->DetailList();
  detail->selectionModel()->clearSelection();
  // Row 2 is printed and row 1 is not. Both are libraries, so the second check fails if the
  // selection is ignored.
  KvlListSelectItem(*detail, 2);
  const QString selected = printed(true);
  EXPECT_TRUE(selected.contains(QString(detail->GetListItem(2)->GetString()))) << selected.toStdString();
  EXPECT_FALSE(selected.contains(QString(detail->GetListItem(1)->GetString()))) << selected.toStdString();
  // A node not opened shows the placeholder: nothing to print.
  Select(Source());
  // The tree's own Select makes the node current without opening it, unlike the fixture's Select.
  m_explorer->TreeView()->Select(Child(Source(), "Profiles"));
  EXPECT_FALSE(MainFrame()->IsCommandEnabled(57607));
}

// A data source of a driver without a setup: the installer's own message.
TEST_F(Explorer, ConfiguringASourceWhoseDriverHasNoSetupShowsTheInstallersMessage) {
  m_explorer->TreeView()->Select(Source());
  ASSERT_TRUE(MainFrame()->IsCommandEnabled(15848));
  // Takes away any earlier boxes, so that the count of one below belongs to the command alone.
  TakeMessageBoxes();
  MainFrame()->RouteCommand(15848);
  const std::vector<QString> boxes = TakeMessageBoxes();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_FALSE(boxes[0].isEmpty());
  // The command goes with the source node itself; on a node below it, it is disabled.
  Select(Child(Source(), "Profiles"));
  EXPECT_FALSE(MainFrame()->IsCommandEnabled(15848));
}

// Profiles changed elsewhere: the folder is read again, the open group stays
// open and the selected profile is selected again.
TEST_F(Explorer, RefreshedProfilesKeepTheOpenGroupAndTheSelectedProfile) {
  const QModelIndex profiles = Child(Source(), "Profiles");
  Select(profiles);
  const QModelIndex sales = Child(profiles, "SALES");
  ASSERT_TRUE(sales.isValid()) << Children(profiles).join(" ").toStdString();
  // Opens the group, which gives the second of the two levels that must still be open after the
  // folder is read again.
  Select(sales);
  const QModelIndex bob = Child(sales, "BOB");
  ASSERT_TRUE(bob.isValid()) << Children(sales).join(" ").toStdString();
  m_explorer->TreeView()->Select(bob);
  KvlListItem* before = m_explorer->TreeView()->GetListItem(bob);
  auto* source = dynamic_cast<KvlDatasourceListItem*>(m_explorer->TreeView()->GetListItem(Source()));
  // The source's item travels as the message parameter and tells the frames whose profiles have
  // changed.
  ConsoleApp()->NotifyMainFrames(reinterpret_cast<LPARAM>(source));
  auto* tree = m_explorer->TreeView();
  // The index is asked for again, since the one taken before need not outlive a folder that is
  // read anew.
  const QModelIndex selected = tree->SelectedIndex();
  EXPECT_EQ("BOB", selected.data().toString());
  EXPECT_EQ("SALES", selected.parent().data().toString());
  EXPECT_TRUE(tree->isExpanded(Child(Source(), "Profiles")));
  EXPECT_TRUE(tree->isExpanded(selected.parent()));
  EXPECT_NE(nullptr, before);
  // A source not in the tree changes nothing.
  KvlDatasourceListItem stranger("Elsewhere", "", "", "", KvlDatasourceListItem::kOwn);
  // Called on the frame directly with an item the tree does not hold; the selection has to stay on
  // BOB.
  m_explorer->RefreshProfiles(&stranger);
  EXPECT_EQ("BOB", tree->SelectedIndex().data().toString());
}

// A source whose connection was refused is tried again when it is opened
// again, and every refusal shows the driver's messages.
class ExplorerRefusedSource : public Explorer {
protected:
  void WriteSources() override {
    // Must come before the two entries are appended. The stream that appends them is a temporary,
    // so the file is closed and complete before the console starts.
    WriteDataSources(true);
    // A source on a database in a folder that is not there yet, and one whose
    // name is longer than the 32 characters of the ODBC minimum.
    std::ofstream(TestFolder() + "/odbc.ini", std::ios::app)
        << "[" << kLater.toStdString() << "]\nDriver=SQLite3\nDatabase=" << Folder() << "/demo.db\n"
        << "[" << kLong.toStdString() << "]\nDriver=SQLite3\nDatabase=" << TestFolder() << "/demo.db\n";
    // Removes what an earlier run may have left. SQLite creates a missing database file but not a
    // missing folder, so without the folder the connection is refused.
    std::filesystem::remove_all(Folder());
  }
  // The console ends first, so that no connection is still using the copied database when its
  // folder is removed. The sources are then written again without the two entries added here.
  void TearDown() override {
    Explorer::TearDown();
    std::filesystem::remove_all(Folder());
    WriteDataSources(true);
  }
  static std::string Folder() { return TestFolder() + "/later"; }
  // The messages of each message list shown while act runs, each list closed with Escape.
  std::vector<QStringList> MessagesShownBy(const std::function<void()>& act) {
    std::vector<QStringList> shown;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&shown] {
      for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* messages = dynamic_cast<KvlMessageDialog*>(window);
        // A dialog that was closed but still exists is hidden; skipping it keeps one list from
        // being recorded twice.
        if (messages == nullptr || !messages->isVisible()) continue;
        QStringList texts;
        for (int row = 0; row < messages->List()->count(); ++row) texts << messages->List()->item(row)->text();
        // The detail text goes last, after the rows, so a search of the joined texts covers both.
        texts << messages->Detail()->toPlainText();
        shown.push_back(texts);
        QTest::keyClick(messages, Qt::Key_Escape);
      }
    });
    poll.start(10);
    act();
    QApplication::processEvents();  // what the refusal left queued (closing the branch) is done
    return shown;
  }
  // The row is scrolled into view first, because visualRect gives viewport coordinates and a row
  // outside the view cannot be clicked. The click goes to the viewport, which is the widget that
  // takes an item view's mouse events.
  void ClickOn(const QModelIndex& index) {
    auto* tree = m_explorer->TreeView();
    tree->scrollTo(index);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
  }
  // Names both the section written by WriteSources and the node the test looks for, so the two
  // cannot drift apart.
  const QString kLater = "Kestrova Demo Later";
  const QString kLong = "Kestrova Demo Source Of Forty Characters";
};

TEST_F(ExplorerRefusedSource, ARefusedSourceShowsTheDriversMessageAndConnectsWhenOpenedAgain) {
  auto* tree = m_explorer->TreeView();
  const QModelIndex source = Child(tree->RootIndex(), kLater);
  ASSERT_TRUE(source.isValid());
  auto* item = dynamic_cast<KvlDatasourceListItem*>(tree->GetListItem(source));
  ASSERT_NE(nullptr, item);

  // Selected with a click and opened with Enter: refused, with the driver's words.
  const auto refused = MessagesShownBy([&] {
    // The click selects and Enter opens; the check between them shows that it is Enter which
    // causes the refusal.
    ClickOn(source);
    EXPECT_FALSE(item->IsConnected()) << "selecting a source does not open it";
    QTest::keyClick(tree, Qt::Key_Return);
  });
  ASSERT_EQ(1u, refused.size());
  EXPECT_TRUE(refused[0].join(" ").contains("connect failed")) << refused[0].join(" | ").toStdString();
  EXPECT_FALSE(item->IsConnected());
  EXPECT_TRUE(tree->Model()->hasChildren(source)) << "the source keeps its expand arrow";
  // A refused source must stay fetchable. If the model took it for an empty branch, the openings
  // below would not ask for the connection again.
  EXPECT_TRUE(tree->Model()->canFetchMore(source));

  // Each later opening asks again: Enter on the selected source, still refused...
  const auto again = MessagesShownBy([&] { QTest::keyClick(tree, Qt::Key_Return); });
  EXPECT_EQ(1u, again.size());
  EXPECT_FALSE(item->IsConnected());

  // ...and once the database can be reached, a double click connects and shows the nodes.
  std::filesystem::create_directories(Folder());
  // Puts the demo database at the path the source's entry names; the console keeps running and the
  // entry itself is not changed.
  std::filesystem::copy_file(TestFolder() + "/demo.db", Folder() + "/demo.db");
  const auto connected = MessagesShownBy([&] {
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(source).center());
  });
  EXPECT_TRUE(connected.empty()) << (connected.empty() ? "" : connected[0].join(" | ").toStdString());
  EXPECT_TRUE(item->IsConnected());
  EXPECT_TRUE(Children(tree->Model()->index(source.row(), 0, source.parent())).contains("All Libraries"));
  EXPECT_EQ(std::vector<QString>{}, TakeMessageBoxes());
}

// A name longer than the ODBC minimum is listed whole; opening it is refused
// in the suite's words, which name the limit.
TEST_F(ExplorerRefusedSource, ALongNameIsListedWholeAndItsRefusalSaysWhy) {
  // Guards the test's own premise: 40 characters are over the limit of 32, so an edited name
  // cannot quietly make the test pointless.
  ASSERT_EQ(40, kLong.size());
  const QModelIndex source = Child(m_explorer->TreeView()->RootIndex(), kLong);
  ASSERT_TRUE(source.isValid()) << Children(m_explorer->TreeView()->RootIndex()).join(" | ").toStdString();
  const auto shown = MessagesShownBy([&] {
    ClickOn(source);
    QTest::keyClick(m_explorer->TreeView(), Qt::Key_Return);
  });
  ASSERT_EQ(1u, shown.size());
  CString why;
  // Builds the expected text from the suite's own message, with the name and the limit filled in,
  // so the test does not depend on its wording.
  why.Format(0xF117, kLong.toUtf8().constData(), 32);
  EXPECT_TRUE(shown[0].join("\n").contains(QString::fromUtf8(static_cast<const char*>(why))))
      << shown[0].join(" | ").toStdString();
  // The driver manager's own complaint must not reach the user in place of the suite's
  // explanation.
  EXPECT_FALSE(shown[0].join("\n").contains("DRIVER keyword syntax error"));
}
