// The table security editor's and the row rules' saves on the host
// stand-in, through the suite's driver: what an administrator grants,
// excludes, revokes and limits there decides what another user signed on
// through the driver may read and change.
#include "host_process.h"

#include <AdmSecRowCheck.h>
#include <AdmSecRules.h>
#include <CAdmSecRowResultData.h>
#include <CAdmSecManagers.h>
#include <CTrbConsoleApp.h>
#include <KvTranslation.h>
#include <KvlConnection.h>
#include <KvlDatasource.h>
#include <KvlDatasourceManager.h>
#include <KvlFavoriteListItem.h>
#include <KvlInfoManager.h>
#include <KvlStatement.h>
#include <KvlSubFileResults.h>

#include <QApplication>

#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>
#include <string>

namespace {

constexpr char kDsn[] = "Kestrova Host Security";

// The SQLSTATE of running `sql` (and fetching its first row) as TESTER on a
// connection of its own; "00000" when it ran. first gets the row's first column.
std::string TesterState(const std::string& sql, std::string* first = nullptr) {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  std::string connect = std::string("DSN=") + kDsn + ";UID=TESTER;PWD=SECRET1";
  std::string state = "connect";
  if (SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(connect.data()), SQL_NTS, nullptr, 0,
                                     nullptr, SQL_DRIVER_NOPROMPT))) {
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    SQLRETURN rc = SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS);
    if (SQL_SUCCEEDED(rc) && sql.rfind("SELECT", 0) == 0) rc = SQLFetch(stmt);
    if (SQL_SUCCEEDED(rc) && first != nullptr) {
      SQLCHAR value[64] = {};
      SQLLEN length = 0;
      SQLGetData(stmt, 1, SQL_C_CHAR, value, sizeof value, &length);
      *first = reinterpret_cast<char*>(value);
    }
    state = "00000";
    if (!SQL_SUCCEEDED(rc)) {
      SQLCHAR code[6] = {};
      SQLINTEGER native = 0;
      SQLSMALLINT length = 0;
      SQLGetDiagRec(SQL_HANDLE_STMT, stmt, 1, code, &native, nullptr, 0, &length);
      state = reinterpret_cast<char*>(code);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    SQLDisconnect(dbc);
  }
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return state;
}

class SecurityHost : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    s_host = new kvtest::HostDataSource(KV_SOURCE_DIR, "/tmp/admsec-host", kDsn,
                                        {"--user", "ADMIN:SECRET1", "--user", "TESTER:SECRET1", "--special-authority",
                                         "ADMIN:*SECADM", "--demo-catalog"});
  }
  static void TearDownTestSuite() { delete s_host; }
  void SetUp() override {
    if (!s_host->ready()) GTEST_SKIP() << "the driver or the stand-in is not built";
    static int argc = 1;
    static char name[] = "ADMSEC_host_tests";
    static char* argv[] = {name, nullptr};
    if (qApp == nullptr) {
      auto* app = new CTrbConsoleApp(argc, argv);
      app->SetRegistryKey("Kestrova");
      app->SetProfileName("KVADMIN.INI");
      KvTranslation::SetResourceHandle("A");
    }
    KvlSetSubFileCacheDirectory(s_host->folder().c_str());
    m_set = std::make_unique<KvlInfoManagerSet>();
    KvlInfoManagerSet::m_Self = m_set.get();
    m_table = std::make_unique<KvlFavoriteTableListItem>(
        KvlFavoriteTableListItem::GenerateValueText("Table", "CUSTOMERS", "CUSTOMERS", "", "KVDEMO", "KVDEMO"), "",
        nullptr);
    m_selection.Add(m_table.get());
    ASSERT_TRUE(KvlDatasourceManager::GetObjectA()->Connect(kDsn, "ADMSEC_host_tests", "1.0", "ADMIN", "SECRET1", 0,
                                                            1, m_source));
    PelResultData* data = nullptr;
    ASSERT_TRUE(CAdmSecTableManager::GetObject()->OpenResultData(m_source, &m_selection, data, nullptr, nullptr));
    m_data = dynamic_cast<CAdmSecResultData*>(data);
    ASSERT_NE(nullptr, m_data);
  }
  void TearDown() override {
    if (m_data != nullptr) CAdmSecTableManager::GetObject()->FreeResultData(m_data);
    m_set.reset();
  }
  // The first column of the first row of `sql`, run as the administrator.
  CString First(const char* sql) {
    KvlStatement statement(*m_data->GetConnection()->GetConnectionObject());
    CString value;
    int isNull = 0;
    if (statement.AllocateStatement() && statement.ExecuteDirect(sql) && statement.Fetch())
      statement.GetData(1, value, 4000, isNull);
    return value;
  }
  // The profiles argument of each SP_UPDATE_TABPRIV call the host received.
  std::vector<std::string> TablePrivilegeCalls() {
    std::vector<std::string> calls;
    KvlStatement statement(*m_data->GetConnection()->GetConnectionObject());
    if (!statement.AllocateStatement() || !statement.ExecuteDirect("{CALL SP_PROCEDURE_CALLS}")) return calls;
    while (statement.Fetch() && statement.m_nRetCode != SQL_NO_DATA) {
      CString procedure, parameters;
      int isNull = 0;
      statement.GetData(3, procedure, 64, isNull);
      statement.GetData(5, parameters, 16000, isNull);
      if (std::string(procedure) == "SP_UPDATE_TABPRIV") calls.push_back(std::string(parameters));
    }
    return calls;
  }
  void Save() {
    ASSERT_TRUE(m_data->SaveChanges());
    m_data->ApplyChanges();
  }

  static kvtest::HostDataSource* s_host;
  std::unique_ptr<KvlInfoManagerSet> m_set;
  std::unique_ptr<KvlFavoriteTableListItem> m_table;
  CObArray m_selection;
  KvlDatasource m_source;
  CAdmSecResultData* m_data = nullptr;
};

