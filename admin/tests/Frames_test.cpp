// The main frame and its children: menus, toolbars and titles as children
// come and go, closing all, finding the editor of a data source, the hooks
// and their commands, the reports menu, help and the busy state.
#include "ConsoleTestApp.h"

#include <CAdmExplorerFrame.h>
#include <CTrbMainFrame.h>
#include <KvProfile.h>
#include <KvlDatasourceListItem.h>
#include <KvlShowCommonHelp.h>
#include <KvlWinApp.h>
#include <PelChildFrame.h>
#include <PelEntryPoints.h>
#include <PelProfile.h>
#include <PelTexts.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// An editor of one data source that may refuse to close.
class TestEditor : public PelChildFrame {
public:
  // The source is kept as a bare pointer and only compared, so a test may pass an item it owns
  // itself.
  TestEditor(PelMainFrame* main, KvlDatasourceListItem* source) : PelChildFrame(main), m_source(source) {}
  UINT GetResourceId() const override { return 3001; }
  UINT GetToolBarBitmapId() const override { return 3015; }
  // The request is counted before it is answered, so a refusal counts too. Answer 1 closes the
  // frame; any other value leaves it open and goes back to the caller.
  int SaveAndClose() override {
    ++m_asked;
    if (m_answer == 1) CloseFrame();
    return m_answer;
  }
  // Sources are matched by address, not by name: 1 for the very item this editor was opened with,
  // -1 for any other.
  int EditsDatasource(KvlDatasourceListItem* item) override { return item == m_source ? 1 : -1; }
  KvlDatasourceListItem* m_source;
  int m_answer = 1;
  int m_asked = 0;
};

// Starts the console with its data sources for each test and ends it afterwards. The tests reach
// the running program through m_main.
class Frames : public ::testing::Test {
protected:
  void SetUp() override {
    ConsoleApp();
    WriteDataSources(true);
    // The preference is stored before the start, so the start already runs with it.
    SetProfile(kPelPreferences, "AlwaysShowWizardPrompt", "No");
    ASSERT_TRUE(StartConsole());
    m_main = MainFrame();
    // Messages left over from the start are dropped, because tests compare the whole list of
    // messages with the ones they expect.
    TakeMessageBoxes();
    SetMessageBoxAnswer(IDOK);
  }
  void TearDown() override {
    // The hook table is shared through PelEntries(), so a recorder set by one test would still be
    // called in the next if it were not replaced by a fresh table.
    PelEntries() = PelEntryPoints{};
    SetMessageBoxAnswer(IDOK);
    // An editor still set to refuse would keep its frame open, as the test of the refused close
    // shows, so each one is told to agree before the console ends.
    for (PelChildFrame* child : m_main->ChildFrames())
      if (auto* editor = dynamic_cast<TestEditor*>(child)) editor->m_answer = 1;
    EndConsole();
  }
  QStringList MenuTitles() const {
    QStringList titles;
    for (QAction* action : m_main->menuBar()->actions()) titles << action->text();
    return titles;
  }
  // The toolbar is found by its object name, "128", the same number that LoadFrame gets further
  // down.
  QToolBar* MainToolBar() const { return m_main->findChild<QToolBar*>("128"); }
  TestEditor* OpenEditor(KvlDatasourceListItem* source) {
    auto* editor = new TestEditor(m_main, source);
    editor->Create("Editor", false);
    return editor;
  }

  // TearDown walks the children of this frame, so a test that closes it must point m_main at a
  // frame that is still open.
  CTrbMainFrame* m_main = nullptr;
  // Editors and frames refer to these items by address. As members of the fixture they are
  // destroyed only after TearDown has ended the console.
  KvlDatasourceListItem m_sourceA{"A", "", "", "", KvlDatasourceListItem::kOwn};
  KvlDatasourceListItem m_sourceB{"B", "", "", "", KvlDatasourceListItem::kOwn};
};

