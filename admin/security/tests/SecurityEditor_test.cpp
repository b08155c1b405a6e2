// The security editor on the demo source inside the console: opening and
// finding frames by their objects, level commands, delete and undo, saving
// with its messages, closing with changes, and the details and add dialogs.
#include "DemoConsoleFixture.h"
#include "SheetTestHelpers.h"

#include <CAdmSecDialogs.h>
#include <CAdmSecEditFrame.h>
#include <CAdmSecExportDlg.h>

#include <CTrbMainFrame.h>
#include <KvlDatasource.h>
#include <KvlApplicationList.h>
#include <KvlDataClassListItem.h>
#include <KvlDatasourceManager.h>
#include <KvlFavoriteListItem.h>
#include <KvlListCtrl.h>
#include <KvResourceModule.h>
#include <KvlListItemArray.h>
#include <KvlSubFileResults.h>
#include <PelEntryPoints.h>
#include <PelListUtils.h>
#include <PelProfile.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRadioButton>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Runs the real editor frames inside a console connected to the demo source. Tests make objects on
// m_connection, open them through Open and then read the lists and message boxes as a user would
// see them.
class SecurityEditor : public DemoConsoleTest {
protected:
  // Each start-up step is wrapped so that a fatal failure inside it ends the set-up there, rather
  // than going on without a console or a connection.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartDemoConsole({{"AlwaysShowAddPrompt", "No"}}));
    ASSERT_NO_FATAL_FAILURE(ConnectDemo("ADMSEC_tests"));
    AnswerMessages(IDOK);
  }
  // Unlike a bare list item, this one carries the connection, because OpenEditor is given the
  // items and no separate source. The fixture keeps ownership and the caller gets a borrowed
  // pointer.
  KvlListItem* Library(const char* system) {
    m_objects.push_back(std::make_unique<KvlFavoriteCollectionListItem>(
        KvlFavoriteCollectionListItem::GenerateValueText(system, system, ""), "", m_connection));
    return m_objects.back().get();
  }
  // OpenEditor returns 1 when it makes a new frame and 0 when it does not. With 0 the frame is
  // either the open one it activated, or null if the user cancelled, so tests that expect 0 check
  // the pointer too.
  CAdmSecEditFrame* Open(std::initializer_list<KvlListItem*> objects, int expected = 1) {
    KvlListItemArray items;
    for (KvlListItem* object : objects) items.Add(object);
    CAdmSecEditFrame* frame = nullptr;
    EXPECT_EQ(expected, CAdmSecEditFrame::OpenEditor(items, m_main, frame, true, true));
    return frame;
  }
  // Counts the security editors among the main frame's children, which shows closing without
  // touching a pointer to a frame that may be gone.
  int Frames() const {
    int count = 0;
    for (PelChildFrame* child : m_main->ChildFrames()) count += dynamic_cast<CAdmSecEditFrame*>(child) != nullptr;
    return count;
  }
  // Reads the cell texts as displayed, including the change mark in column 0. Columns 1 to 3 show
  // read, manage and exclude.
  static QStringList Rows(KvlListCtrl* list, int column = 0) {
    QStringList rows;
    for (int row = 0; row < list->GetItemCount(); ++row)
      rows << list->Model()->index(row, column).data().toString();
    return rows;
  }
  // Clears the old selection first, so the next command acts on this one profile and not on
  // earlier ones as well.
  static void Select(KvlListCtrl* list, const char* name) {
    CStringArray names;
    names.Add(name);
    PelListDeselectAll(*list);
    PelListSelectNames(*list, names);
  }

  // No window is to stay open on its own: one that does fails the test,
  // unless the test answers its windows itself.
  bool m_modalsExpected = false;
  // The flag is read when a window appears, not when the answerer is made, so a test can allow
  // windows halfway through. Closing the window after the failure is recorded lets its modal loop
  // end instead of hanging the run.
  ModalAnswerer m_unexpected{[this](QWidget* modal) {
    if (m_modalsExpected) return;
    ADD_FAILURE() << "unexpected window: " << modal->windowTitle().toStdString() << " "
                  << modal->metaObject()->className();
    modal->close();
  }};
};

