// Catalog lists loaded into a list control on the demo source, the editor
// rows' profile images, selection by prefix, and the sort call-backs.
#include "ConsoleTestApp.h"

#include <CTrbMainFrame.h>
#include <KvlDatasource.h>
#include <KvlDatasourceListItem.h>
#include <KvlListCtrl.h>
#include <KvlProfileManager.h>
#include <KvlStringListItem.h>
#include <PelListImages.h>
#include <PelListLoad.h>
#include <PelListUtils.h>
#include <PelProfile.h>

#include <QWidget>

#include <gtest/gtest.h>

#include <PelConnect.h>

#include <memory>

namespace {

// Reads the texts from the row items, not from what is painted, so the result follows the row
// order and an empty list gives an empty QStringList.
QStringList Texts(KvlListCtrl& list) {
  QStringList texts;
  for (int row = 0; row < list.GetItemCount(); ++row) texts << QString(list.GetListItem(row)->GetString());
  return texts;
}

// Every test here runs on a started console whose demo source is connected, with a list control of
// its own that has no parent window.
class ListLoad : public ::testing::Test {
protected:
  // Data sources and profile entries are written before StartConsole, so that they are in place
  // when the console starts. A failed ASSERT leaves SetUp at once and the test body is skipped,
  // but TearDown still runs, possibly with m_owner null.
  void SetUp() override {
    ConsoleApp();
    WriteDataSources(true);
    SetProfile(kPelPreferences, "AlwaysShowWizardPrompt", "No");
    SetProfile(kPelPreviousValues, "LastDatasource", "Kestrova Demo Test");
    ASSERT_TRUE(StartConsole());
    ASSERT_NE(nullptr, MainFrame()->m_pDatasourceItem);
    KvlDatasource connection;
    ASSERT_EQ(1, PelConnectDatasource(MainFrame()->m_pDatasourceItem, connection));
    // The source the tests load from is filled from the data-source item after the connect;
    // connection serves as the argument of that call and goes with SetUp.
    m_source = std::make_unique<KvlDatasource>("");
    MainFrame()->m_pDatasourceItem->GetDatasource(*m_source);
    m_owner = std::make_unique<KvlListCtrl>();
    m_owner->Create(nullptr);
    m_owner->SetUseImages(1);
    // Drops the messages collected while starting, so that a test's own check sees just what its
    // loads raised.
    TakeMessageBoxes();
  }
  // The list goes while the console is still running; EndConsole comes after it.
  void TearDown() override {
    m_owner.reset();
    EndConsole();
  }

  // An item that is no catalog object leaves name untouched, so such a row gives an empty string
  // here.
  CString ObjectName(int row) {
    CString name;
    PelGetItemObjectName(m_owner->GetListItem(row), name);
    return name;
  }