TEST_F(Frames, MenusToolbarsAndTitleFollowTheChildren) {
  // With the explorer open all six menus are there. Once the last child is closed, View, Reports
  // and Window go and the main toolbar appears in their stead.
  EXPECT_EQ((QStringList{"&File", "&View", "&Tools", "&Reports", "&Window", "&Help"}), MenuTitles());
  EXPECT_FALSE(MainToolBar()->isVisible());
  // A maximized child shows its title in the frame caption by itself.
  EXPECT_EQ("Kestrova Administrator - [Database Explorer]", m_main->windowTitle());
  // Out of the maximized state the child no longer adds its title in brackets. The activation
  // handler is called directly, so the title is compared after it has run.
  m_main->MdiArea()->activeSubWindow()->showNormal();
  m_main->ActiveChildFrame()->OnMDIActivate();
  EXPECT_EQ("Kestrova Administrator - Database Explorer", m_main->windowTitle());
  EXPECT_EQ(1, m_main->CloseAllChildFrames());
  EXPECT_EQ((QStringList{"&File", "&Tools", "&Help"}), MenuTitles());
  EXPECT_TRUE(MainToolBar()->isVisible());
  EXPECT_EQ("Kestrova Administrator", m_main->windowTitle());
}

// The main window shows the suite's mark, and messages name the program as its window does.
TEST_F(Frames, TheMainWindowHasTheSuitesIconAndMessagesItsTitle) {
  EXPECT_FALSE(m_main->windowIcon().isNull());
  // Only the sizes are compared. QIcon may return a pixmap smaller than asked for but does not
  // enlarge one, so this holds for a source picture that fits into 64 by 64.
  EXPECT_EQ(QImage(KV_SOURCE_ICON).size(), m_main->windowIcon().pixmap(64).size());
  EXPECT_EQ("Kestrova Administrator", QApplication::applicationName());
}

TEST_F(Frames, NextAndPreviousWindowNeedASecondChild) {
  // The explorer is the only child here, so there is no other window to go to and both commands
  // are off.
  EXPECT_FALSE(m_main->IsCommandEnabled(15839));
  EXPECT_FALSE(m_main->IsCommandEnabled(15841));
  // This command opens a second child and makes it the active one; with two children, going to the
  // next must lead back to the first.
  m_main->RouteCommand(15823);
  ASSERT_EQ(2, m_main->ChildFrames().size());
  PelChildFrame* second = m_main->ActiveChildFrame();
  EXPECT_TRUE(m_main->IsCommandEnabled(15839));
  m_main->RouteCommand(15839);
  EXPECT_NE(second, m_main->ActiveChildFrame());
  // An explorer prints the list it shows, when it shows one.
  auto* explorer = dynamic_cast<CAdmExplorerFrame*>(m_main->ActiveChildFrame());
  ASSERT_NE(nullptr, explorer);
  // The expected value is read from the view itself, so the check holds with and without rows in
  // the list.
  EXPECT_EQ(explorer->DetailView()->HasRealRows(), m_main->IsCommandEnabled(57607) != 0);
}

TEST_F(Frames, NewWindowOpensASecondMainFrameWithItsExplorer) {
  m_main->RouteCommand(15824);
  ASSERT_EQ(2u, ConsoleApp()->MainFrames().size());
  PelMainFrame* second = ConsoleApp()->MainFrames()[1];
  EXPECT_EQ(1, second->ChildFrames().size());
  // A closed frame must leave the application's list at once; the first main frame stays and
  // TearDown still works on it.
  second->close();
  EXPECT_EQ(1u, ConsoleApp()->MainFrames().size());
}

TEST_F(Frames, ClosingTheMainWindowMakesTheNextMainFrameTheMainWindow) {
  ASSERT_EQ(m_main, ConsoleApp()->m_pMainWnd);
  m_main->RouteCommand(15824);
  PelMainFrame* second = ConsoleApp()->MainFrames()[1];
  // After this call the old frame is not touched again: the checks go through the application
  // object and the second frame.
  m_main->close();
  EXPECT_EQ(second, ConsoleApp()->m_pMainWnd);
  EXPECT_EQ(std::vector<PelMainFrame*>{second}, ConsoleApp()->MainFrames());
  // TearDown uses m_main, which would otherwise still point at the closed frame.
  m_main = static_cast<CTrbMainFrame*>(second);
}

TEST_F(Frames, ModifiedMarkIsAddedOnceAndRemovedOnce) {
  TestEditor* editor = OpenEditor(&m_sourceA);
  // Each call is made twice: a second mark must not give "Editor * *", and a second removal must
  // not cut into "Editor".
  editor->SetModifiedTitle(1);
  editor->SetModifiedTitle(1);
  EXPECT_EQ("Editor *", editor->Title());
  editor->SetModifiedTitle(0);
  editor->SetModifiedTitle(0);
  EXPECT_EQ("Editor", editor->Title());
}