TEST_F(SecurityEditor, TheSameObjectsActivateTheFrameAndOverlappingOnesAskToCloseIt) {
  KvlListItem* sales = Library("SALESLIB");
  KvlListItem* stock = Library("STOCK");
  CAdmSecEditFrame* frame = Open({sales, stock});
  ASSERT_NE(nullptr, frame);
  EXPECT_EQ(Text(9005) + Text(9007) + " - Kestrova Demo Test", frame->Title());
  EXPECT_EQ((QStringList{"DORA", "QSECOFR", "SALES"}), Rows(frame->ProfilesView()->m_list));
  EXPECT_EQ((QStringList{"SALESLIB", "STOCK"}), Rows(frame->SelectedView()->m_list));
  // The same two libraries in the other order still find the open frame, so the match is on the
  // set of objects and not on their sequence.
  EXPECT_EQ(frame, Open({stock, sales}, 0));
  EXPECT_EQ(1, Frames());
  SetMessageBoxAnswer(IDCANCEL);
  // SALESLIB alone overlaps the open frame without matching it. Cancel leaves that frame open and
  // returns no new one.
  EXPECT_EQ(nullptr, Open({sales}, 0));
  EXPECT_EQ(std::vector<QString>{Text(15016)}, TakeMessageBoxes());
  SetMessageBoxAnswer(IDOK);
  // Agreeing closes the first frame before the new one counts, so the total stays at 1. The
  // earlier frame pointer must not be used from here on.
  CAdmSecEditFrame* part = Open({sales});
  ASSERT_NE(nullptr, part);
  EXPECT_EQ(1, Frames());
  // A column editor on its own: another kind never overlaps.
  CAdmSecEditFrame* columns = Open({Column("CUSTNAME")});
  ASSERT_NE(nullptr, columns);
  EXPECT_EQ(2, Frames());
  Select(columns->ProfilesView()->m_list, "BOB");
  // OnUpdateCommand gives 0 for a command that is greyed and 1 for one that can be used. A column
  // has no manage level, so that command stays off even with a profile selected.
  EXPECT_EQ(0, columns->OnUpdateCommand(CAdmSecEditFrame::ID_MANAGE));
  EXPECT_EQ(1, columns->OnUpdateCommand(CAdmSecEditFrame::ID_EXCLUDE));
}

TEST_F(SecurityEditor, LevelCommandsDeleteUndoAndSaveOnTheDemo) {
  CAdmSecEditFrame* frame = Open({Library("SALESLIB"), Library("STOCK")});
  ASSERT_NE(nullptr, frame);
  KvlListCtrl* list = frame->ProfilesView()->m_list;
  EXPECT_EQ(0, frame->OnUpdateCommand(CAdmSecEditFrame::ID_SAVE));
  Select(list, "DORA");
  // DORA was excluded from SALESLIB and had no row for STOCK. The command sets read on both, so
  // her summary loses its partial mark and her name gains the change mark.
  frame->OnCommand(CAdmSecEditFrame::ID_READ);
  EXPECT_EQ((QStringList{"DORA * ", "QSECOFR", "SALES"}), Rows(list));
  EXPECT_EQ(Text(15047), Rows(list, 1).at(0));  // both libraries now
  // The level columns are headed by the level names, which are also what their cells show.
  QStringList headings;
  for (int column = 0; column < list->model()->columnCount(); ++column)
    headings << list->model()->headerData(column, Qt::Horizontal).toString();
  EXPECT_EQ((QStringList{"Profile", "Read", "Manage", "Exclude"}), headings);
  EXPECT_EQ("Read", Rows(list, 1).at(0));
  EXPECT_EQ(1, frame->OnUpdateCommand(CAdmSecEditFrame::ID_SAVE));
  // Deleting a profile with rows read keeps it shown as deleted.
  Select(list, "QSECOFR");
  SetMessageBoxAnswer(IDYES);
  frame->OnCommand(CAdmSecEditFrame::ID_DELETE);
  // Row 1 is QSECOFR. The list keeps the row with the deleted picture, and as it is still
  // selected, delete is now disabled for it.
  EXPECT_EQ(15000u, KvlListGetListItem(*list, 1)->GetResource());
  EXPECT_EQ(0, frame->OnUpdateCommand(CAdmSecEditFrame::ID_DELETE));
  // Undo works on the selected profile: QSECOFR comes back, while DORA keeps her mark.
  frame->OnCommand(CAdmSecEditFrame::ID_UNDO);
  EXPECT_EQ((QStringList{"DORA * ", "QSECOFR", "SALES"}), Rows(list));
  // Throws away what the delete asked, so that the next comparison sees the save's message alone.
  TakeMessageBoxes();
  EXPECT_TRUE(frame->Save());
  EXPECT_EQ(std::vector<QString>{Text(15005)}, TakeMessageBoxes());
  EXPECT_EQ((QStringList{"DORA", "QSECOFR", "SALES"}), Rows(list));
  EXPECT_FALSE(frame->IsModified());
  // Closing with a change asks; Cancel keeps the frame.
  Select(list, "SALES");
  frame->OnCommand(CAdmSecEditFrame::ID_EXCLUDE);
  SetMessageBoxAnswer(IDCANCEL);
  // SaveAndClose returns 0 if the frame stays and 1 if it has closed.
  EXPECT_EQ(0, frame->SaveAndClose());
  EXPECT_EQ(std::vector<QString>{Text(15007)}, TakeMessageBoxes());
  EXPECT_EQ(1, Frames());
  // No drops the change and closes the frame. After that its pointer is invalid, so the count of
  // frames is what gets checked.
  SetMessageBoxAnswer(IDNO);
  EXPECT_EQ(1, frame->SaveAndClose());
  EXPECT_EQ(0, Frames());
}

