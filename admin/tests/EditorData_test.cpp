// The editor data contract over SQLite sources: items by key with their rows
// in sort order, the state tests, undo and delete of added rows, a save on
// the demo source, a save that cannot be sent on another driver's source, the
// change marker of the editors' data list, and the rows' images from the
// catalog's profiles.
#include "ConsoleTestApp.h"

#include <KvlConnection.h>
#include <KvlDatasource.h>
#include <KvlDatasourceManager.h>
#include <KvlStatement.h>
#include <KvlStringListItem.h>
#include <KvlSubFileResults.h>
#include <KvlListCtrl.h>
#include <KvlProfileManager.h>
#include <PelDataListCtrl.h>
#include <PelFilters.h>
#include <PelListImages.h>
#include <PelMessageListDlg.h>
#include <PelResultData.h>

#include <QAbstractItemView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

namespace {

// A small security editor: one item per object, a row per profile.
class TestEditorData : public PelResultData {
public:
  // Shows the number of rows in the item's first value: "3" for LIB1 as the fixture fills it.
  void UpdateItem(const char* key, PelData* item, int) override {
    static_cast<PelListItem*>(item->m_pListItem)->SetValue(0, std::to_string(item->m_rows.size()).c_str());
  }
  void SetColumnHeadings(KvlDisplayColumnArray&) override {}
  // The key of a selected object and the key of a row must be the same text, here the object name.
  // Rows are gathered into items by it.
  CString GetItemKey(KvlListItem* item) override { return item->GetString(); }
  CString GetRowKey() override { return GetField(0L); }
  // The profile orders the rows within an item.
  void GetRowSortKey(CString& text) override { text = GetField(1L); }
  int SetKeyFields(const char* first, const char* second) override {
    SetField(0L, first);
    return SetField(1L, second);
  }
  // The statement stops at WHERE on purpose: PelBuildInFilter adds the condition on OBJ from the
  // keys asked for. The order of the selected columns is the field numbering used throughout this
  // class: 0 object, 1 profile, 2 authority.
  void BuildSQL(KvlDatasource*, CStringArray& statements) override {
    PelBuildInFilter(GetKeyMap(), "SELECT OBJ, PROFILE, AUTH FROM SEC WHERE", "OBJ", statements);
  }
  int GetSecondKeyColumn() override { return 1; }
  int GetThirdKeyColumn() override { return 2; }
  BOOL GetExportHeader(CString& line) override {
    line = "OBJECT\tPROFILE\tAUTHORITY\n";
    return 1;
  }
  // Writes the current row, so the caller has to MoveTo the row it wants first.
  BOOL GetExportLine(CString& line) override {
    line = GetField(0L) + "\t" + GetField(1L) + "\t" + GetField(2L) + "\n";
    return 1;
  }
  // Old messages go first, so those found afterwards belong to this save. Nothing is sent here:
  // the result only says whether the source would take the changes, and the caller still has to
  // call ApplyChanges.
  BOOL SaveChanges() override {
    m_messages.RemoveAll();
    return CanSendChanges();  // the demo's changes stay in the cache
  }
  KvlListItem* CreateListItem(const char* key, KvlRowInfo* firstRow) override {
    return new PelListItem(key, GetProfileImage(key), firstRow, this);
  }
};

class TestEditorManager : public PelInfoManager {
public:
  PelResultData* CreateResultData() override { return new TestEditorData; }
  void InitColumnHeadings() override { KvlAddColumnHeading(m_headings, 0, "Object", 0, 1, 10, 1); }
  UINT GetWaitTextId() override { return 15013; }
};

class EditorData : public ::testing::Test {
protected:
  void SetUp() override {
    ConsoleApp();
    // TearDown writes odbc.ini afresh, so this section does not pile up from test to test.
    std::ofstream(TestFolder() + "/odbc.ini", std::ios::app)
        << "\n[Plain Source]\nDriver=SQLite3\nDatabase=" << TestFolder() << "/plain.db\n";
    KvlSetSubFileCacheDirectory(TestFolder().c_str());
    KvlSetSubFileCacheNames("EDITOR.KVL", "EDITOR.TMP");
    m_set = std::make_unique<KvlInfoManagerSet>();
    m_manager.InitColumnHeadings();
    for (const char* name : {"LIB1", "LIB2"}) m_objects.push_back(std::make_unique<KvlStringListItem>(name));
    // The selection holds plain pointers; m_objects owns the items and has to keep them while the
    // selection is in use.
    for (auto& object : m_objects) m_selection.Add(object.get());
  }
  void TearDown() override {
    // The result data goes back to its manager before the manager set is dropped. It is null when
    // Open failed early.
    if (m_data != nullptr) m_manager.FreeResultData(m_data);
    m_set.reset();
    WriteDataSources(true);
  }
  // Opens the editor on dsn after filling its table.
  void Open(const char* dsn, const std::string& file) {
    // The file must be the database that dsn names, because the rows are written through SQLite
    // and read back through the data source. With demo.db, the table is added beside the demo
    // catalog.
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open((TestFolder() + "/" + file).c_str(), &db));
    // The rows of LIB1 go in out of order and in mixed case, so the sort has work to do. LIB3 is
    // not in the selection and must not turn up.
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(db,
                                      "DROP TABLE IF EXISTS SEC;"
                                      "CREATE TABLE SEC (OBJ VARCHAR(10), PROFILE VARCHAR(10), AUTH VARCHAR(4));"
                                      "INSERT INTO SEC VALUES ('LIB1', 'ZED', 'Y'), ('LIB1', 'alice', 'N'),"
                                      " ('LIB1', 'Bob', 'Y'), ('LIB2', 'X', 'N'), ('LIB3', 'Y', 'Y');",
                                      nullptr, nullptr, nullptr));
    sqlite3_close(db);
    KvlDatasource source;
    ASSERT_TRUE(KvlDatasourceManager::GetObjectA()->Connect(dsn, "KVADMIN_tests", "1.0", "", "", 0, 0, source));
    // An unexpected dialog would block the test for good. Its list rows and texts are reported as
    // failures instead, and then it is closed.
    ModalAnswerer shown([](QWidget* modal) {
      for (auto* view : modal->findChildren<QAbstractItemView*>())
        for (int row = 0; row < view->model()->rowCount(); ++row)
          ADD_FAILURE() << view->model()->index(row, 0).data().toString().toStdString();
      for (auto* edit : modal->findChildren<QPlainTextEdit*>()) ADD_FAILURE() << edit->toPlainText().toStdString();
      for (auto* edit : modal->findChildren<QTextEdit*>()) ADD_FAILURE() << edit->toPlainText().toStdString();
      modal->close();
    });
    const BOOL opened = m_manager.OpenResultData(source, &m_selection, m_data, nullptr, nullptr);
    ASSERT_TRUE(opened);
  }
  QStringList Profiles(const char* key) {
    QStringList profiles;
    for (KvlRowInfo* row : m_data->FindItem(key)->m_rows) {
      // GetField reads the current row, so each row is made current first. Afterwards the last row
      // of the item stays current.
      m_data->MoveTo(row, 1);
      profiles << QString::fromUtf8(static_cast<const char*>(m_data->GetField(1L)));
    }
    return profiles;
  }
  // Adds a row as an editor does: the fields, then the new row, then the items.
  void AddRow(const char* object, const char* profile) {
    // Fills fields 0 and 1 of the edit buffer; the authority in field 2 has to be set separately.
    m_data->SetKeyFields(object, profile);
    m_data->SetField(2L, "Y");
    m_data->AddNew();
    m_data->RebuildItems();
  }
  // Changes the authority of the item's first row.
  void EditFirstRow(const char* key, const char* authority) {
    // The first row is the first in sort order, not the first inserted: "alice" for LIB1.
    m_data->MoveTo(m_data->FindItem(key)->m_rows[0], 1);
    m_data->SetField(2L, authority);
    m_data->Edit();  // stores the edit buffer as the row's change
  }

  std::unique_ptr<KvlInfoManagerSet> m_set;
  TestEditorManager m_manager;
  std::vector<std::unique_ptr<KvlStringListItem>> m_objects;
  CObArray m_selection;
  PelResultData* m_data = nullptr;
};

