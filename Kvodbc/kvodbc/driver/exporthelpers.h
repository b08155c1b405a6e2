// What every entry point does first: turn its handle into the driver's
// object (or answer SQL_INVALID_HANDLE) and make it the current handle.
#pragma once

#include <memory>
#include <mutex>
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

// A call's turn on a connection, held for the whole call: requests and
// replies of threads sharing the connection never interleave on the wire.
class ConnectionTurn {
public:
    explicit ConnectionTurn(YConnect* connection);
    explicit ConnectionTurn(SQLHSTMT hstmt);

private:
    std::shared_ptr<std::recursive_mutex> lock_;
    std::unique_lock<std::recursive_mutex> turn_;
};

// Opens every statement entry point: the turn on the statement's connection,
// then the live statement, made current with its earlier diagnostics dropped
// when `clear` is set.
#define KV_STATEMENT_CALL(clear)                                                                     \
    ConnectionTurn turn(hstmt);                                                                      \
    YStmt* statement = StatementFor(hstmt, clear);                                                   \
    if (!statement)                                                                                  \
        return SQL_INVALID_HANDLE;

// A text argument with its length (SQL_NTS: up to the terminator).
std::string TextArgument(const SQLCHAR* text, SQLSMALLINT length);

// A statement text's length: zero bytes at the very end of a given length
// (a length that counts the terminator) end the text.
SQLINTEGER StatementLength(const SQLCHAR* text, SQLINTEGER length);

// ODBC 3's date, time and timestamp types (91 to 93, the same numbers as SQL
// and as C types) as the ODBC 2 ones; the Driver Manager passes them on.
SQLSMALLINT Odbc2SqlType(SQLSMALLINT sqlType);
// A parameter's SQL type as the driver takes it: also the wide character
// types (-8 to -10) as their narrow ones; the value's C type says the rest.
SQLSMALLINT ParameterSqlType(SQLSMALLINT sqlType);
