// The table security editor's save on the host stand-in, through the suite's
// driver: what an administrator grants, excludes and revokes there decides
// what another user signed on through the driver may read and change.
#include "host_process.h"

#include <AdmSecRules.h>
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
// connection of its own; "00000" when it ran.
std::string TesterState(const std::string& sql) {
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
  EXPECT_EQ((std::vector<std::string>{"'NULL','NULL','KVDEMO','NULL','CUSTOMERS (SELECT )','TESTER'",
                                      "'NULL','NULL','KVDEMO','NULL','CUSTOMERS (SELECT GRANT )','ADMIN'",
                                      "'NULL','NULL','KVDEMO','NULL','CUSTOMERS (EXCLUDE)','GHOST'"}),
            std::vector<std::string>(calls.end() - 3, calls.end()));
  EXPECT_STREQ("0", First("SELECT COUNT(*) FROM KESTROVA.KVFILSEC WHERE FLGRP IN ('TESTER', 'ADMIN', 'GHOST')"));
  for (const char* profile : {"TESTER", "ADMIN", "GHOST"})
    EXPECT_TRUE(m_data->IsRowModified("CUSTOMERS/KVDEMO", profile)) << profile;
}

}  // namespace
