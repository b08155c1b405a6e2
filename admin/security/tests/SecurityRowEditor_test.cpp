// The row-security editor on the demo source inside the console: opening
// and finding editors by their tables, switching tables, the rule dialog,
// the add sheet both ways, delete, undo and save.
#include "DemoConsoleFixture.h"

#include <CAdmSecRowDialogs.h>
#include <CAdmSecRowEditFrame.h>

#include <CTrbMainFrame.h>
#include <KvlDatasource.h>
#include <KvlDatasourceManager.h>
#include <KvlFavoriteListItem.h>
#include <KvlListCtrl.h>
#include <KvlListItemArray.h>
#include <KvlStringListItem.h>
#include <KvlSubFileResults.h>
#include <PelEntryPoints.h>
#include <PelListUtils.h>
#include <PelProfile.h>

#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <memory>

namespace {

// Runs the editor inside a started console with a demo connection. Tests call the methods of
// frames, dialogs and pages directly and then read the list or the collected message boxes.
class RowSecurityEditor : public DemoConsoleTest {
protected:
  void SetUp() override {
    // A fatal failure inside a helper only leaves the helper, so the wrapper is needed to end
    // SetUp too.
    ASSERT_NO_FATAL_FAILURE(StartDemoConsole({{"AlwaysShowAddPrompt", "No"}}));
    ASSERT_NO_FATAL_FAILURE(ConnectDemo("ADMSEC_tests"));
    AnswerMessages(IDOK);
  }
  // The expected value is 1 when a new editor opens and 0 when none does. With 0 the returned
  // frame tells the cases apart: it is the editor already open for these tables, or null if the
  // user declined.
  CAdmSecRowEditFrame* Open(std::initializer_list<KvlListItem*> tables, int expected = 1) {
    KvlListItemArray items;
    for (KvlListItem* table : tables) items.Add(table);
    CAdmSecRowEditFrame* frame = nullptr;
    EXPECT_EQ(expected, CAdmSecRowEditFrame::OpenEditor(items, m_main, frame, true, true));
    return frame;
  }
  int Frames() const {
    int count = 0;
    // The cast gives null for child windows of other kinds, so only row-security editors are
    // counted.
    for (PelChildFrame* child : m_main->ChildFrames()) count += dynamic_cast<CAdmSecRowEditFrame*>(child) != nullptr;
    return count;
  }
  // Reads the displayed text, so in column 0 an unsaved row ends with a star, as in "DORA *".
  static QStringList Rows(KvlListCtrl* list, int column = 0) {
    QStringList rows;
    for (int row = 0; row < list->GetItemCount(); ++row)
      rows << list->Model()->index(row, column).data().toString().trimmed();
    return rows;
  }
  static void Select(KvlListCtrl* list, std::initializer_list<const char*> names) {
    CStringArray texts;
    for (const char* name : names) texts.Add(name);
    // Clearing first keeps rows selected by an earlier call out of the new selection.
    PelListDeselectAll(*list);
    PelListSelectNames(*list, texts);
  }
  static std::vector<CAdmSecRowListItem*> Selected(KvlListCtrl* list) {
    KvlListItemArray items;
    list->GetSelections(items);
    std::vector<CAdmSecRowListItem*> rows;
    // The cast is unchecked, so pass only a list that holds row rules, such as the editor's own.
    for (int i = 0; i < items.GetSize(); ++i) rows.push_back(static_cast<CAdmSecRowListItem*>(items[i]));
    return rows;
  }

