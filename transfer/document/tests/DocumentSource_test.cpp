// The source statement of a definition on SQLite and on the host stand-in:
// taken from the builder, a copy or a stored definition (the time-stamp
// marker taken off), refused when it does not validate, translated into
// native SQL and described into source columns and tables, and never run
// when it is no SELECT.
#include "HostDocument.h"
#include "TransferObjects.h"
#include "TransferTestApp.h"

#include <KvlDataSourcePage.h>

#include <sqlite3.h>

namespace {

using Def = CTransferDefinition;

std::vector<std::string> Names(const CTargetColumnArray& columns) {
  std::vector<std::string> names;
  for (int i = 0; i < columns.GetSize(); ++i) names.emplace_back(columns[i]->m_strName);
  return names;
}

class DocumentSource : public HostDocument {
protected:
  void SetUp() override {
    HostDocument::SetUp();
    if (IsSkipped()) return;
    Prepare("SELECT code, amount FROM orders");
  }
  std::vector<std::string> SourceNames() { return Names(Definition().m_colsSource); }
  static std::vector<std::string> SqliteRows(const std::string& sql) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    sqlite3_open(s_sqlite.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK)
      while (sqlite3_step(statement) == SQLITE_ROW)
        rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
  }
};

TEST_F(DocumentSource, ALoadedStatementIsDescribedIntoColumnsAndTables) {
  EXPECT_TRUE(m_doc->IsSourceValid());
  EXPECT_EQ(SourceNames(), (std::vector<std::string>{"code", "amount"}));
  const CTargetColumn& amount = *Definition().m_colsSource[1];
  EXPECT_EQ(amount.m_strSourceExpr, CString("amount"));
  EXPECT_FALSE(m_doc->NativeSql().IsEmpty());
  EXPECT_EQ(Definition().m_stmtMain.m_strSql, m_doc->NativeSql());
  // SQLite has no schemas: the table's owner is its database, quoted.
  ASSERT_EQ(Definition().m_sourceTables.size(), 1u);
  EXPECT_EQ(QString(Definition().m_sourceTables[0].m_strOwner).toUpper(), QString::fromStdString("'" + s_sqlite + "'").toUpper());
  EXPECT_EQ(Definition().m_sourceTables[0].m_strTable, CString("orders"));
}

TEST_F(DocumentSource, TheBuildersStatementAndACopyAreTakenWithTheirChanges) {
  m_doc->Select().SetText("SELECT code, note FROM lines");
  m_doc->Select().Validate(TRUE);
  m_doc->SetSourceStatement("");
  EXPECT_EQ(SourceNames(), (std::vector<std::string>{"code", "note"}));
  EXPECT_TRUE(Definition().m_nDefFlags & Def::StatementsChanged);
  EXPECT_TRUE(Definition().m_stmtSource.m_strSql.Find("lines") >= 0) << Definition().m_stmtSource.m_strSql;
  // The source wizard's statement, made on the same data source.
  DulSelectStatement wizard(g_pLocalVariableManager, g_pGlobalVariableManager, g_pDataSourceManager);
  CString source = "Transfer Sqlite";
  ASSERT_TRUE(KvlDataSourcePage::SetDataSource(wizard, source, 0, nullptr));
  wizard.SetText("SELECT orders.code, lines.code, amount + 1 FROM orders, lines");
  wizard.Validate(TRUE);
  m_doc->CopySourceStatement(wizard);
  // Two columns of one name are told apart.
  const std::vector<std::string> names = SourceNames();
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], "code0");
  EXPECT_EQ(names[1], "code1");
  EXPECT_EQ(TakeMessages(), std::vector<QString>{});
}

TEST_F(DocumentSource, TheTimeStampMarkerIsTakenOffAStoredStatementInBothForms) {
  struct Case {
    const char* text;
    bool stamp;
    std::vector<std::string> names;
  } cases[] = {
      {"SELECT '1962-09-22-06.12.18.243036', code FROM orders", true, {"code"}},
      {"SELECT TIMESTAMP('1962-09-22-06.12.18.243036'), code FROM orders", true, {"code"}},
      {"SELECT '1962-09-22-06.12.18.243036', code FROM orders", false, {"COLUMN0", "code"}},
  };
  for (const Case& c : cases) {
    if (c.stamp) Definition().m_nDefFlags |= Def::StampTargetRows;
    else Definition().m_nDefFlags &= ~Def::StampTargetRows;
    m_doc->LoadSourceStatement(c.text, TRUE);
    EXPECT_EQ(SourceNames(), c.names) << c.text;
    EXPECT_EQ(Definition().m_stmtSource.m_strSql.Find("1962") >= 0, !c.stamp) << c.text;
  }
  EXPECT_EQ(TakeMessages(), std::vector<QString>{});
}