TEST_F(Frames, AnEditorThatRefusesKeepsEveryFrameOpenAndNothingWritten) {
  // The stored value differs from the name of the current source, "A", so a write during the
  // refused close would show.
  SetProfile(kPelPreviousValues, "LastDatasource", "before");
  m_main->m_pDatasourceItem = &m_sourceA;
  TestEditor* editor = OpenEditor(&m_sourceA);
  editor->m_answer = 0;
  EXPECT_FALSE(m_main->close());
  EXPECT_TRUE(m_main->isVisible());
  EXPECT_EQ(1, editor->m_asked);
  // The explorer and the editor: the refusal of one child has closed neither.
  EXPECT_EQ(2, m_main->ChildFrames().size());
  EXPECT_EQ("before", Profile(kPelPreviousValues, "LastDatasource"));
  // The item belongs to the fixture and not to the frame, so the frame's pointer to it is dropped
  // before the console ends.
  m_main->m_pDatasourceItem = nullptr;
}

// A result of 0 covers three cases: the source's own editor was found and is handed back, the user
// cancelled, or another editor stayed open. The result is 1 when the other editors are closed and
// none was found for the source.
TEST_F(Frames, FindEditorFrameAsksBeforeClosingTheEditorOfAnotherSource) {
  TestEditor* editorA = OpenEditor(&m_sourceA);
  TestEditor* found = nullptr;
  EXPECT_EQ(0, PelMainFrame::FindEditorFrame(&m_sourceA, m_main, found));
  EXPECT_EQ(editorA, found);
  EXPECT_TRUE(TakeMessageBoxes().empty());

  // Cancel ends the search at the question, so the editor is not even asked to save and close.
  SetMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(0, PelMainFrame::FindEditorFrame(&m_sourceB, m_main, found));
  EXPECT_EQ(std::vector<QString>{Text(kPelCloseOtherEditors)}, TakeMessageBoxes());
  EXPECT_EQ(0, editorA->m_asked);

  // The user agrees but the editor refuses, which gives a second message after the question, in
  // this order.
  SetMessageBoxAnswer(IDOK);
  editorA->m_answer = 0;
  EXPECT_EQ(0, PelMainFrame::FindEditorFrame(&m_sourceB, m_main, found));
  EXPECT_EQ((std::vector<QString>{Text(kPelCloseOtherEditors), Text(kPelOtherEditorsStayed)}), TakeMessageBoxes());

  // The message box still answers OK and the editor now agrees, so it closes and the way is free
  // for an editor of the second source.
  editorA->m_answer = 1;
  EXPECT_EQ(1, PelMainFrame::FindEditorFrame(&m_sourceB, m_main, found));
  EXPECT_EQ(1, m_main->ChildFrames().size());  // the explorer alone
}

// The hook is a free function without an object of its own, so what it receives is kept in this
// list at file scope.
std::vector<PelQuickSheetRequest> g_sheets;
// The request arrives by reference, so a copy is stored for the checks made after the command has
// returned.
int RecordSheet(PelMainFrame*, const PelQuickSheetRequest& request) {
  g_sheets.push_back(request);
  return 1;
}