  // Windows a test expects are counted and closed; any other fails the test.
  int m_expectedWindows = -1;
  // The window is closed in either case, because an open modal window would block the test.
  ModalAnswerer m_unexpected{[this](QWidget* modal) {
    if (m_expectedWindows >= 0)
      ++m_expectedWindows;
    else
      ADD_FAILURE() << "unexpected window: " << modal->windowTitle().toStdString() << " "
                    << modal->metaObject()->className();
    modal->close();
  }};
};

TEST_F(RowSecurityEditor, OpensOnTwoTablesSwitchesBetweenThemAndIsFoundByThem) {
  KvlListItem* customers = Table("CUSTMAST");
  KvlListItem* payroll = Table("PAYROLL");
  CAdmSecRowEditFrame* frame = Open({customers, payroll});
  ASSERT_NE(nullptr, frame);
  KvlListCtrl* list = frame->View()->m_list;
  EXPECT_EQ((QStringList{"ANN", "BOB"}), Rows(list));
  EXPECT_EQ((QStringList{"CREDIT < 5000", "CUSTNAME LIKE 'A%'"}), Rows(list, 1));
  EXPECT_EQ(2, frame->View()->m_tables->count());
  // The key is the table first and then the library, the reverse of the SALESLIB/CUSTMAST order
  // used in error messages.
  EXPECT_EQ("CUSTMAST/SALESLIB", std::string(CAdmSecRowEditFrame::TableKey(customers)));
  frame->SelectTable(payroll, false);
  EXPECT_TRUE(Rows(list).isEmpty());
  // The rules of each table stay apart.
  EXPECT_TRUE(frame->SetProfileRule("PAYROLL/SALESLIB", "DORA", "CREDIT = 1"));
  // ORDERS is not among the tables of this editor, so its key is refused.
  EXPECT_FALSE(frame->SetProfileRule("ORDERS/SALESLIB", "DORA", "CREDIT = 1"));
  // The rule was set by key while the list was already filled, so the list is filled again to show
  // it.
  frame->FillRowList(payroll, *list);
  EXPECT_EQ((QStringList{"DORA *"}), Rows(list));
  frame->SelectTable(customers, false);
  EXPECT_EQ((QStringList{"ANN", "BOB"}), Rows(list));
  // The editor counts as modified although the table now shown, CUSTMAST, has no change of its
  // own.
  EXPECT_TRUE(frame->IsModified());

  // The order of the tables does not matter: the same two find the open editor, and no second
  // frame is made.
  EXPECT_EQ(frame, Open({payroll, customers}, 0));
  EXPECT_EQ(1, Frames());
  // CUSTMAST alone is only part of what the open editor holds. That brings up a question, and
  // Cancel leaves the caller without a frame.
  SetMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(nullptr, Open({customers}, 0));
  EXPECT_EQ(std::vector<QString>{Text(15016)}, TakeMessageBoxes());
  // No lets the editor close without saving the pending rule of DORA.
  SetMessageBoxAnswer(IDNO);
  EXPECT_EQ(1, frame->CloseWithPrompt());
  EXPECT_EQ(0, Frames());
  // The main frame reaches the editor through this entry point, so it must be filled in before the
  // call below.
  ASSERT_NE(nullptr, PelEntries().rowSecurityEditor);
  KvlListItemArray items;
  items.Add(customers);
  m_main->OpenRowSecurityEditor(nullptr, items);
  EXPECT_EQ(1, Frames());
}

TEST_F(RowSecurityEditor, TheRuleDialogSetsOneRuleForTheSelectedRows) {
  CAdmSecRowEditFrame* frame = Open({Table("CUSTMAST")});
  ASSERT_NE(nullptr, frame);
  KvlListCtrl* list = frame->View()->m_list;
  Select(list, {"ANN", "BOB"});
  {
    CAdmSecRowRuleDlg dialog(frame->GetResultData(), Selected(list), frame);
    // Calling the handler directly prepares the controls without starting a modal loop.
    dialog.OnInitDialog();
    // Differing rules start from the partial mark; OK waits for another text.
    EXPECT_EQ(Text(9080), dialog.Editor().Edit()->text());
    EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled());
    dialog.Editor().Edit()->setText("CREDIT > 1");
    // QLineEdit clears its modified flag in setText, so the test sets it again to make the text
    // count as typed.
    dialog.Editor().Edit()->setModified(true);
    EXPECT_TRUE(dialog.GetDlgItem(IDOK)->isEnabled());
    // A rule with a control character never reaches the table.
    dialog.Editor().Edit()->setText("CREDIT > 1\x01OR 1=1");
    dialog.Editor().Edit()->setModified(true);
    dialog.OnOK();
    EXPECT_EQ(std::vector<QString>{Text(9041)}, TakeMessageBoxes());
    // The refused rule changed no row, and the dialog can still be used with a corrected text.
    EXPECT_FALSE(frame->IsModified());
    dialog.Editor().Edit()->setText("CREDIT > 1");
    dialog.Editor().Edit()->setModified(true);
    // One OK writes the rule to both rows the dialog was given.
    dialog.OnOK();
    EXPECT_TRUE(TakeMessageBoxes().empty());
  }
  frame->FillRowList(frame->GetCurrentTable(), *list);
  EXPECT_EQ((QStringList{"CREDIT > 1", "CREDIT > 1"}), Rows(list, 1));
  // The image of a changed row differs from that of a deleted one, which is checked further down.
  EXPECT_EQ(15002u, KvlListGetListItem(*list, 0)->GetResource());
  // Undo of one row shows its stored rule again.
  Select(list, {"BOB"});
  // Undo and delete ask first, and Yes answers both questions.
  SetMessageBoxAnswer(IDYES);
  frame->OnCommand(CAdmSecRowEditFrame::ID_UNDO);
  // Only BOB was selected, so ANN keeps her pending rule.
  EXPECT_EQ((QStringList{"CREDIT > 1", "CUSTNAME LIKE 'A%'"}), Rows(list, 1));
  // A deleted row stays shown as deleted until saved.
  frame->OnCommand(CAdmSecRowEditFrame::ID_DELETE);
  EXPECT_EQ(15000u, KvlListGetListItem(*list, 1)->GetResource());
  // With the selected row already deleted, the command is disabled.
  EXPECT_EQ(0, frame->OnUpdateCommand(CAdmSecRowEditFrame::ID_DELETE));
  // Earlier messages are dropped so that the next check sees only the one from the save.
  TakeMessageBoxes();
  EXPECT_TRUE(frame->SaveChanges());
  EXPECT_EQ(std::vector<QString>{Text(15005)}, TakeMessageBoxes());
  // The save removes the deleted row for good and takes the star from the changed one.
  EXPECT_EQ((QStringList{"ANN"}), Rows(list));
  EXPECT_EQ((QStringList{"CREDIT > 1"}), Rows(list, 1));
  EXPECT_FALSE(frame->IsModified());
}

