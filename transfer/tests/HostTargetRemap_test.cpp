// Remapped targets of stored definitions on the host stand-in: each
// definition loaded, given its new library or table, brought into shape on
// its target server when asked (SQLite through its mapping) and saved; and
// targets applied again once their connection changed.
#include "CChangeConnectionDlg.h"
#include "CChangeObjectRefDlg.h"
#include "CManageConnectionsDlg.h"
#include "CManageObjectRefsDlg.h"
#include "CTransferDefinition.h"
#include "ConnectionMap.h"
#include "HostRemap.h"
#include "ObjectReferences.h"
#include "TargetRemap.h"
#include "TargetText.h"

#include <DulConnection.h>
#include <DulStatement.h>

#include <KvlListCtrl.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <sqlite3.h>

namespace {

// Gives the place of an entry in the distinct references, which is what Change takes, or -1 when
// there is none. The comparison is exact in its letters, so RMOLD and rmold are two entries.
// References loaded by library alone are found with an empty table name.
int Find(const ObjectReferences& references, const char* library, const char* table) {
  const auto& entries = references.DistinctReferences();
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].oldLibrary == CString(library) && entries[i].oldTable == CString(table)) return static_cast<int>(i);
  return -1;
}

// Looks into the file with SQLite itself, not through the driver that made the table. The chain
// stops at the first step that fails, so false also stands for a file that does not open. The name
// is compared by its letters: STOCKCOPY does not find stockcopy.
bool SqliteHasTable(const std::string& file, const char* table) {
  sqlite3* database = nullptr;
  sqlite3_stmt* statement = nullptr;
  bool found = sqlite3_open(file.c_str(), &database) == SQLITE_OK &&
               sqlite3_prepare_v2(database, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", -1,
                                  &statement, nullptr) == SQLITE_OK &&
               sqlite3_bind_text(statement, 1, table, -1, SQLITE_STATIC) == SQLITE_OK &&
               sqlite3_step(statement) == SQLITE_ROW;
  // The statement is finalized first, since SQLite does not close a database that still has one.
  // Both calls accept a null pointer, so they run after a failure too.
  sqlite3_finalize(statement);
  sqlite3_close(database);
  return found;
}

// Gives each test two new, empty libraries and a connection, and helpers that store a definition
// and read its target back from the catalog.
class HostTargetRemap : public HostRemap {
protected:
  void SetUp() override {
    HostRemap::SetUp();
    if (IsSkipped()) return;
    for (const char* library : {"RMOLD", "RMNEW"}) {
      // The result of the drop is ignored because the library need not exist yet; only the CREATE
      // has to succeed.
      RunOnHost(std::string("DROP COLLECTION ") + library);
      ASSERT_TRUE(RunOnHost(std::string("CREATE COLLECTION ") + library));
    }
    Connect();
  }
  // A stored definition whose target has one column and nothing to grant.
  long Stored(const char* name, const char* server, const char* owner, const char* table) {
    CTransferDefinition definition;
    definition.m_strName = name;
    definition.m_strSrcServer = "KVHOST";
    definition.m_strSrcUid = "ADMIN";
    definition.m_strTgtServer = server;
    definition.m_strTgtUid = "ADMIN";
    definition.m_strTgtOwner = owner;
    definition.m_strTgtTable = table;
    definition.m_nPublicPrivs = 0;
    definition.m_stmtMain = CTransferStatement(CTransferStatement::Append, "", "SELECT CUSTNO FROM KVDEMO.CUSTOMERS");
    CTargetColumn column;
    column.m_strName = "CUSTNO";
    column.m_nSqlType = kTypeInteger;
    column.m_nColFlags = CTargetColumn::NullableFlag;
    definition.m_colsTarget.Add(column);
    // An ASSERT cannot be used in a function that returns a value, so a failed save is noted here
    // and the id is returned all the same.
    EXPECT_TRUE(definition.SaveDefinition(m_connection)) << Log();
    return definition.m_nObjectId;
  }
  // The range takes in whatever lies between the two ids, so the definitions should be stored one
  // straight after the other. The rows come in the order of their ids.
  static std::vector<std::string> Targets(long first, long last) {
    return HostRows("SELECT OBJECTID, TGT_OWNER, TGT_TABLE FROM KESTROVA.DEFCTRL WHERE OBJECTID BETWEEN " +
                    std::to_string(first) + " AND " + std::to_string(last) + " ORDER BY 1");
  }
  // Writes an expected row as HostRows gives it: the values joined by bars, and an empty owner as
  // the word NULL.
  static std::string Row(long id, const char* owner, const char* table) {
    return std::to_string(id) + "|" + owner + "|" + table;
  }
};

