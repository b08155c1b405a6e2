// What every entry point does first: turn its handle into the driver's
// object (or answer SQL_INVALID_HANDLE) and make it the current handle.
#pragma once

#include <sql.h>
#include <sqlext.h>
#include <string>

class YConnect;
class YEnv;
class YStmt;

int32_t HdbcNumber(SQLHDBC hdbc);
// The connection behind an HDBC, made current with its diagnostics cleared
// when `clear` is set.
YConnect* ConnectionFor(SQLHDBC hdbc, bool clear);
// A live statement, made current (and cleared) when asked.
YStmt* StatementFor(SQLHSTMT hstmt, bool clear);
// Opens every statement entry point: the live statement, made current with
// its earlier diagnostics dropped when `clear` is set.
#define KV_STATEMENT_CALL(clear)                                                                     \
    YStmt* statement = StatementFor(hstmt, clear);                                                   \
    if (!statement)                                                                                  \
        return SQL_INVALID_HANDLE;

// A text argument with its length (SQL_NTS: up to the terminator).
std::string TextArgument(const SQLCHAR* text, SQLSMALLINT length);