TEST_F(SecurityEditor, TheDetailsDialogSetsALevelObjectByObject) {
  CAdmSecEditFrame* frame = Open({Library("SALESLIB"), Library("STOCK")});
  ASSERT_NE(nullptr, frame);
  KvlListItemArray profiles, objects;
  Select(frame->ProfilesView()->m_list, "SALES");
  frame->ProfilesView()->m_list->GetSelections(profiles);
  KvlListGetAllListItems(*frame->SelectedView()->m_list, objects);
  // The dialog works directly on the frame's result set, so a level set here shows at once in that
  // set's summaries. It gets the selected profile and every object of the frame.
  CAdmSecDetailsDlg details(frame->GetResultData(), profiles, objects, frame);
  // Calling the initialisation directly fills the lists without entering the modal loop, which
  // would wait for a user.
  details.OnInitDialog();
  EXPECT_EQ((QStringList{"SALESLIB - (R)", "STOCK - (M)"}), Rows(details.Objects()));
  EXPECT_TRUE(details.findChild<QRadioButton*>("9504")->isChecked());
  // The level goes to the object selected in the dialog, here the first one. SALESLIB changes from
  // R to X and STOCK stays at M, so exclude covers one library of two and its summary is partial.
  details.SetLevel(kAdmSecExclude);
  EXPECT_EQ((QStringList{"SALESLIB * - (X)", "STOCK - (M)"}), Rows(details.Objects()));
  EXPECT_EQ((QStringList{"SALES *"}), Rows(details.Profiles()));
  CString exclude;
  frame->GetResultData()->GetItemField("SALES", 668, exclude);
  EXPECT_EQ(Text(15049) + Text(9080), QString::fromUtf8(static_cast<const char*>(exclude)));
}

TEST_F(SecurityEditor, AColumnEditorOffersNoManageLevel) {
  CAdmSecEditFrame* frame = Open({Column("CUSTNAME")});
  ASSERT_NE(nullptr, frame);
  KvlDatasource source(frame->GetResultData()->GetConnection());
  CAdmSecAddPrfSheet sheet(source, frame->GetKindName(), AdmSecManagerOf(AdmSecKind::kColumn),
                           frame->GetResultData(), frame);
  // Levels and profiles fill the same Choices list in turn, so its rows have to be read before the
  // other call replaces them. Manage is missing from the levels.
  sheet.m_defaultsPage.ShowLevels();
  EXPECT_EQ((QStringList{Text(15047), Text(15049)}), Rows(sheet.m_defaultsPage.Choices()));
  sheet.m_defaultsPage.ShowProfiles();
  EXPECT_EQ((QStringList{"BOB", "SALES"}), Rows(sheet.m_defaultsPage.Choices()));
}

TEST_F(SecurityEditor, TheMainFramesSecurityHookOpensTheEditor) {
  ASSERT_NE(nullptr, PelEntries().securityEditor);
  KvlListItemArray items;
  items.Add(Library("SALESLIB"));
  // Goes through the main frame and the registered entry point, not through OpenEditor directly,
  // so it fails if the editor is not hooked in.
  m_main->OpenSecurityEditor(nullptr, items);
  EXPECT_EQ(1, Frames());
}