TEST_F(HostTargetRemap, ValidatedTargetsAreMadeOnTheirServersThenSaved) {
  const long orders = Stored("Orders target", "KVHOST", "RMOLD", "ORDERS");
  // This target names no server or library. The attribute row inserted next leads it to the SQLite
  // source through mapping M1.
  const long items = Stored("Items target", "", "", "ITEMCOPY");
  ASSERT_TRUE(RunOnHost("INSERT INTO KESTROVA.OBATR (OBJECTID, KEYWORD, \"VALUE\") VALUES (" + std::to_string(items) +
                        ", 'JDBC_DATASOURCE', 'M1')"));
  ObjectReferences tables(true, false);
  std::vector<long> ids = {orders, items};
  ASSERT_TRUE(tables.Load(m_connection, ids));
  // The new names are given in small letters and expected in capitals, both in the catalog and as
  // the table that is made.
  tables.Change(Find(tables, "RMOLD", "ORDERS"), "", "rmnew", "orders2");
  tables.Change(Find(tables, "", "ITEMCOPY"), "", "", "stockcopy");
  tables.ApplyTargets(m_connection, true);
  EXPECT_EQ(TakeMessages(), std::vector<QString>{}) << Log();
  EXPECT_EQ(Targets(orders, items), (std::vector<std::string>{Row(orders, "RMNEW", "ORDERS2"),
                                                              Row(items, "NULL", "STOCKCOPY")}));
  // A count of 0 proves that the table exists and is empty; for a table that does not exist
  // HostRows gives no row at all.
  EXPECT_EQ(HostRows("SELECT COUNT(*) FROM RMNEW.ORDERS2"), std::vector<std::string>{"0"});
  EXPECT_TRUE(SqliteHasTable(s_sqlite, "STOCKCOPY"));
  // The definition reads back whole with its new target and its statement.
  CTransferDefinition loaded;
  ASSERT_TRUE(LoadStoredDefinition(loaded, orders, m_connection));
  EXPECT_EQ(loaded.TargetName(), CString("RMNEW.ORDERS2"));
  EXPECT_EQ(loaded.m_stmtMain.m_strSql, CString("SELECT CUSTNO FROM KVDEMO.CUSTOMERS"));
  EXPECT_EQ(loaded.m_colsTarget.GetSize(), 1);
}

TEST_F(HostTargetRemap, UnvalidatedTargetsAreOnlySavedAndOneThatCannotBeLoadedOrSavedKeepsItsRows) {
  const long refused = Stored("Refused", "KVHOST", "RMOLD", "A");
  const long written = Stored("Written", "KVHOST", "rmold", "B");
  const long unreadable = Stored("Unreadable", "KVHOST", "RMOLD", "C");
  // The value is put in behind the editor's back after the save: its eleven characters do not fit
  // the field, so the definition can no longer be loaded.
  ASSERT_TRUE(RunOnHost("UPDATE KESTROVA.DEFCTRL SET TGT_KV_SERVER = 'ELEVENCHARS' WHERE OBJECTID = " +
                        std::to_string(unreadable)));
  // With the first argument false the entries are libraries, not tables. Refused and Unreadable
  // share the entry RMOLD, while Written has the entry rmold to itself.
  ObjectReferences libraries(false, false);
  std::vector<long> ids = {refused, written, unreadable};
  ASSERT_TRUE(libraries.Load(m_connection, ids));
  libraries.Change(Find(libraries, "RMOLD", ""), "", "RMNEW", "");
  libraries.Change(Find(libraries, "rmold", ""), "", "rmold", "");  // the same library in other letters
  DulStatement* statement = nullptr;
  ASSERT_TRUE(DulSucceeded(m_connection->AllocateStatement(statement)));
  // The refusal waits for the next INSERT into DEFCTRL. It is set after the loading and just
  // before the targets are applied, so it meets Refused, the first id, and is used up when Written
  // is saved.
  ASSERT_TRUE(DulSucceeded(statement->ExecuteDirect("{call SP_REFUSE_NEXT_STATEMENT('DEFCTRL', 'INSERT', -913)}", 0)));
  m_connection->FreeStatement(statement);
  libraries.ApplyTargets(m_connection, false);
  // Only Written has changed, from rmold to RMOLD. The other two keep their old library although
  // RMNEW was asked for.
  EXPECT_EQ(Targets(refused, unreadable),
            (std::vector<std::string>{Row(refused, "RMOLD", "A"), Row(written, "RMOLD", "B"),
                                      Row(unreadable, "RMOLD", "C")}));
  // The refused save is in the log; the definition that does not load says why.
  const QString notUpdated = "Error in validation of changes to Definition %1, update was not performed.";
  // The messages follow the order of the ids. Refused gives one, Written none, and Unreadable two:
  // the reason and then the notice.
  EXPECT_EQ(TakeMessages(),
            (std::vector<QString>{notUpdated.arg(refused),
                                  QString("The stored value in DEFCTRL (OBJECTID = %1), column 10, is longer than its "
                                          "field and was not loaded:\nELEVENCHARS").arg(unreadable),
                                  notUpdated.arg(unreadable)}));
  EXPECT_NE(Log().find("Refused for a test on DEFCTRL."), std::string::npos);
  EXPECT_TRUE(HostRows("SELECT COUNT(*) FROM RMNEW.A").empty());  // nothing made without validation
}