TEST_F(RowSecurityEditor, TheAddSheetTakesARuleOfAProfileOrANewOneAndDeleteRemovesAnAddedRow) {
  KvlListItem* customers = Table("CUSTMAST");
  KvlListItem* payroll = Table("PAYROLL");
  CAdmSecRowEditFrame* frame = Open({customers, payroll});
  ASSERT_NE(nullptr, frame);
  KvlListCtrl* list = frame->View()->m_list;
  KvlStringListItem carl("CARL"), dora("DORA");
  {
    // The pages are called in the order the wizard would run them, because each one reads what an
    // earlier page left in the sheet.
    CAdmSecAddRowAuthSheet sheet(frame->GetResultData(), frame);
    sheet.m_profilesPage.m_profiles.Add(&carl);
    sheet.m_typePage.OnInitDialog();
    EXPECT_TRUE(sheet.m_typePage.m_fromProfile->isEnabled());
    EXPECT_TRUE(sheet.m_typePage.m_fromProfile->isChecked());
    // Zero lets the wizard go on to the following page; a page's ID makes it jump there instead.
    EXPECT_EQ(0, sheet.m_typePage.OnWizardNext());
    sheet.m_fromProfilePage.OnInitDialog();
    EXPECT_EQ((QStringList{"ANN", "BOB"}), Rows(sheet.m_fromProfilePage.m_rows));
    Select(sheet.m_fromProfilePage.m_rows, {"BOB"});
    // The page fills its edit when it becomes active, here with the rule of the row selected on
    // the page before.
    sheet.m_newValuePage.OnSetActive();
    EXPECT_EQ("CUSTNAME LIKE 'A%'", sheet.m_newValuePage.Editor().Edit()->text());
    // The profiles live on the stack, so the sheet is emptied of them before it is destroyed.
    sheet.m_profilesPage.m_profiles.RemoveAll();
  }
  frame->SelectTable(payroll, false);
  {
    CAdmSecAddRowAuthSheet sheet(frame->GetResultData(), frame);
    sheet.m_profilesPage.m_profiles.Add(&dora);
    sheet.m_typePage.OnInitDialog();
    // A table without rules has none to take.
    EXPECT_FALSE(sheet.m_typePage.m_fromProfile->isEnabled());
    // With no rule to take, the wizard goes straight to the page for a new one, and Back returns
    // the same way.
    EXPECT_EQ(static_cast<LRESULT>(CAdmSecAddRowNewValuePage::IDD), sheet.m_typePage.OnWizardNext());
    sheet.m_newValuePage.OnSetActive();
    EXPECT_EQ("", sheet.m_newValuePage.Editor().Edit()->text());
    EXPECT_EQ(static_cast<LRESULT>(CAdmSecAddRowSelectTypePage::IDD), sheet.m_newValuePage.OnWizardBack());
    sheet.m_newValuePage.Editor().Edit()->setText("CREDIT = 'O''Brien'");
    EXPECT_TRUE(sheet.m_newValuePage.OnWizardFinish());
    // The sheet hands back the rule as typed; the doubled quotes belong to the rule's own text.
    EXPECT_EQ("CREDIT = 'O''Brien'", std::string(sheet.GetRule()));
    sheet.m_profilesPage.m_profiles.RemoveAll();
  }
  // The sheet only collects the rule. Writing it to the table is the caller's part, done here by
  // hand.
  frame->GetResultData()->SetProfileRule("DORA", nullptr, nullptr, "CREDIT = 'O''Brien'");
  frame->FillRowList(payroll, *list);
  EXPECT_EQ((QStringList{"DORA *"}), Rows(list));
  // An added row goes from the list at once.
  Select(list, {"DORA"});
  SetMessageBoxAnswer(IDYES);
  frame->OnCommand(CAdmSecRowEditFrame::ID_DELETE);
  EXPECT_TRUE(Rows(list).isEmpty());
  // The added row was the only change, so removing it leaves nothing to save.
  EXPECT_FALSE(frame->IsModified());
}

