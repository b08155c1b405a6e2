// Another job's open read of the product library, as the host tests use it
// to make the host refuse an administrator's commit while it lasts.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>

#include <string>

// A read of KESTROVA.KVFILSEC inside a transaction on a connection of its
// own, signed on as user; End (or the destructor) rolls it back.
class HostHeldRead {
public:
  HostHeldRead(const char* dsn, const char* user) {
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
    SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
    std::string connect = std::string("DSN=") + dsn + ";UID=" + user + ";PWD=SECRET1";
    SQLCHAR sql[] = "SELECT COUNT(*) FROM KESTROVA.KVFILSEC";
    const bool held =
        SQL_SUCCEEDED(SQLDriverConnect(m_dbc, nullptr, reinterpret_cast<SQLCHAR*>(connect.data()), SQL_NTS, nullptr,
                                       0, nullptr, SQL_DRIVER_NOPROMPT)) &&
        SQL_SUCCEEDED(
            SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0)) &&
        SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &m_stmt)) &&
        SQL_SUCCEEDED(SQLExecDirect(m_stmt, sql, SQL_NTS)) && SQL_SUCCEEDED(SQLFetch(m_stmt));
    EXPECT_TRUE(held) << "the read that holds the library";
  }
  ~HostHeldRead() { End(); }
  HostHeldRead(const HostHeldRead&) = delete;
  HostHeldRead& operator=(const HostHeldRead&) = delete;
  void End() {
    if (m_env == SQL_NULL_HENV) return;
    if (m_stmt != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
    SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
    SQLDisconnect(m_dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    m_env = SQL_NULL_HENV;
  }

private:
  SQLHENV m_env = SQL_NULL_HENV;
  SQLHDBC m_dbc = SQL_NULL_HDBC;
  SQLHSTMT m_stmt = SQL_NULL_HSTMT;
};