TEST_F(Frames, QuickSheetCommandsReachTheirSheetWithPromptCheckAndPicture) {
  PelEntries().quickSheet = nullptr;
  EXPECT_FALSE(m_main->IsCommandEnabled(15826));  // no sheet: disabled
  PelEntries().quickSheet = &RecordSheet;
  // The alias sheets hand their objects to the alias editor: without it they stay disabled.
  EXPECT_FALSE(m_main->IsCommandEnabled(15833));
  // This hook only has to be present for the alias commands to be enabled. The recorder opens no
  // sheet, so nothing here depends on what the lambda returns.
  PelEntries().aliasEditor = [](PelMainFrame*, KvlDatasourceListItem*, const KvlListItemArray&,
                                const KvlListItemArray&) { return 1; };
  m_main->m_pDatasourceItem = &m_sourceA;
  // One row for each command with the request it must produce. Commands may share a sheet: 15827,
  // 15829 and 15833 all use sheet 1 and differ in purpose, check, caption or picture.
  const struct {
    UINT command;
    int sheet;
    UINT caption;
    const char* object;
    const char* purpose;
    int check;
    UINT picture;
  } cases[] = {
      {15826, 0, 0, "library", "security", 1, 0},   {15827, 1, 0, "table", "security", 1, 0},
      {15828, 2, 0, "column", "security", 1, 0},    {15829, 1, 0, "table", "view", 2, 3021},
      {15830, 3, 0, "application", "security", 0, 0}, {15832, 0, 131, "library", "aliases", 4, 0},
      {15833, 1, 132, "table", "aliases", 4, 0},    {15834, 2, 133, "column", "aliases", 4, 0},
  };
  for (const auto& c : cases) {
    // Emptied for each command, so a size of one proves that this command opened exactly one
    // sheet.
    g_sheets.clear();
    ASSERT_TRUE(m_main->IsCommandEnabled(c.command));
    m_main->RouteCommand(c.command);
    ASSERT_EQ(1u, g_sheets.size()) << c.command;
    const PelQuickSheetRequest& request = g_sheets[0];
    EXPECT_EQ(c.sheet, request.sheet) << c.command;
    EXPECT_EQ(c.caption, request.captionId) << c.command;
    // The object fills the first and third places of the prompt and the purpose the second: for
    // 15826 they are "library", "security", "library".
    EXPECT_EQ(Text(kPelQuickPrompt).arg(c.object, c.purpose, c.object).toStdString(),
              static_cast<const char*>(request.prompt));
    EXPECT_EQ(c.check, request.check) << c.command;
    EXPECT_EQ(c.picture, request.bitmapId) << c.command;
    EXPECT_EQ(&m_sourceA, request.item);
  }
  PelEntries().aliasEditor = nullptr;
  m_main->m_pDatasourceItem = nullptr;
}

struct ProfileCall {
  PelMainFrame* main;
  KvlDatasourceListItem* item;
  KvlListItem* object;
  KvlWaitCallBackData* wait;
};
std::vector<ProfileCall> g_profileCalls;
void RecordProfile(PelMainFrame* main, KvlDatasourceListItem* item, KvlListItem* object, KvlWaitCallBackData* wait) {
  g_profileCalls.push_back({main, item, object, wait});
}
// The hooks on several profiles record the first.
void RecordProfiles(PelMainFrame* main, KvlDatasourceListItem* item, const KvlListItemArray& objects,
                    KvlWaitCallBackData* wait) {
  // An empty array is recorded as a null object instead of being indexed.
  g_profileCalls.push_back({main, item, objects.GetSize() > 0 ? objects[0] : nullptr, wait});
}

TEST_F(Frames, ProfileHooksPassTheirArgumentsOn) {
  PelEntryPoints& entries = PelEntries();
  // One recorder serves several hooks, so calls are told apart only by their order in
  // g_profileCalls: index 0 is ChangeProfile and index 5 ManageGroupMembers.
  entries.changeProfile = entries.createGroupProfile = entries.createUserProfile = &RecordProfile;
  entries.copyProfile = &RecordProfile;
  entries.deleteProfiles = entries.manageGroupMembers = &RecordProfiles;
  KvlWaitCallBackData wait;
  g_profileCalls.clear();
  // Sources, objects and wait pointers vary from call to call, nulls included, so a swapped or
  // dropped argument shows up in the checks.
  m_main->ChangeProfile(&m_sourceA, &m_sourceB, &wait);
  m_main->CreateGroupProfile(&m_sourceA, nullptr, nullptr);
  m_main->CreateUserProfile(&m_sourceB, &m_sourceA, &wait);
  m_main->CopyProfile(&m_sourceA, &m_sourceB, nullptr);
  KvlListItemArray profilesA, profilesB;
  profilesA.Add(&m_sourceA);
  profilesB.Add(&m_sourceB);
  m_main->DeleteProfiles(&m_sourceA, profilesA, &wait);
  m_main->ManageGroupMembers(&m_sourceB, profilesB, &wait);
  ASSERT_EQ(6u, g_profileCalls.size());
  EXPECT_EQ(m_main, g_profileCalls[0].main);
  EXPECT_EQ(&m_sourceB, g_profileCalls[0].object);
  EXPECT_EQ(&wait, g_profileCalls[0].wait);
  EXPECT_EQ(nullptr, g_profileCalls[1].object);
  EXPECT_EQ(&m_sourceB, g_profileCalls[2].item);
  EXPECT_EQ(&m_sourceB, g_profileCalls[5].object);
}