TEST_F(EditorData, ItemsGatherTheRowsOfTheirKeyInSortOrderWithoutRegardToCase) {
  Open("Kestrova Demo Test", "demo.db");
  EXPECT_EQ(CString("Kestrova Demo Test"), m_data->GetDatasourceName());
  EXPECT_EQ(CString("Kestrova Demo Test"), *m_data->GetDatasourceText());
  EXPECT_EQ(2, m_data->GetKeyCount());
  EXPECT_EQ(2u, m_data->GetItems().size());  // LIB3 was not asked for
  // Comparing the bytes would give Bob, ZED, alice, as capitals come before small letters.
  EXPECT_EQ((QStringList{"alice", "Bob", "ZED"}), Profiles("LIB1"));
  EXPECT_EQ((QStringList{"X"}), Profiles("LIB2"));
  EXPECT_FALSE(m_data->IsItemModified("LIB1"));
  // A key without an item answers false to the state tests.
  EXPECT_FALSE(m_data->IsItemNew("NOPE"));
  EXPECT_FALSE(m_data->IsItemDeleted("NOPE"));
  EXPECT_EQ(1, m_manager.GetResultDataCount());
}

TEST_F(EditorData, AnEditedRowMarksItsItemAndUndoDropsTheChange) {
  Open("Kestrova Demo Test", "demo.db");
  EditFirstRow("LIB1", "X");
  // A changed row that was read makes the item modified but not added, and leaves other items
  // alone.
  EXPECT_TRUE(m_data->IsItemModified("LIB1"));
  EXPECT_FALSE(m_data->IsItemAdded("LIB1"));
  EXPECT_FALSE(m_data->IsItemModified("LIB2"));
  m_data->UndoItemChanges("LIB1");
  EXPECT_FALSE(m_data->IsItemModified("LIB1"));
  EXPECT_EQ((QStringList{"alice", "Bob", "ZED"}), Profiles("LIB1"));
}