kvtest::HostDataSource* SecurityHost::s_host = nullptr;

TEST_F(SecurityHost, WhatTheEditorSavesDecidesWhatAnotherUserMayRead) {
  const std::string select = "SELECT CUSTNO FROM KVDEMO.CUSTOMERS";
  ASSERT_EQ("00000", TesterState(select));
  m_data->AddProfile("*PUBLIC", kAdmSecExclude);
  Save();
  EXPECT_EQ("42501", TesterState(select));

  // A grant to TESTER outweighs *PUBLIC's exclusion; read only, so no update.
  m_data->AddProfile("TESTER", kAdmSecRead);
  Save();
  EXPECT_EQ("00000", TesterState(select));
  EXPECT_EQ("42501", TesterState("UPDATE KVDEMO.CUSTOMERS SET CUSTNO = CUSTNO"));

  // The revoke takes it away again.
  m_data->SetLevel("CUSTOMERS/KVDEMO", "TESTER", kAdmSecNone);
  Save();
  EXPECT_EQ("42501", TesterState(select));
}

// The save runs in one transaction as the editor frame runs it: when the
// host refuses the third call, the first two leave nothing behind and every
// change stays pending.
TEST_F(SecurityHost, ARefusedThirdCallLeavesNothingOfTheFirstTwo) {
  m_data->AddProfile("TESTER", kAdmSecRead);
  m_data->AddProfile("ADMIN", kAdmSecManage);
  m_data->AddProfile("GHOST", kAdmSecExclude);  // no such profile on the host
  KvlDatasource datasource(m_data->GetConnection());
  ASSERT_TRUE(datasource.Attach());
  datasource.EnableTransactions(1);
  datasource.StartTransaction();
  EXPECT_FALSE(m_data->SaveChanges());
  datasource.Rollback();
  datasource.EnableTransactions(0);
  datasource.Release();

  EXPECT_FALSE(m_data->GetErrorMessages()->IsEmpty());
  const std::vector<std::string> calls = TablePrivilegeCalls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ((std::vector<std::string>{"NULL,NULL,'KVDEMO',NULL,'CUSTOMERS (SELECT )','TESTER'",
                                      "NULL,NULL,'KVDEMO',NULL,'CUSTOMERS (SELECT GRANT )','ADMIN'",
                                      "NULL,NULL,'KVDEMO',NULL,'CUSTOMERS (EXCLUDE)','GHOST'"}),
            std::vector<std::string>(calls.end() - 3, calls.end()));
  EXPECT_STREQ("0", First("SELECT COUNT(*) FROM KESTROVA.KVFILSEC WHERE FLGRP IN ('TESTER', 'ADMIN', 'GHOST')"));
  for (const char* profile : {"TESTER", "ADMIN", "GHOST"})
    EXPECT_TRUE(m_data->IsRowModified("CUSTOMERS/KVDEMO", profile)) << profile;
}

// Row rules: the administrator's rule for TESTER, saved through the result
// set, is what TESTER then reads.
class RowSecurityHost : public SecurityHost {
protected:
  CAdmSecRowResultData* OpenRows(const char* table) {
    CAdmSecRowResultData* rows = nullptr;
    EXPECT_TRUE(CAdmSecRowManager::GetObject()->OpenResultData(m_source, "KVDEMO", table, rows, nullptr));
    return rows;
  }
  // TESTER's count of the table's rows, and the administrator's count of the rows the condition picks.
  std::string TesterCount(const char* table) {
    std::string count;
    EXPECT_EQ("00000", TesterState(std::string("SELECT COUNT(*) FROM KVDEMO.") + table, &count));
    return count;
  }
  std::string CountWhere(const char* table, const std::string& condition) {
    return std::string(First((std::string("SELECT COUNT(*) FROM KVDEMO.") + table + " WHERE (" + condition + ")").c_str()));
  }
};

