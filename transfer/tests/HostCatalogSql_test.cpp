// Catalog statements on the control connection: values quoted as literals,
// and failing statements logged with their hidden values masked.
#include "HostTransfer.h"
#include "RunLog.h"
#include "SqlValues.h"
#include "StatementExecution.h"
#include "Transactions.h"

#include <DulConnection.h>
#include <DulStatement.h>

using namespace CatalogSql;

namespace {

class HostCatalogSql : public HostTransfer {
protected:
  void SetUp() override {
    HostTransfer::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(StartConnected());
    m_connection = m_app->GetControlConnection();
    ASSERT_TRUE(DulSucceeded(m_connection->AllocateStatement(m_statement)));
  }
  void TearDown() override {
    if (m_statement) m_connection->FreeStatement(m_statement);
    HostTransfer::TearDown();
  }

  DulConnection* m_connection = nullptr;
  DulStatement* m_statement = nullptr;
};

}  // namespace

TEST(SqlValues, TextsBecomeLiteralsAndEmptyTextsNull) {
  EXPECT_EQ(SqlValue(""), "NULL");
  EXPECT_EQ(SqlValue("It's"), "'It''s'");
  EXPECT_EQ(SqlValue("''"), "''''''");
  CString list = "1";
  AppendSqlValue(list, "a");
  AppendSqlValue(list, "");
  EXPECT_EQ(list, "1, 'a', NULL");
}

TEST_F(HostCatalogSql, AFailingStatementIsLoggedWithItsHiddenValuesMasked) {
  const std::string path = s_folder + "/masked.log";
  ASSERT_TRUE(StartLog(TRUE, path.c_str()));
  const CString sql = "insert into NOSUCH values (" + SqlValue("Pa'ss") + ", 'kept')";
  ASSERT_TRUE(BeginTrans(m_connection));
  EXPECT_FALSE(DulSucceeded(ExecuteSql(m_statement, sql, {"Pa'ss"})));
  RollbackTrans(m_connection);
  EndLog();
  const std::string log = ReadTextFile(path);
  EXPECT_NE(log.find("ERROR: insert into NOSUCH values ('****', 'kept')\n"), std::string::npos) << log;
  EXPECT_NE(log.find("NOSUCH"), log.rfind("NOSUCH")) << log;  // the host's message follows
  EXPECT_EQ(log.find("Pa"), std::string::npos) << log;
}