TEST_F(SecurityEditor, PanesTakeAQuarterAndThreeQuartersAboveTheLeastHeight) {
  CAdmSecEditFrame* frame = Open({Library("SALESLIB")});
  ASSERT_NE(nullptr, frame);
  QMdiSubWindow* window = frame->SubWindow();
  ASSERT_NE(nullptr, window);
  // The title bar height comes from the frame's own style, so the expected value follows whatever
  // style is running. A height of 20 would give 11 * 20 + 32 = 252.
  const int caption = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frame);
  EXPECT_EQ(11 * caption + 32, frame->MinimumHeight());  // the medium button style
  EXPECT_EQ(frame->MinimumHeight(), window->minimumHeight());
  EXPECT_GE(window->height(), frame->MinimumHeight());
  // A maximised window would not keep the size set next. Handling the pending events then lets the
  // layout settle before the splitter is measured.
  window->showNormal();
  window->resize(700, 800);
  QApplication::processEvents();
  auto* splitter = frame->findChild<QSplitter*>();
  ASSERT_NE(nullptr, splitter);
  const QList<int> sizes = splitter->sizes();
  ASSERT_EQ(2, sizes.size());
  // The second pane should be three times the first. The tolerance allows for the splitter handle
  // and rounding: 170 and 520 give about 3.06.
  EXPECT_NEAR(3.0, static_cast<double>(sizes[1]) / sizes[0], 0.2) << sizes[0] << " " << sizes[1];
}

TEST_F(SecurityEditor, TheToggleCommandSwitchesItsMenuCheckAndToolbarButtonOnly) {
  CAdmSecEditFrame* frame = Open({Library("SALESLIB")});
  ASSERT_NE(nullptr, frame);
  QAction* button = nullptr;
  int pictures = 0;
  for (QAction* action : frame->GetToolBar()->actions()) {
    if (KvMenuCommand(action) == CAdmSecEditFrame::ID_TOGGLE) button = action;
    // Adds 1 for an action that has both a command and an icon; actions without a command, such as
    // separators, add nothing.
    pictures += KvMenuCommand(action) != 0 && !action->icon().isNull();
  }
  ASSERT_NE(nullptr, button);
  EXPECT_EQ(8, pictures);  // every button shows its picture of the medium strip
  QAction* item = nullptr;
  // The search calls itself for submenus, and a lambda can do that by name only through a declared
  // std::function.
  const std::function<void(QMenu*)> find = [&](QMenu* menu) {
    for (QAction* action : menu->actions())
      if (action->menu() != nullptr)
        find(action->menu());
      else if (KvMenuCommand(action) == CAdmSecEditFrame::ID_TOGGLE)
        item = action;
  };
  find(m_main->GetFrameMenu(CAdmSecEditFrame::kResourceId));
  ASSERT_NE(nullptr, item);
  // In order: the frame's own flag, the check in the menu, whether the button can be checked and
  // whether it is. The button becomes checkable just while the toggle is on, so the third value
  // changes with the others.
  const auto state = [&] {
    return std::vector<bool>{frame->IsToggled(), item->isChecked(), button->isCheckable(), button->isChecked()};
  };
  EXPECT_EQ((std::vector<bool>{false, false, false, false}), state());
  // Kept to show that toggling neither filters the profile list nor counts as a change to save.
  const int rows = frame->ProfilesView()->m_list->GetItemCount();
  frame->OnCommand(CAdmSecEditFrame::ID_TOGGLE);
  EXPECT_EQ((std::vector<bool>{true, true, true, true}), state());
  EXPECT_FALSE(frame->IsModified());
  EXPECT_EQ(rows, frame->ProfilesView()->m_list->GetItemCount());
  // Another editor's state shows in the shared menu while it is active.
  CAdmSecEditFrame* other = Open({Column("CUSTNAME")});
  ASSERT_NE(nullptr, other);
  // The menu item belongs to the main frame and serves whichever editor is active. The command's
  // state is asked for first and the check read after it, here for the new editor and again once
  // the first is active.
  EXPECT_EQ(1, m_main->IsCommandEnabled(CAdmSecEditFrame::ID_TOGGLE));
  EXPECT_FALSE(item->isChecked());
  m_main->MdiArea()->setActiveSubWindow(frame->SubWindow());
  EXPECT_EQ(1, m_main->IsCommandEnabled(CAdmSecEditFrame::ID_TOGGLE));
  EXPECT_TRUE(item->isChecked());
  frame->OnCommand(CAdmSecEditFrame::ID_TOGGLE);
  EXPECT_EQ((std::vector<bool>{false, false, false, false}), state());
}