  std::unique_ptr<KvlDatasource> m_source;
  // Held by pointer because a widget may be built only once the application exists, and a plain
  // member would be built before SetUp calls ConsoleApp.
  std::unique_ptr<KvlListCtrl> m_owner;

};

// One list takes all the loads in turn. As the exact lists expected hold no row of an earlier
// load, they also show that a successful load replaces the rows.
TEST_F(ListLoad, CatalogListsFillTheListAndOnlyManageableRowsWhenAsked) {
  ASSERT_EQ(1, PelListLoadLibraries(*m_owner, *m_source, "%", 0, FALSE, TRUE));
  EXPECT_EQ((QStringList{"Sales", "STOCK"}), Texts(*m_owner));
  EXPECT_EQ(CString("SALESLIB"), ObjectName(0));
  ASSERT_EQ(1, PelListLoadLibraries(*m_owner, *m_source, "%", 0, TRUE, FALSE));
  EXPECT_EQ(QStringList{"Sales"}, Texts(*m_owner));  // STOCK's authority does not let the user manage it
  // A load that fails returns 0 before the rows are touched, so "Sales" from the load above must
  // still be there.
  KvlDatasource unconnected("no such connection");
  EXPECT_EQ(0, PelListLoadTables(*m_owner, unconnected, "SALESLIB", "%", 0, FALSE, FALSE));
  EXPECT_EQ(QStringList{"Sales"}, Texts(*m_owner));  // the list keeps what it showed
  ASSERT_EQ(1, PelListLoadTables(*m_owner, *m_source, "SALESLIB", "%", 0, FALSE, FALSE));
  EXPECT_EQ((QStringList{"Customers", "January", "O'Neil Accounts", "Order Lines", "Order View"}), Texts(*m_owner));
  // Rows show descriptive texts while the object name is the qualified one: library/table here,
  // and library/table/column for the columns below.
  EXPECT_EQ(CString("SALESLIB/CUSTMAST"), ObjectName(0));
  ASSERT_EQ(1, PelListLoadColumns(*m_owner, *m_source, "SALESLIB", "CUSTMAST", "%", 0, FALSE, FALSE));
  EXPECT_EQ((QStringList{"Customer Number", "Name", "Photo", "Since"}), Texts(*m_owner));
  EXPECT_EQ(CString("SALESLIB/CUSTMAST/CUSTNO"), ObjectName(0));
  ASSERT_EQ(1, PelListLoadProfiles(*m_owner, *m_source, "*ALLPROFILES", KvlProfileManager::kAllGroups, 0, FALSE));
  EXPECT_TRUE(Texts(*m_owner).contains("SALES"));
  ASSERT_EQ(1, PelListLoadApplications(*m_owner, *m_source, "*TOP", 0, TRUE, FALSE));
  // The expected order is not alphabetical, so this checks the order of the rows as well as their
  // texts.
  EXPECT_EQ((QStringList{"Administration", "Query", "Reporting", "Report designer", "Aliases", "Query resources", "Security"}),
            Texts(*m_owner));
  EXPECT_EQ(CString("ORVEL_ADMIN"), ObjectName(0));
  KvlStringListItem other("other");
  CString kept("kept");
  PelGetItemObjectName(&other, kept);  // not a catalog object: left as it was
  EXPECT_EQ(CString("kept"), kept);
  // The failed load from the unconnected source must not have raised a message either.
  EXPECT_EQ(std::vector<QString>{}, TakeMessageBoxes());
}

TEST_F(ListLoad, AListThatShowedTheWaitIsForgottenWhenItGoes) {
  {
    // The inner scope destroys this list right after its load. The second load passes 1 where this
    // one passes 0, which makes it a refresh; a pointer kept to the destroyed window would be used
    // then.
    KvlListCtrl gone;
    gone.Create(nullptr);
    ASSERT_EQ(1, PelListLoadApplications(gone, *m_source, "*TOP", 0, FALSE, TRUE));
  }
  // A refresh tells the catalog list's windows; the one gone must not be among them.
  ASSERT_EQ(1, PelListLoadApplications(*m_owner, *m_source, "*TOP", 1, FALSE, TRUE));
  EXPECT_TRUE(Texts(*m_owner).contains("Administration"));
}

TEST_F(ListLoad, OneBoldFontForEveryWindow) {
  QWidget first, second;
  PelSetBoldFont(&first);
  PelSetBoldFont(&second);
  // QFont::Black is heavier than QFont::Bold, so the ordinary bold weight would not pass.
  EXPECT_EQ(QFont::Black, second.font().weight());
  EXPECT_EQ(first.font(), second.font());
}

TEST(ListSelect, APrefixSelectsItsRowOrTheOneBeforeTheFirstThatSortsAfterIt) {
  ConsoleApp();
  QWidget owner;
  // Declared after owner and so destroyed before it; a parent widget deletes the children it still
  // has, which must not happen to one on the stack.
  KvlListCtrl list;
  list.Create(&owner, QRect(0, 0, 200, 100));
  list.AddColumnIndex(0);
  list.InsertColumn(0, "Name", 100);
  // Owns the items the list points to. Being declared last it is destroyed first, hence the Clear
  // at the end of the test.
  std::vector<std::unique_ptr<KvlStringListItem>> rows;
  for (const char* name : {"CAT", "CUST", "CUSTOMER", "DEPT"}) {
    rows.push_back(std::make_unique<KvlStringListItem>(name));
    KvlListInsertItem(list, rows.back().get(), -1, FALSE);
  }
  // "CU" finds CUST, the first row with that prefix. Nothing starts with "cz", and DEPT is the
  // first row after it, so the row before DEPT, 2, is taken. "ZZ" sorts after everything and gives
  // the last row; "A" sorts before CAT, which has no row before it, and gives 0. The cases with a
  // focus show that the search also finds rows above it.
  const struct {
    int focus;  // -1: no row has the focus
    const char* text;
    int row;
  } cases[] = {{-1, "CU", 1}, {-1, "cz", 2}, {-1, "ZZ", 3}, {-1, "A", 0},
               {3, "CU", 1},  {1, "CUSTO", 2}, {2, "CUST", 1}};
  for (const auto& c : cases) {
    // NoUpdate moves the focus without selecting. The selection of the previous case is still
    // there, so the single selected row expected below means the function dropped it.
    list.selectionModel()->setCurrentIndex(c.focus < 0 ? QModelIndex() : list.Model()->index(c.focus, 0),
                                           QItemSelectionModel::NoUpdate);
    EXPECT_EQ(c.row, PelListSelectByPrefix(list, c.text, TRUE)) << c.text << " from " << c.focus;
    EXPECT_EQ(QModelIndexList{list.Model()->index(c.row, 0)}, list.selectionModel()->selectedRows()) << c.text;
  }
  EXPECT_EQ(0, PelListSelectByPrefix(list, "", TRUE));
  list.Model()->Clear();  // before the rows go
}

// By character codes 'B' (66) comes before 'a' (97), so the first two checks would fail if case
// counted.
TEST(SortCallBacks, CompareTextsAndValuesIgnoringCase) {
  KvlStringListItem a("apple"), b("Banana");
  EXPECT_LT(PelCompareItemText(&a, &b, 0), 0);
  EXPECT_GT(PelCompareItemText(&b, &a, 0), 0);
  KvlStringListItem same("APPLE");
  EXPECT_EQ(0, PelCompareItemText(&a, &same, 0));
}

}  // namespace
