// Catalog statements on the control connection: values quoted as literals,
// and failing statements logged with their hidden values masked.
#include "HostTransfer.h"
#include "RunLog.h"
#include "SqlValues.h"
#include "StatementExecution.h"
#include "Transactions.h"

#include <DulConnection.h>
#include <DulStatement.h>

#include <sql.h>
#include <sqlext.h>

#include <string>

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

// A rollback right after an insert, whether it stored a row or failed, ends
// the transaction each time: no statement of the connection (the editor's
// own, made at its start, included) is left executing.
TEST_F(HostCatalogSql, ARollbackRightAfterAnInsertTakesItBack) {
  for (int run = 0; run < 60; ++run) {
    ASSERT_TRUE(BeginTrans(m_connection)) << run;
    const bool fails = run % 2 == 1;
    const CString sql = fails ? "insert into NOSUCH values (1)" : "insert into OBATR values (77, NULL, 'K', 'V')";
    ASSERT_EQ(DulSucceeded(ExecuteSql(m_statement, sql, {})), !fails) << run;
    const BOOL rolledBack = RollbackTrans(m_connection);
    CString text;
    m_connection->Error().Message(text);
    ASSERT_TRUE(rolledBack) << run << ": " << static_cast<const char*>(text);
  }
  ASSERT_TRUE(DulSucceeded(m_statement->ExecuteDirect("select count(*) from OBATR where OBJECTID = 77", 0)));
  ASSERT_EQ(m_statement->Fetch(0), Success);
  long rows = -1;
  int isNull = 0;
  ASSERT_TRUE(DulSucceeded(m_statement->GetData(1, rows, isNull)));
  EXPECT_EQ(rows, 0);
}

// The schedule procedures take the editor's call texts through the driver:
// the entry comes back as six digits and reads back as saved.
TEST_F(HostCatalogSql, AScheduleEntryIsMadeReadAndRemovedByTheEditorsCalls) {
  ASSERT_TRUE(DulSucceeded(m_statement->ExecuteDirect(
      "{call sp_schedule_job( 'KVFRNT', NULL, 'KESTROVA/STRRX OBJNAME(*OBJID) OBJID(5) JOBNAME(KVFRNT)', 'It''s a set',"
      " '*USRPRF   ', '*WEEKLY', '*NONE', '*MON      *SUN      ', NULL, '*CURRENT', NULL, NULL, 'KVRXJOBQ  KESTROVA' )}",
      0)));
  ASSERT_EQ(m_statement->Fetch(0), Success);
  CString entry;
  int isNull = 0;
  ASSERT_TRUE(DulSucceeded(m_statement->GetData(1, entry, 7, isNull)));
  EXPECT_EQ(entry.GetLength(), 6);
  m_statement->CloseCursor();
  ASSERT_TRUE(DulSucceeded(m_statement->ExecuteDirect("{call sp_rtv_job_schedule( 'KVFRNT    ', '" + entry + "' )}", 0)));
  CString code, days, frequency;
  while (m_statement->Fetch(0) == Success) {
    m_statement->GetData(1, code, 2, isNull);
    if (code != "S") continue;
    m_statement->GetData(5, days, 71, isNull);
    m_statement->GetData(7, frequency, 11, isNull);
  }
  m_statement->CloseCursor();
  EXPECT_EQ(days, "*MON      *SUN      ");
  EXPECT_EQ(frequency, "*WEEKLY");
  EXPECT_TRUE(DulSucceeded(m_statement->ExecuteDirect("{call sp_remove_job_schedule('KVFRNT    ', '" + entry + "')}", 0)));
}

// A fetch that waits for a row another job holds and is then refused
// leaves no statement of the control connection executing: the next
// transaction still ends.
class HostCatalogLocks : public HostCatalogSql {
protected:
  static void SetUpTestSuite() { StartStandIn({"--lock-wait", "0.3"}); }
};

TEST_F(HostCatalogLocks, ATransactionEndsAfterAFetchThatWaitedInVain) {
  const char* query = "select OBJECTID from KESTROVA.OBINST order by OBJECTID desc for update of TYPE";
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC holder = SQL_NULL_HDBC;
  SQLHSTMT held = SQL_NULL_HSTMT;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &holder);
  const std::string connect = "DSN=Transfer Control;UID=ADMIN;PWD=SECRET1";
  ASSERT_TRUE(SQL_SUCCEEDED(SQLDriverConnect(holder, nullptr, (SQLCHAR*)connect.c_str(), SQL_NTS, nullptr, 0, nullptr,
                                             SQL_DRIVER_NOPROMPT)));
  SQLSetConnectAttr(holder, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
  SQLAllocHandle(SQL_HANDLE_STMT, holder, &held);
  SQLCHAR state[6] = {}, message[512] = {};
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  const SQLRETURN opened = SQLExecDirect(held, (SQLCHAR*)query, SQL_NTS);
  if (!SQL_SUCCEEDED(opened))
    SQLGetDiagRec(SQL_HANDLE_STMT, held, 1, state, &native, message, sizeof message, &length);
  ASSERT_TRUE(SQL_SUCCEEDED(opened)) << state << " " << message;
  const SQLRETURN holding = SQLFetch(held);  // the lock is the fetch's, row or none
  ASSERT_TRUE(SQL_SUCCEEDED(holding) || holding == SQL_NO_DATA);

  ASSERT_TRUE(DulSucceeded(m_statement->ExecuteDirect(query, 0)));
  EXPECT_EQ(m_statement->Fetch(0), Error);  // SQL0913 once the lock wait is over
  m_statement->CloseCursor();
  ASSERT_TRUE(BeginTrans(m_connection));
  ASSERT_TRUE(DulSucceeded(ExecuteSql(m_statement, "insert into OBATR values (78, NULL, 'K', 'V')", {})));
  CString text;
  const BOOL rolledBack = RollbackTrans(m_connection);
  m_connection->Error().Message(text);
  EXPECT_TRUE(rolledBack) << static_cast<const char*>(text);

  SQLEndTran(SQL_HANDLE_DBC, holder, SQL_ROLLBACK);
  SQLFreeHandle(SQL_HANDLE_STMT, held);
  SQLDisconnect(holder);
  SQLFreeHandle(SQL_HANDLE_DBC, holder);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
}