TEST_F(Frames, ReportsCommandsNeedTheirFileAndTheRegisteredProgram) {
  const std::string folder = TestFolder() + "/Reports";
  std::filesystem::create_directories(folder);
  // One byte of content is enough, since the checks ask only whether a file is there.
  for (const char* file : {"KVSECLIB.DBQ", "KVSECLIB.RPT", "AUDTRPT1.RPT"}) std::ofstream(folder + "/" + file) << "x";
  SetProfile(kPelPreferences, "AdminQueryDir", folder.c_str());
  // The query program registers version 10, the report program no command.
  KvRegistry::SetString("Software/Classes/Talverin.Query/CurVer", "Default", "Talverin.Query.10");
  EXPECT_TRUE(m_main->IsCommandEnabled(15809));   // query file present
  EXPECT_FALSE(m_main->IsCommandEnabled(15808));  // query file missing
  EXPECT_FALSE(m_main->IsCommandEnabled(15804));  // report program not registered
  EXPECT_TRUE(m_main->IsCommandEnabled(30009));   // an audit report goes by the query program
  CString path;
  // The result is the folder from the preference joined with the file name by a slash.
  EXPECT_TRUE(m_main->FindReportFile("KVSECLIB.DBQ", path));
  EXPECT_EQ(folder + "/KVSECLIB.DBQ", static_cast<const char*>(path));
}

// A main frame that records the help it would show.
class HelpRecorder : public CTrbMainFrame {
public:
  // Replaces the real display, so no help viewer opens and the contexts can be compared in the
  // order they were asked for.
  void ShowHelp(DWORD context) override { m_contexts.push_back(context); }
  std::vector<DWORD> m_contexts;
};

TEST_F(Frames, HelpGoesToTheCommandsAndTheFramesContexts) {
  HelpRecorder frame;
  ASSERT_TRUE(frame.LoadFrame(128));
  frame.RouteCommand(15893);  // help on the reports
  // The next command asks for the help of the active child, so the explorer has to be open first.
  frame.OpenExplorer();
  frame.RouteCommand(57669);  // the explorer's own help
  // Commands count from 65536 and frames from 131072, so 15893 becomes 81429 and 3201 becomes
  // 134273. The two bases keep a command and a frame with the same number apart.
  EXPECT_EQ((std::vector<DWORD>{65536 + 15893, 131072 + 3201}), frame.m_contexts);
}

TEST_F(Frames, HelpWithoutItsFileSaysSo) {
  m_main->RouteCommand(15893);
  CString file, window;
  // The expected file name is worked out from the program's own path, so the test does not depend
  // on where the program was built.
  KvlCommonHelpFile(KvlGetModuleFileName(), file, window);
  EXPECT_EQ(std::vector<QString>{Text(0xF116).arg(QString::fromUtf8(static_cast<const char*>(file)))}, TakeMessageBoxes());
}

// Whether the toolbar shows the wait animation.
bool AnimationShown(PelChildFrame* frame) {
  auto* bar = frame->findChild<QToolBar*>("toolbar");
  // A widget added to a QToolBar is shown and hidden through its action, so the action is looked
  // up and asked rather than the widget.
  for (QAction* action : bar->actions())
    if (bar->widgetForAction(action) == frame->WaitAnimation()) return action->isVisible();
  return false;
}

TEST_F(Frames, TheWaitCallBackDrivesTheBusyState) {
  PelChildFrame* explorer = m_main->ActiveChildFrame();
  KvlWaitCallBackData* wait = explorer->GetWaitCallBackData();
  wait->StartWait();
  EXPECT_TRUE(explorer->IsBusy());
  EXPECT_FALSE(explorer->isEnabled());
  // A QProgressBar with minimum and maximum both 0 plays its busy animation; a maximum of 1 stops
  // it after the wait.
  EXPECT_EQ(0, explorer->WaitAnimation()->maximum());  // playing
  EXPECT_TRUE(AnimationShown(explorer));
  wait->SetComment("Reading libraries", 0);
  wait->SetStatus("12 rows", 0);
  // The comment goes to the first status pane and the status to the second, so neither overwrites
  // the other.
  EXPECT_EQ("Reading libraries", explorer->StatusPane(0)->text());
  EXPECT_EQ("12 rows", explorer->StatusPane(1)->text());
  wait->EndWait();
  EXPECT_FALSE(explorer->IsBusy());
  EXPECT_TRUE(explorer->isEnabled());
  EXPECT_EQ(1, explorer->WaitAnimation()->maximum());
  EXPECT_FALSE(AnimationShown(explorer)) << "idle, it is no empty box on the toolbar";
  EXPECT_EQ("", explorer->StatusPane(0)->text());
}

}  // namespace
