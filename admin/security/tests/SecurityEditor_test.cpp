// The security editor on the demo source inside the console: opening and
// finding frames by their objects, level commands, delete and undo, saving
// with its messages, closing with changes, and the details and add dialogs.
#include "DemoConsoleFixture.h"

#include <CAdmSecDialogs.h>
#include <CAdmSecEditFrame.h>

#include <CTrbMainFrame.h>
#include <KvlDatasource.h>
#include <KvlDatasourceManager.h>
#include <KvlFavoriteListItem.h>
#include <KvlListCtrl.h>
#include <KvlListItemArray.h>
#include <KvlSubFileResults.h>
#include <PelEntryPoints.h>
#include <PelListUtils.h>
#include <PelProfile.h>

#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

class SecurityEditor : public DemoConsoleTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartDemoConsole({{"AlwaysShowAddPrompt", "No"}}));
    ASSERT_NO_FATAL_FAILURE(ConnectDemo("ADMSEC_tests"));
    AnswerMessages(IDOK);
  }
  KvlListItem* Library(const char* system) {
    m_objects.push_back(std::make_unique<KvlFavoriteCollectionListItem>(
        KvlFavoriteCollectionListItem::GenerateValueText(system, system, ""), "", m_connection));
    return m_objects.back().get();
  }
  CAdmSecEditFrame* Open(std::initializer_list<KvlListItem*> objects, int expected = 1) {
    KvlListItemArray items;
    for (KvlListItem* object : objects) items.Add(object);
    CAdmSecEditFrame* frame = nullptr;
    EXPECT_EQ(expected, CAdmSecEditFrame::OpenEditor(items, m_main, frame, true, true));
    return frame;
  }
  int Frames() const {
    int count = 0;
    for (PelChildFrame* child : m_main->ChildFrames()) count += dynamic_cast<CAdmSecEditFrame*>(child) != nullptr;
    return count;
  }
  static QStringList Rows(KvlListCtrl* list, int column = 0) {
    QStringList rows;
    for (int row = 0; row < list->GetItemCount(); ++row)
      rows << list->Model()->index(row, column).data().toString();
    return rows;
  }
  static void Select(KvlListCtrl* list, const char* name) {
    CStringArray names;
    names.Add(name);
    PelListDeselectAll(*list);
    PelListSelectNames(*list, names);
  }

  // No window is to stay open on its own: one that does fails the test.
  ModalAnswerer m_unexpected{[](QWidget* modal) {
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
  EXPECT_EQ(frame, Open({stock, sales}, 0));
  EXPECT_EQ(1, Frames());
  SetMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(nullptr, Open({sales}, 0));
  EXPECT_EQ(std::vector<QString>{Text(15016)}, TakeMessageBoxes());
  SetMessageBoxAnswer(IDOK);
  CAdmSecEditFrame* part = Open({sales});
  ASSERT_NE(nullptr, part);
  EXPECT_EQ(1, Frames());
  // A column editor on its own: another kind never overlaps.
  CAdmSecEditFrame* columns = Open({Column("CUSTNAME")});
  ASSERT_NE(nullptr, columns);
  EXPECT_EQ(2, Frames());
  Select(columns->ProfilesView()->m_list, "BOB");
  EXPECT_EQ(0, columns->OnUpdateCommand(CAdmSecEditFrame::ID_MANAGE));
  EXPECT_EQ(1, columns->OnUpdateCommand(CAdmSecEditFrame::ID_EXCLUDE));
}

TEST_F(SecurityEditor, LevelCommandsDeleteUndoAndSaveOnTheDemo) {
  CAdmSecEditFrame* frame = Open({Library("SALESLIB"), Library("STOCK")});
  ASSERT_NE(nullptr, frame);
  KvlListCtrl* list = frame->ProfilesView()->m_list;
  EXPECT_EQ(0, frame->OnUpdateCommand(CAdmSecEditFrame::ID_SAVE));
  Select(list, "DORA");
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
  EXPECT_EQ(15000u, KvlListGetListItem(*list, 1)->GetResource());
  EXPECT_EQ(0, frame->OnUpdateCommand(CAdmSecEditFrame::ID_DELETE));
  frame->OnCommand(CAdmSecEditFrame::ID_UNDO);
  EXPECT_EQ((QStringList{"DORA * ", "QSECOFR", "SALES"}), Rows(list));
  TakeMessageBoxes();
  EXPECT_TRUE(frame->Save());
  EXPECT_EQ(std::vector<QString>{Text(15005)}, TakeMessageBoxes());
  EXPECT_EQ((QStringList{"DORA", "QSECOFR", "SALES"}), Rows(list));
  EXPECT_FALSE(frame->IsModified());
  // Closing with a change asks; Cancel keeps the frame.
  Select(list, "SALES");
  frame->OnCommand(CAdmSecEditFrame::ID_EXCLUDE);
  SetMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(0, frame->SaveAndClose());
  EXPECT_EQ(std::vector<QString>{Text(15007)}, TakeMessageBoxes());
  EXPECT_EQ(1, Frames());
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
  CAdmSecDetailsDlg details(frame->GetResultData(), profiles, objects, frame);
  details.OnInitDialog();
  EXPECT_EQ((QStringList{"SALESLIB - (R)", "STOCK - (M)"}), Rows(details.Objects()));
  EXPECT_TRUE(details.findChild<QRadioButton*>("9504")->isChecked());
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
  sheet.m_defaultsPage.ShowLevels();
  EXPECT_EQ((QStringList{Text(15047), Text(15049)}), Rows(sheet.m_defaultsPage.Choices()));
  sheet.m_defaultsPage.ShowProfiles();
  EXPECT_EQ((QStringList{"BOB", "SALES"}), Rows(sheet.m_defaultsPage.Choices()));
}

TEST_F(SecurityEditor, TheMainFramesSecurityHookOpensTheEditor) {
  ASSERT_NE(nullptr, PelEntries().securityEditor);
  KvlListItemArray items;
  items.Add(Library("SALESLIB"));
  m_main->OpenSecurityEditor(nullptr, items);
  EXPECT_EQ(1, Frames());
}

}  // namespace