TEST_F(EditorData, TheDataListMarksTheRowsOfChangedItems) {
  Open("Kestrova Demo Test", "demo.db");
  PelDataListCtrl list;
  list.Create(nullptr);
  for (KvlListItem* item : m_data->GetItems()) KvlListInsertItem(list, item, -1, FALSE);
  // Reads the texts from the model each time. The rows are not inserted again between the calls,
  // so the marker has to follow the state of the item's data.
  const auto shown = [&list] {
    QStringList texts;
    for (int row = 0; row < list.GetItemCount(); ++row) texts << list.Model()->index(row, 0).data().toString();
    return texts;
  };
  EXPECT_EQ((QStringList{"LIB1", "LIB2"}), shown());
  EditFirstRow("LIB1", "X");
  EXPECT_EQ((QStringList{"LIB1 * ", "LIB2"}), shown());
  m_data->UndoItemChanges("LIB1");
  EXPECT_EQ((QStringList{"LIB1", "LIB2"}), shown());
  // The items shown come from m_data, which outlives this list, so the list lets go of them before
  // it is destroyed.
  list.Model()->Clear();
}

TEST_F(EditorData, AddedRowsAreUndoneAndAnItemOfAddedRowsOnlyGoesWhole) {
  Open("Kestrova Demo Test", "demo.db");
  AddRow("LIB1", "carol");
  // Added means that some row is new; new means that all of them are. LIB1 has three read rows
  // besides carol, so it is only the first, while LIB9 with dave alone is both.
  EXPECT_TRUE(m_data->IsItemAdded("LIB1"));
  EXPECT_FALSE(m_data->IsItemNew("LIB1"));
  EXPECT_EQ((QStringList{"alice", "Bob", "carol", "ZED"}), Profiles("LIB1"));
  m_data->UndoItemChanges("LIB1");
  EXPECT_EQ((QStringList{"alice", "Bob", "ZED"}), Profiles("LIB1"));
  AddRow("LIB9", "dave");
  ASSERT_NE(nullptr, m_data->FindItem("LIB9"));
  EXPECT_TRUE(m_data->IsItemNew("LIB9"));
  // The source never held a row of LIB9, so no deletion has to be remembered and the item
  // disappears.
  EXPECT_EQ(1, m_data->DeleteItem("LIB9"));
  EXPECT_EQ(nullptr, m_data->FindItem("LIB9"));
}

