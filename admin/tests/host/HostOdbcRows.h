// What a statement answers through the suite's driver, read on a connection
// of its own, as the host tests compare it with what they expect.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <string>

// Every row of sql run on dsn, signed on as user with the tests' password
// SECRET1: the columns joined by "|", each row ended by "\n", a NULL as
// "[null]" and each value whole, without the blanks the host pads it with on
// the right. A statement without rows answers "". "[SQLSTATE]" when it
// failed, "[connect]" when the sign-on did.
inline std::string HostRows(const char* dsn, const char* user, const std::string& sql) {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  std::string connect = std::string("DSN=") + dsn + ";UID=" + user + ";PWD=SECRET1";
  std::string result = "[connect]";
  if (SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(connect.data()), SQL_NTS, nullptr, 0,
                                     nullptr, SQL_DRIVER_NOPROMPT))) {
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    SQLRETURN rc = SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS);
    SQLSMALLINT columns = 0;
    if (SQL_SUCCEEDED(rc)) SQLNumResultCols(stmt, &columns);
    result.clear();
    while (SQL_SUCCEEDED(rc) && columns > 0 && SQL_SUCCEEDED(rc = SQLFetch(stmt))) {
      for (SQLSMALLINT column = 1; column <= columns && SQL_SUCCEEDED(rc); ++column) {
        // A long value comes in pieces; each piece but the last fills the buffer.
        std::string text;
        SQLCHAR piece[512];
        SQLLEN length = 0;
        while ((rc = SQLGetData(stmt, static_cast<SQLUSMALLINT>(column), SQL_C_CHAR, piece, sizeof piece, &length)) ==
               SQL_SUCCESS_WITH_INFO)
          text += reinterpret_cast<char*>(piece);
        if (rc == SQL_SUCCESS) text = length == SQL_NULL_DATA ? "[null]" : text + reinterpret_cast<char*>(piece);
        if (rc == SQL_NO_DATA) rc = SQL_SUCCESS;  // a warning came with the whole value: nothing more to read
        while (!text.empty() && text.back() == ' ') text.pop_back();
        result += (column > 1 ? "|" : "") + text;
      }
      if (SQL_SUCCEEDED(rc)) result += "\n";
    }
    if (rc != SQL_NO_DATA && !SQL_SUCCEEDED(rc)) {
      SQLCHAR code[6] = {};
      SQLINTEGER native = 0;
      SQLSMALLINT size = 0;
      SQLGetDiagRec(SQL_HANDLE_STMT, stmt, 1, code, &native, nullptr, 0, &size);
      result = std::string("[") + reinterpret_cast<char*>(code) + "]";
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    SQLDisconnect(dbc);
  }
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return result;
}