// A table whose rules cannot be read shows no rows, so nothing typed there
// lands on the table shown before; a save to a source no call reaches fails.
TEST_F(RowSecurityEditor, ATableThatCannotBeReadShowsNoRowsAndTakesNoRules) {
  const std::string database = TestFolder() + "/plainrows.db";
  std::ofstream(TestFolder() + "/odbc.ini", std::ios::app)
      << "\n[Plain Rows]\nDriver=SQLite3\nDatabase=" << database << "\n";
  sqlite3* db = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open(database.c_str(), &db));
  // The table has the seven columns that the server select reads, plus one rule for CUSTMAST.
  ASSERT_EQ(SQLITE_OK, sqlite3_exec(db,
                                    "DROP TABLE IF EXISTS KVROWSEC; CREATE TABLE KVROWSEC (RWGRP VARCHAR(10), "
                                    "RWLIB VARCHAR(10), RWFILE VARCHAR(10), RWAPP VARCHAR(10), RWAUT VARCHAR(10), "
                                    "RWRULE VARCHAR(1024), RWCHGID VARCHAR(10));"
                                    "INSERT INTO KVROWSEC VALUES ('ANN', 'SALESLIB', 'CUSTMAST', '', '', 'A = 1', '');",
                                    nullptr, nullptr, nullptr));
  KvlDatasource plain;
  ASSERT_TRUE(KvlDatasourceManager::GetObjectA()->Connect("Plain Rows", "ADMSEC_tests", "1.0", "", "", 0, 0, plain));
  ASSERT_TRUE(plain.Attach());
  KvlConnection* connection = plain.GetConnection();
  plain.Release();
  // The fixture's m_objects owns the items, so the plain pointers returned here stay valid after
  // the lambda ends.
  auto table = [&](const char* name) {
    m_objects.push_back(std::make_unique<KvlFavoriteTableListItem>(
        KvlFavoriteTableListItem::GenerateValueText("Table", name, name, "", "SALESLIB", "SALESLIB"), "", connection));
    return m_objects.back().get();
  };
  KvlListItem* customers = table("CUSTMAST");
  KvlListItem* payroll = table("PAYROLL");
  // The driver's messages of the failed read and of the save are shown and closed.
  m_expectedWindows = 0;
  CAdmSecRowEditFrame* frame = Open({customers, payroll});
  ASSERT_NE(nullptr, frame);
  KvlListCtrl* list = frame->View()->m_list;
  EXPECT_EQ((QStringList{"ANN"}), Rows(list));
  // CUSTMAST has been read by now and PAYROLL has not, so dropping the table makes only the second
  // read fail.
  ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, "DROP TABLE KVROWSEC;", nullptr, nullptr, nullptr));
  sqlite3_close(db);
  TakeMessageBoxes();
  EXPECT_FALSE(frame->SelectTable(payroll, false));
  // The rows of CUSTMAST must not stay visible under the name of PAYROLL.
  EXPECT_TRUE(Rows(list).isEmpty());
  // Adding is disabled and a rule set by key is refused too, so both ways to a change are closed.
  EXPECT_EQ(0, frame->OnUpdateCommand(CAdmSecRowEditFrame::ID_ADD));
  EXPECT_FALSE(frame->SetProfileRule("PAYROLL/SALESLIB", "ANN", "B = 2"));
  EXPECT_FALSE(frame->IsModified());
  // Back on the table read: its change cannot reach this source and stays pending.
  frame->SelectTable(customers, false);
  EXPECT_TRUE(frame->SetProfileRule("CUSTMAST/SALESLIB", "ANN", "B = 2"));
  TakeMessageBoxes();
  EXPECT_FALSE(frame->SaveChanges());
  EXPECT_EQ(std::vector<QString>{Text(15006)}, TakeMessageBoxes());
  EXPECT_TRUE(frame->IsModified());
  // The number of windows depends on the driver, so the check asks only for at least one.
  EXPECT_GE(m_expectedWindows, 1);
  // The change can never be saved here, so No discards it and lets the frame close.
  SetMessageBoxAnswer(IDNO);
  frame->CloseWithPrompt();
  WriteDataSources(true);
}