TEST_F(EditorData, DeletingAnItemOfReadRowsKeepsItWithEveryRowDeleted) {
  Open("Kestrova Demo Test", "demo.db");
  // The row of LIB2 was read from the source, so its deletion is a change still to be saved, and
  // the item must stay to carry it.
  EXPECT_EQ(1, m_data->DeleteItem("LIB2"));
  ASSERT_NE(nullptr, m_data->FindItem("LIB2"));
  EXPECT_TRUE(m_data->IsItemDeleted("LIB2"));
  // An item with every row deleted counts as partly deleted too.
  EXPECT_TRUE(m_data->IsItemPartlyDeleted("LIB2"));
  EXPECT_FALSE(m_data->IsItemNew("LIB2"));
}

TEST_F(EditorData, TheDemoSourceSavesIntoItsCacheAndExportsItsRows) {
  Open("Kestrova Demo Test", "demo.db");
  EditFirstRow("LIB2", "Y");
  ASSERT_TRUE(m_data->SaveChanges());
  // The order matters: the save is checked first, then the changes become the new state, and then
  // the items are rebuilt from it.
  m_data->ApplyChanges();
  m_data->RebuildItems();
  EXPECT_FALSE(m_data->IsItemModified("LIB2"));
  CString header, line;
  ASSERT_TRUE(m_data->GetExportHeader(header));
  EXPECT_STREQ("OBJECT\tPROFILE\tAUTHORITY\n", header);
  // The row is looked up again after the rebuild and made current for the export. It shows the
  // edited authority, Y in place of N.
  m_data->MoveTo(m_data->FindItem("LIB2")->m_rows[0], 1);
  ASSERT_TRUE(m_data->GetExportLine(line));
  EXPECT_STREQ("LIB2\tX\tY\n", line);
}

TEST_F(EditorData, AnotherDriversSourceFailsTheSaveWithAMessageAndKeepsTheChanges) {
  Open("Plain Source", "plain.db");
  EditFirstRow("LIB1", "X");
  EXPECT_FALSE(m_data->SaveChanges());
  ASSERT_EQ(1, m_data->GetErrorMessages()->GetSize());
  // The kind and the summary make up the first line, the explanation the second. The message list
  // dialog relies on this layout.
  EXPECT_EQ(("E - " + Text(15060) + "\n" + Text(15061)).toStdString(),
            static_cast<const char*>(m_data->GetErrorMessages()->GetAt(0)));
  EXPECT_TRUE(m_data->IsItemModified("LIB1"));
}