TEST_F(HostTargetRemap, ATargetIsAppliedAgainOnceItsConnectionChanged) {
  const long orders = Stored("Orders target", "KVHOST", "RMOLD", "ORDERS");
  ConnectionMap targets(false);
  std::vector<long> ids = {orders};
  ASSERT_TRUE(targets.Load(m_connection, ids));
  targets.Change({0}, "KVHOST", "admin", "secret1", "KVLIB");
  const std::vector<long> written = targets.Apply(m_connection);
  ASSERT_EQ(written, std::vector<long>{orders});
  // Apply changes the stored connection but makes no table; that is left to ReapplyTargets, which
  // takes the ids Apply returned.
  EXPECT_TRUE(HostRows("SELECT COUNT(*) FROM RMOLD.ORDERS").empty());
  ReapplyTargets(m_connection, written);
  EXPECT_EQ(TakeMessages(), std::vector<QString>{});
  EXPECT_EQ(HostRows("SELECT COUNT(*) FROM RMOLD.ORDERS"), std::vector<std::string>{"0"});
  CTransferDefinition loaded;
  ASSERT_TRUE(LoadStoredDefinition(loaded, orders, m_connection));
  EXPECT_EQ(loaded.m_strTgtPwd, CString("SECRET1"));
  EXPECT_EQ(loaded.m_strTgtKvServer, CString("KVLIB"));
}

// Drives the real windows instead of the classes behind them.
TEST_F(HostTargetRemap, TheWindowsApplyTargetsOnlyWhenTheirOptionsSaySo) {
  const long orders = Stored("Orders target", "KVHOST", "RMOLD", "ORDERS");
  // FALSE has to come first: the round with TRUE makes the table, and the check that there is none
  // would fail after it.
  for (BOOL reapply : {FALSE, TRUE}) {
    CManageConnectionsDlg connections(m_connection, FALSE, FALSE, reapply, nullptr);
    connections.m_definitionIds = {orders};
    // DoModal does not return until its window closes, so the answer is set up beforehand. The
    // inner one is set for the same reason before the command that opens the second window.
    WhenModal([&](QWidget* window) {
      WhenModal(window, [](QWidget* change) {
        auto* servers = change->findChild<QListWidget*>("1009");
        servers->setCurrentItem(servers->findItems("KVHOST", Qt::MatchExactly).value(0));
        change->findChild<QLineEdit*>("1034")->setText("admin");
        change->findChild<QLineEdit*>("1037")->setText("secret1");
        dynamic_cast<CChangeConnectionDlg*>(change)->OnCommand(IDOK, 0);
      });
      connections.OnCommand(CManageConnectionsDlg::IDC_CHANGE, 0);  // the one row is selected
      connections.OnCommand(IDOK, 0);
    });
    ASSERT_EQ(connections.DoModal(), IDOK);
    EXPECT_EQ(HostRows("SELECT COUNT(*) FROM RMOLD.ORDERS").size(), reapply ? 1u : 0u);
  }
  CManageObjectRefsDlg tables(m_connection, TRUE, FALSE, TRUE, nullptr);
  tables.m_definitionIds = {orders};
  WhenModal([&](QWidget* window) {
    WhenModal(window, [](QWidget* change) {
      auto* reference = dynamic_cast<CChangeObjectRefDlg*>(change);
      // Only the table name is edited, so the new table is expected in the old library, as
      // RMOLD.ORDERS2.
      reference->Combo(CChangeObjectRefDlg::IDC_TABLE)->setEditText("orders2");
      reference->OnCommand(IDOK, 0);
    });
    tables.OnCommand(CManageObjectRefsDlg::IDC_CHANGE, 0);
    tables.OnCommand(IDOK, 0);
  });
  ASSERT_EQ(tables.DoModal(), IDOK);
  EXPECT_EQ(HostRows("SELECT COUNT(*) FROM RMOLD.ORDERS2"), std::vector<std::string>{"0"});
  EXPECT_EQ(Targets(orders, orders), std::vector<std::string>{Row(orders, "RMOLD", "ORDERS2")});
  EXPECT_EQ(TakeMessages(), std::vector<QString>{});
}

}  // namespace