// With the main frame hidden nothing paints between the calls: the save's
// refill is the list's first look at rows the save applied (and freed).
TEST_F(RowSecurityEditor, ASaveWithoutAnEventLoopShowsTheSavedRulesOfEveryTable) {
  m_main->hide();
  KvlListItem* customers = Table("CUSTMAST");
  KvlListItem* payroll = Table("PAYROLL");
  CAdmSecRowEditFrame* frame = Open({customers, payroll});
  ASSERT_NE(nullptr, frame);
  m_expectedWindows = 0;
  // PAYROLL has not been shown yet; setting a rule by key does not need the table to be selected.
  EXPECT_TRUE(frame->SetProfileRule("PAYROLL/SALESLIB", "DORA", "CREDIT = 1"));
  EXPECT_TRUE(frame->SetProfileRule("CUSTMAST/SALESLIB", "ANN", "*DELETE"));
  EXPECT_TRUE(frame->SetProfileRule("CUSTMAST/SALESLIB", "CARL", "CREDIT = 2"));
  // CARL was only added, so deleting him removes the row and leaves the save nothing to do for
  // him.
  EXPECT_TRUE(frame->SetProfileRule("CUSTMAST/SALESLIB", "CARL", "*DELETE"));
  EXPECT_TRUE(frame->SetProfileRule("CUSTMAST/SALESLIB", "BOB", "CREDIT = 3"));
  // One save covers both tables, not only the one in the list.
  EXPECT_TRUE(frame->SaveChanges());
  KvlListCtrl* list = frame->View()->m_list;
  // Of CUSTMAST only BOB is left: ANN was deleted, and CARL was gone before the save.
  EXPECT_EQ((QStringList{"BOB"}), Rows(list));
  EXPECT_EQ((QStringList{"CREDIT = 3"}), Rows(list, 1));
  ASSERT_TRUE(frame->SelectTable(payroll, false));
  EXPECT_EQ((QStringList{"DORA"}), Rows(list));
  EXPECT_EQ((QStringList{"CREDIT = 1"}), Rows(list, 1));
  EXPECT_FALSE(frame->IsModified());
}

}  // namespace