TEST_F(EditorData, RowsTakeTheImageOfTheirCatalogProfileAndSortByValue) {
  Open("Kestrova Demo Test", "demo.db");
  KvlDatasource source;
  ASSERT_TRUE(KvlDatasourceManager::GetObjectA()->Connect("Kestrova Demo Test", "KVADMIN_tests", "1.0", "", "", 0, 0,
                                                          source));
  EXPECT_EQ(16912u, m_data->GetProfileImage("SALES"));  // no profile list yet: unknown
  KvlProfileList* profiles = KvlProfileManager::GetObjectA()->GetProfileList(source);
  ASSERT_NE(nullptr, profiles);
  m_data->SetProfileList(profiles);
  // 16912 is also the answer without a profile list, so only SALES and STOCK prove that the list
  // is consulted.
  const struct {
    const char* name;
    UINT image;
  } cases[] = {{"ANN", 16912}, {"SALES", 16911}, {"STOCK", 16939}, {"NOPE", 16912}};
  for (const auto& c : cases) EXPECT_EQ(c.image, m_data->GetProfileImage(c.name)) << c.name;

  // Both items start with image 0, so the images checked below can only come from the update
  // calls.
  PelListItem sales("SALES", 0, nullptr, m_data), nobody("NOPE", 0, nullptr, m_data);
  KvlListCtrl list;
  list.Create(nullptr);
  KvlListInsertItem(list, &sales, -1, TRUE);
  KvlListInsertItem(list, &nobody, -1, TRUE);
  PelListUpdateProfileImage(list, &sales, -1);
  PelListUpdateProfileImage(list, &nobody, 1);
  EXPECT_EQ(16911u, sales.GetResource());
  EXPECT_EQ(16912u, nobody.GetResource());

  // Value 0 is the name and AddValue appends from 1 on, so sales holds SALES, "b", "" and nobody
  // holds NOPE, "A", "x".
  sales.AddValue("b");
  sales.AddValue("");
  nobody.AddValue("A");
  nobody.AddValue("x");
  EXPECT_GT(PelCompareItemValue(&sales, &nobody, 0), 0);  // the names
  EXPECT_GT(PelCompareItemValue(&sales, &nobody, 1), 0);  // "b" after "A", without regard to case
  // A plain text comparison would put the empty value before "x". Swapping the two items must turn
  // the sign round.
  EXPECT_GT(PelCompareItemValue(&sales, &nobody, 2), 0);  // an empty value sorts last
  EXPECT_LT(PelCompareItemValue(&nobody, &sales, 2), 0);
  // The items are locals of this test, so the list is emptied while they still exist.
  list.Model()->Clear();
}

}  // namespace

namespace {

TEST(MessageList, RowsShowTheSummaryWithTheirKindAndTheDetailFollowsTheSelection) {
  // A message is cut at its first line feed. The row shows the line after it, and the detail
  // doubles that one line feed and keeps later ones: "I - Saved", a blank line, "3 rows", "in 2
  // calls". Without a line feed the whole message serves as both. Only the full "E - " makes an
  // error, so "Error-prone" is none.
  const struct {
    const char* message;
    const char* row;
    bool error;
    const char* detail;
  } cases[] = {{"E - State:S1000,Native:1,Origin:[SQLite]\nno such table: SEC", "no such table: SEC", true,
                "E - State:S1000,Native:1,Origin:[SQLite]\n\nno such table: SEC"},
               {"I - Saved\n3 rows\nin 2 calls", "3 rows", false, "I - Saved\n\n3 rows\nin 2 calls"},
               {"E - no line feed", "E - no line feed", true, "E - no line feed"},
               {"Error-prone\ntext", "text", false, "Error-prone\n\ntext"}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.row, PelMessageRowText(c.message)) << c.message;
    EXPECT_EQ(c.error, PelMessageIsError(c.message)) << c.message;
    EXPECT_EQ(c.detail, PelMessageDetail(c.message)) << c.message;
  }
  ConsoleApp();
  CStringArray messages;
  for (const auto& c : cases) messages.Add(c.message);
  // The dialog is given a pointer to the array, which therefore has to outlive it.
  PelMessageListDlg dialog(&messages, "", nullptr);
  ModalAnswerer answer([&](QWidget* modal) {
    auto* list = modal->findChild<QListWidget*>("1501");
    auto* detail = modal->findChild<QPlainTextEdit*>("1502");
    EXPECT_EQ(4, list->count());
    for (int row = 0; row < list->count(); ++row) EXPECT_FALSE(list->item(row)->icon().isNull()) << row;
    EXPECT_EQ(list, modal->findChild<QLabel*>("1503")->buddy());
    EXPECT_EQ(detail, modal->findChild<QLabel*>("1504")->buddy());
    // The first row is selected on opening, so its detail shows without a click.
    EXPECT_EQ(0, list->currentRow());
    EXPECT_EQ(QString(cases[0].detail), detail->toPlainText());
    // Moving the current row is enough to change the detail; nothing else is called in between.
    list->setCurrentRow(1);
    EXPECT_EQ(QString(cases[1].detail), detail->toPlainText());
    EXPECT_EQ(QString::fromUtf8(static_cast<const char*>(ConsoleApp()->m_pszAppName)), modal->windowTitle());
    static_cast<QDialog*>(modal)->reject();
  });
  dialog.DoModal();
  EXPECT_EQ(1, answer.Count());
}

}  // namespace