TEST_F(RowSecurityHost, TheSavedRuleIsWhatAnotherUserReadsAndItsRemovalGivesAllBack) {
  const std::string all = TesterCount("CUSTOMERS");
  const std::string rules[] = {"CITY = 'Oakfield' OR NAME = 'Lindqvist & Sons'", "\\CUSTNO\\ IN (1001, 1003)",
                               "NAME LIKE 'North%'", "CUSTNO BETWEEN 1002 AND 1003"};
  for (const std::string& rule : rules) {
    CAdmSecRowResultData* rows = OpenRows("CUSTOMERS");
    ASSERT_TRUE(rows->SetProfileRule("TESTER", nullptr, nullptr, rule.c_str()));
    ASSERT_TRUE(rows->SaveChanges()) << rule;
    rows->ApplyChanges(-1L);
    EXPECT_EQ(rule, std::string(First("SELECT RWRULE FROM KESTROVA.KVROWSEC WHERE RWGRP = 'TESTER'")));
    std::string condition = rule;
    for (size_t at; (at = condition.find('\\')) != std::string::npos;) condition.erase(at, 1);
    EXPECT_EQ(CountWhere("CUSTOMERS", condition), TesterCount("CUSTOMERS")) << rule;
    CAdmSecRowManager::GetObject()->FreeResultData(rows);
  }
  CAdmSecRowResultData* rows = OpenRows("CUSTOMERS");
  ASSERT_EQ(1u, rows->GetItems().size());
  EXPECT_TRUE(rows->SetProfileRule("tester", nullptr, nullptr, "*DELETE"));
  ASSERT_TRUE(rows->SaveChanges());
  EXPECT_STREQ("0", First("SELECT COUNT(*) FROM KESTROVA.KVROWSEC WHERE RWGRP = 'TESTER'"));
  EXPECT_EQ(all, TesterCount("CUSTOMERS"));
}

// The editor's save: every table's calls in one transaction, so a rule the
// host refuses at the second table leaves the first table's rule off the
// host and both changes pending.
TEST_F(RowSecurityHost, ARuleRefusedAtTheSecondTableLeavesTheHostUnchanged) {
  CAdmSecRowResultData* customers = OpenRows("CUSTOMERS");
  CAdmSecRowResultData* orders = OpenRows("ORDERS");
  customers->SetProfileRule("TESTER", nullptr, nullptr, "CITY = 'Oakfield'");
  orders->SetProfileRule("TESTER", nullptr, nullptr, "NOCOLUMN = 1");
  KvlDatasource datasource(customers->GetConnection());
  ASSERT_TRUE(datasource.Attach());
  datasource.EnableTransactions(1);
  datasource.StartTransaction();
  EXPECT_TRUE(customers->SaveChanges());
  EXPECT_FALSE(orders->SaveChanges());
  datasource.Rollback();
  datasource.EnableTransactions(0);
  datasource.Release();
  EXPECT_FALSE(orders->GetErrorMessages()->IsEmpty());
  EXPECT_STREQ("0", First("SELECT COUNT(*) FROM KESTROVA.KVROWSEC WHERE RWGRP = 'TESTER'"));
  EXPECT_TRUE(customers->IsModified());
  EXPECT_TRUE(orders->IsModified());
}

// Rules that could reach past one condition are refused by the host at the
// save, whatever the console's check let through; none is stored.
TEST_F(RowSecurityHost, HostileRulesAreRefusedAndNothingIsStored) {
  const std::string all = TesterCount("CUSTOMERS");
  for (const std::string& rule : {std::string("1=1) OR (1=1"), std::string("CUSTNO=1; DELETE FROM KVDEMO.CUSTOMERS"),
                                  std::string("CUSTNO=1 --"), std::string("CUSTNO=1 /*"), std::string("NAME = 'open"),
                                  "NAME = '" + std::string(1020, 'a') + "'"}) {
    CAdmSecRowResultData* rows = OpenRows("CUSTOMERS");
    ASSERT_TRUE(rows->SetProfileRule("TESTER", nullptr, nullptr, rule.c_str()));
    EXPECT_FALSE(rows->SaveChanges()) << rule;
    EXPECT_FALSE(rows->GetErrorMessages()->IsEmpty()) << rule;
    EXPECT_TRUE(rows->IsModified()) << rule;
    CAdmSecRowManager::GetObject()->FreeResultData(rows);
  }
  EXPECT_STREQ("0", First("SELECT COUNT(*) FROM KESTROVA.KVROWSEC"));
  EXPECT_EQ(all, TesterCount("CUSTOMERS"));
  EXPECT_STREQ("3", First("SELECT COUNT(*) FROM KVDEMO.CUSTOMERS"));
}

TEST_F(RowSecurityHost, TheCheckPreparesTheRuleOverItsTable) {
  CAdmSecRowResultData* rows = OpenRows("CUSTOMERS");
  EXPECT_TRUE(PelCheckRowRule(m_source, PelBuildRowCheckSql(rows, "\\CITY\\ = 'Oakfield' OR CUSTNO IN (1, 2)")));
  // A refusal's diagnostics come from the host's prepare.
  KvlStatement statement(*rows->GetConnection()->GetConnectionObject());
  ASSERT_TRUE(statement.AllocateStatement());
  EXPECT_FALSE(statement.Prepare(PelBuildRowCheckSql(rows, "NOCOLUMN = 1")));
  EXPECT_FALSE(statement.m_strErrors.IsEmpty());
  EXPECT_STREQ("0", First("SELECT COUNT(*) FROM KESTROVA.KVROWSEC"));
}

}  // namespace
