// A test editor over the stand-in's KVDEMO.CUSTOMERS through the suite's
// driver: items by city with their rows in name order, undo and delete of
// added rows, a save that sends one INSERT per added row, and the one the
// stand-in refuses shown in the message list.
#include "host_process.h"

#include <CTrbConsoleApp.h>
#include <KvTranslation.h>
#include <KvlConnection.h>
#include <KvlDatabase.h>
#include <KvlDatasource.h>
#include <KvlDatasourceManager.h>
#include <KvlInfoManager.h>
#include <KvlStatement.h>
#include <KvlStringListItem.h>
#include <KvlSubFileResults.h>
#include <PelFilters.h>
#include <PelMessageListDlg.h>
#include <PelResultData.h>

#include <QApplication>
#include <QListWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Doubles each apostrophe and puts the text in quotes: O'Brien Goods becomes 'O''Brien Goods'.
// Without the doubling the literal would end after the O.
CString Quoted(const CString& text) {
  CString doubled = text;
  doubled.Replace("'", "''");
  return "'" + doubled + "'";
}

// One item per city, a row per customer sorted by name.
class CustomerEditorData : public PelResultData {
public:
  void UpdateItem(const char*, PelData*, int) override {}
  void SetColumnHeadings(KvlDisplayColumnArray&) override {}
  CString GetItemKey(KvlListItem* item) override { return item->GetString(); }
  // Field numbers follow the SELECT in BuildSQL: 0 is the city, 1 the name, 2 the customer number.
  // Changing the column order there means changing the keys, the sort and the INSERT here.
  CString GetRowKey() override { return GetField(0L); }
  void GetRowSortKey(CString& text) override { text = GetField(1L); }
  int SetKeyFields(const char* city, const char* name) override {
    SetField(0L, city);
    return SetField(1L, name);
  }
  void BuildSQL(KvlDatasource*, CStringArray& statements) override {
    PelBuildInFilter(GetKeyMap(), "SELECT CITY, NAME, CUSTNO FROM KVDEMO.CUSTOMERS WHERE", "CITY", statements);
  }
  int GetSecondKeyColumn() override { return 1; }
  int GetThirdKeyColumn() override { return 2; }
  // Each added row is one INSERT; every refusal is kept with its diagnostics.
  BOOL SaveChanges() override {
    // Messages of an earlier save go first, so the list describes this attempt alone. A FALSE from
    // CanSendChanges therefore comes back with no message.
    m_messages.RemoveAll();
    if (!CanSendChanges()) return FALSE;
    BOOL saved = TRUE;
    for (int i = 0; i < GetModifiedRowCount(); ++i) {
      // GetCurrentRowInfo and GetField work on the current row, so the move has to come before
      // both. Modified rows that weren't added are passed over without a statement.
      MoveToModifiedRow(i);
      if (!GetCurrentRowInfo()->IsAdd()) continue;
      KvlStatement statement(*GetConnection()->GetConnectionObject());
      // The table takes number, name, city, the reverse of the SELECT: VALUES (1020, 'O''Brien
      // Goods', 'Oakfield'). The number goes in unquoted.
      const CString sql = "INSERT INTO KVDEMO.CUSTOMERS VALUES (" + GetField(2L) + ", " + Quoted(GetField(1L)) +
                          ", " + Quoted(GetField(0L)) + ")";
      if (statement.AllocateStatement() && statement.ExecuteDirect(sql)) continue;
      // A refusal is noted and the loop goes on, so the rows after it are still sent and those
      // before it stay inserted.
      saved = FALSE;
      for (int e = 0; e < statement.m_strErrors.GetSize(); ++e) m_messages.Add(statement.m_strErrors[e]);
    }
    return saved;
  }
  KvlListItem* CreateListItem(const char* key, KvlRowInfo* firstRow) override {
    return new PelListItem(key, GetProfileImage(key), firstRow, this);
  }
};

class CustomerEditorManager : public PelInfoManager {
public:
  PelResultData* CreateResultData() override { return new CustomerEditorData; }
  void InitColumnHeadings() override { KvlAddColumnHeading(m_headings, 0, "City", 0, 1, 10, 1); }
  UINT GetWaitTextId() override { return 15013; }
};