// The limit itself does not select; one byte more does. The last case is 2 to the power 33, which
// cut to 32 bits would be 0 and give the wrong answer, so it also guards the width of the
// parameter.
TEST(SecurityEditorRules, AddedRowsAreSelectedOnlyAboveSixteenMillionBytes) {
  const struct {
    std::uint64_t bytes;
    bool selects;
  } cases[] = {{0, false}, {16000000, false}, {16000001, true}, {8ull << 30, true}};
  for (const auto& c : cases) EXPECT_EQ(c.selects, CAdmSecEditFrame::SelectsAddedRows(c.bytes)) << c.bytes;
}

// Pictures of the editor of each kind and of its three dialogs, kept when
// KV_PICTURE_DIR names a folder.
TEST_F(SecurityEditor, PicturesOfEachKindAndTheDialogs) {
  KvlDataClassListItem applications("Applications", KvlDataClassListItem::kApplications, m_connection);
  KvlListItemArray found;
  applications.GetChildren(found, nullptr, 0, nullptr);
  KvlListItem* application = nullptr;
  // Takes the first application that can be secured and stops there; the demo must offer at least
  // one for the test to go on.
  for (int i = 0; i < found.GetSize() && application == nullptr; ++i)
    if (auto* item = dynamic_cast<KvlApplicationListItem*>(found[i]); item != nullptr && item->IsSecurable())
      application = item;
  ASSERT_NE(nullptr, application);
  const struct {
    KvlListItem* object;
    const char* picture;
  } kinds[] = {{Library("SALESLIB"), "security-editor-library.png"},
               {Table("CUSTMAST"), "security-editor-table.png"},
               {Column("CUSTNAME"), "security-editor-column.png"},
               {application, "security-editor-application.png"}};
  CAdmSecEditFrame* frame = nullptr;
  for (const auto& kind : kinds) {
    // Objects of different kinds do not overlap, so each of the four opens a frame of its own
    // without a question, and all stay open.
    frame = Open({kind.object});
    ASSERT_NE(nullptr, frame) << kind.picture;
    frame->SubWindow()->showNormal();
    frame->SubWindow()->resize(640, 480);
    QApplication::processEvents();
    EXPECT_GT(frame->ProfilesView()->m_list->GetItemCount(), 0) << kind.picture;
    SavePicture(m_main, kind.picture);
  }
  // Each dialog pictured as it runs, then closed.
  m_modalsExpected = true;
  // The answerer holds a reference to this variable, so the name must be set before each DoModal.
  // While it is null a window is closed without being pictured.
  const char* picture = nullptr;
  ModalAnswerer answer([&picture](QWidget* modal) {
    // Lets the window finish painting before the picture is taken. Closing it then ends the
    // DoModal call that is waiting in the test.
    QApplication::processEvents();
    if (picture != nullptr) SavePicture(modal, picture);
    modal->close();
  });
  // The library editor from the loop is still open, so this activates it and returns 0 along with
  // its frame.
  frame = Open({Library("SALESLIB")}, 0);
  ASSERT_NE(nullptr, frame);
  KvlDatasource source(frame->GetResultData()->GetConnection());
  CAdmSecAddPrfSheet sheet(source, frame->GetKindName(), AdmSecManagerOf(AdmSecKind::kLibrary),
                           frame->GetResultData(), frame);
  picture = "security-add-profiles.png";
  sheet.DoModal();
  KvlListItemArray profiles, objects;
  Select(frame->ProfilesView()->m_list, "SALES");
  frame->ProfilesView()->m_list->GetSelections(profiles);
  KvlListGetAllListItems(*frame->SelectedView()->m_list, objects);
  CAdmSecDetailsDlg details(frame->GetResultData(), profiles, objects, frame);
  picture = "security-details.png";
  details.DoModal();
  CAdmSecExportDlg exporter(frame);
  exporter.AddResultData(frame->GetResultData());
  picture = "security-export.png";
  exporter.DoModal();
  // One window for each of the three dialogs; a higher count would mean that something else, such
  // as a message, had opened as well.
  EXPECT_EQ(3, answer.Count());
}

}  // namespace