TEST_F(DocumentSource, AStatementThatDoesNotValidateIsMarkedAndNeverRun) {
  struct Case {
    const char* text;
  } cases[] = {{"SELEC code FROM orders"}, {"DELETE FROM orders"}, {"SELECT 1; DROP TABLE lines"}};
  for (const Case& c : cases) {
    Definition().m_nDefFlags |= Def::StampTargetRows;
    // A stored definition whose texts are both not valid.
    Definition().SetSourceStatementText(c.text, FALSE);
    m_doc->LoadSourceStatement(c.text, FALSE);
    EXPECT_FALSE(m_doc->IsSourceValid()) << c.text;
    EXPECT_EQ(Definition().m_nDefFlags & (Def::SourceValid | Def::StampTargetRows), 0) << c.text;
    EXPECT_EQ(m_doc->Select().GetSqlError()->ErrorCode(), 5u) << c.text;
    const std::vector<QString> messages = TakeMessages();
    ASSERT_FALSE(messages.empty()) << c.text;
    EXPECT_TRUE(messages[0].endsWith("\n\nThe source statement contained in this definition cannot be validated.  "
                                     "When you wish to modify the statement use the SQL Editor from the source menu."))
        << messages[0].toStdString();
  }
  EXPECT_EQ(SqliteRows("SELECT COUNT(*) FROM orders"), std::vector<std::string>{"1"});
  EXPECT_EQ(SqliteRows("SELECT COUNT(*) FROM sqlite_master WHERE name = 'lines'"), std::vector<std::string>{"1"});
}

TEST_F(DocumentSource, AnUndescribedSourceHasNoColumns) {
  ASSERT_FALSE(Definition().m_colsSource.GetSize() == 0);
  m_doc->LoadSourceStatement("SELECT nothere FROM orders", FALSE);
  EXPECT_EQ(Definition().m_colsSource.GetSize(), 0);
  EXPECT_TRUE(Definition().m_bSourceUndescribed);
  TakeMessages();
}

TEST_F(DocumentSource, AHostSourceGivesItsNativeSqlAndItsLibraries) {
  // A document of its own: moving the SQLite statement would ask to link its tables anew.
  m_doc = std::make_unique<CTransferDoc>();
  m_doc->SetDefinition(new CTransferDefinition);
  ASSERT_TRUE(ConnectSide("Transfer Source", TRUE));
  // The statement's own look-ups sign on too.
  ModalAnswers answers(DriverWindow);
  m_doc->LoadSourceStatement("SELECT CUSTNO, NAME FROM CUSTOMERS", FALSE);
  EXPECT_TRUE(m_doc->IsSourceValid());
  EXPECT_EQ(SourceNames(), (std::vector<std::string>{"CUSTNO", "NAME"}));
  EXPECT_FALSE(m_doc->NativeSql().IsEmpty());
  // A table named without its library gets the one the catalog finds.
  ASSERT_EQ(Definition().m_sourceTables.size(), 1u);
  EXPECT_EQ(Definition().m_sourceTables[0].m_strOwner, CString("KVDEMO"));
  EXPECT_EQ(Definition().m_sourceTables[0].m_strServer, CString("KVHOST"));
  Definition().SetSourceStatementText("DELETE FROM KVDEMO.CUSTOMERS", FALSE);
  m_doc->LoadSourceStatement("DELETE FROM KVDEMO.CUSTOMERS", FALSE);
  EXPECT_FALSE(m_doc->IsSourceValid());
  TakeMessages();
  EXPECT_EQ(HostRows("SELECT COUNT(*) FROM KVDEMO.CUSTOMERS WHERE CUSTNO = 1001"), std::vector<std::string>{"1"});
}

}  // namespace