// The host is shared but each test loads its own result data. Saved rows remain on the host, so a
// new test should not count on Oakfield holding only its first customers.
class HostEditor : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    s_host = new kvtest::HostDataSource(KV_SOURCE_DIR, "/tmp/kvadmin-editor", "Kestrova Host Editor",
                                        {"--user", "ADMIN:SECRET1"});
  }
  static void TearDownTestSuite() { delete s_host; }
  void SetUp() override {
    if (!s_host->ready()) GTEST_SKIP() << "the driver or the stand-in is not built";
    // Static because Qt keeps a reference to argc and uses argv for as long as the application
    // lives, which is longer than one SetUp. A process can have only one application, hence the
    // check of qApp.
    static int argc = 1;
    static char name[] = "KVADMIN_host_tests";
    static char* argv[] = {name, nullptr};
    if (qApp == nullptr) {
      auto* app = new CTrbConsoleApp(argc, argv);
      app->SetRegistryKey("Kestrova");
      app->SetProfileName("KVADMIN.INI");
      KvTranslation::SetResourceHandle("A");
    }
    KvlSetSubFileCacheDirectory(s_host->folder().c_str());
    m_set = std::make_unique<KvlInfoManagerSet>();
    m_manager.InitColumnHeadings();
    // m_cities owns the items while m_selection holds bare pointers to them, so the items must
    // stay alive as long as the selection is used.
    for (const char* city : {"Kestrel Bay", "Oakfield"}) m_cities.push_back(std::make_unique<KvlStringListItem>(city));
    for (auto& city : m_cities) m_selection.Add(city.get());
    ASSERT_TRUE(KvlDatasourceManager::GetObjectA()->Connect("Kestrova Host Editor", "KVADMIN_host_tests", "1.0",
                                                            "ADMIN", "SECRET1", 0, 1, m_source));
    ASSERT_TRUE(m_manager.OpenResultData(m_source, &m_selection, m_data, nullptr, nullptr));
  }
  void TearDown() override {
    // TearDown also runs after a skipped or failed SetUp, when m_data is still null. The data is
    // given back to its manager before the manager set goes.
    if (m_data != nullptr) m_manager.FreeResultData(m_data);
    m_set.reset();
  }
  QStringList Names(const char* city) {
    QStringList names;
    // Moves the current row as it goes, so a caller can't rely on the earlier position afterwards.
    // The city must have an item, since the result of FindItem is used unchecked.
    for (KvlRowInfo* row : m_data->FindItem(city)->m_rows) {
      m_data->MoveTo(row, 1);
      names << QString::fromUtf8(static_cast<const char*>(m_data->GetField(1L)));
    }
    return names;
  }
  void AddRow(const char* city, const char* name, const char* number) {
    // The fields are filled before AddNew makes a row of them, and RebuildItems then sorts the row
    // under its city, creating the item if the city is new.
    m_data->SetKeyFields(city, name);
    m_data->SetField(2L, number);
    m_data->AddNew();
    m_data->RebuildItems();
  }

  static kvtest::HostDataSource* s_host;
  std::unique_ptr<KvlInfoManagerSet> m_set;
  CustomerEditorManager m_manager;
  std::vector<std::unique_ptr<KvlStringListItem>> m_cities;
  CObArray m_selection;
  KvlDatasource m_source;
  PelResultData* m_data = nullptr;
};

kvtest::HostDataSource* HostEditor::s_host = nullptr;

TEST_F(HostEditor, ItemsByKeyInSortOrderAndUndoAndDeleteOfAddedRows) {
  EXPECT_EQ(2u, m_data->GetItems().size());
  EXPECT_EQ((QStringList{"Harbour Supplies"}), Names("Kestrel Bay"));
  AddRow("Kestrel Bay", "Abbey Crates", "1010");
  EXPECT_EQ((QStringList{"Abbey Crates", "Harbour Supplies"}), Names("Kestrel Bay"));
  EXPECT_TRUE(m_data->IsItemAdded("Kestrel Bay"));
  m_data->UndoItemChanges("Kestrel Bay");
  EXPECT_EQ((QStringList{"Harbour Supplies"}), Names("Kestrel Bay"));
  // Fernhill wasn't in the selection and has no row from the host, so it counts as new, and
  // deleting it drops the item altogether. Kestrel Bay above kept its loaded row through the undo.
  AddRow("Fernhill", "Fern Tools", "1011");
  EXPECT_TRUE(m_data->IsItemNew("Fernhill"));
  EXPECT_EQ(1, m_data->DeleteItem("Fernhill"));
  EXPECT_EQ(nullptr, m_data->FindItem("Fernhill"));
}

TEST_F(HostEditor, TheSaveSendsTheAddedRowsAndTheRefusedOneShowsInTheMessageList) {
  AddRow("Oakfield", "O'Brien Goods", "1020");
  AddRow("Oakfield", "Twin Mill", "1002");  // the number is taken: refused
  EXPECT_FALSE(m_data->SaveChanges());
  ASSERT_EQ(1, m_data->GetErrorMessages()->GetSize());
  const QString message = QString::fromUtf8(static_cast<const char*>(m_data->GetErrorMessages()->GetAt(0)));
  EXPECT_TRUE(PelMessageIsError(message)) << message.toStdString();

  KvlStatement check(*m_data->GetConnection()->GetConnectionObject());
  ASSERT_TRUE(check.AllocateStatement());
  // Ordered by number, so 1002 is fetched first. It still carries its old name, and 1020 is there:
  // the refusal neither replaced the existing row nor took back the other insert.
  ASSERT_TRUE(check.ExecuteDirect("SELECT NAME FROM KVDEMO.CUSTOMERS WHERE CUSTNO IN (1002, 1020) ORDER BY CUSTNO"));
  CString name;
  int isNull = 0;
  ASSERT_TRUE(check.Fetch());
  check.GetData(1, name, 64, isNull);
  EXPECT_STREQ("North Mill Traders", name);
  ASSERT_TRUE(check.Fetch());
  check.GetData(1, name, 64, isNull);
  EXPECT_STREQ("O'Brien Goods", name);

  PelMessageListDlg dialog(m_data->GetErrorMessages(), "", nullptr);
  QStringList rows;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* modal = QApplication::activeModalWidget();
    // A tick may come before the dialog is up; it does nothing and the next one, 20 ms later,
    // tries again.
    if (modal == nullptr) return;
    auto* list = modal->findChild<QListWidget*>("1501");
    for (int row = 0; list != nullptr && row < list->count(); ++row) rows << list->item(row)->text();
    static_cast<QDialog*>(modal)->reject();
  });
  // Started before DoModal, which blocks until the timer's reject ends it.
  answer.start(20);
  dialog.DoModal();
  ASSERT_EQ(1, rows.size());
  EXPECT_EQ(PelMessageRowText(message), rows[0]);
}

}  // namespace
