/*
 * Turns the handles an application passes into driver objects and normalises its text and type
 * arguments. An HDBC is a number looked up in the registry, while an HSTMT is checked by LiveStmt.
 * A statement call takes its ConnectionTurn first and resolves the statement again afterwards,
 * since it may have been freed while the thread waited.
 */
#include "exporthelpers.h"

#include "connectionregistry.h"
#include "driverstate.h"
#include "livehandles.h"
#include "yconnect.h"
#include "yenv.h"
#include "ystmt.h"

#include <cstring>

int32_t HdbcNumber(SQLHDBC hdbc)
{
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(hdbc));
}

// Null stands both for an unknown number and for a driver without a registry.
YConnect* ConnectionFor(SQLHDBC hdbc, bool clear)
{
    ConnectionRegistry* registry = DriverRegistry();
    YConnect* connection = nullptr;
    if (!registry || !registry->FindConnection(HdbcNumber(hdbc), &connection))
        return nullptr;
    if (clear)
        connection->MakeCurrent();
    else
        connection->Env()->SetCurrentHandle(connection);
    return connection;
}

ConnectionTurn::ConnectionTurn(YConnect* connection)
{
    if (!connection)
        return;
    // Sharing ownership keeps the mutex alive if the connection is deleted during the call. turn_
    // is declared after lock_, so it unlocks before the mutex can go.
    lock_ = connection->callLock;
    turn_ = std::unique_lock<std::recursive_mutex>(*lock_);
}

namespace {

YConnect* ConnectionOf(SQLHSTMT hstmt)
{
    YStmt* statement = LiveStmt(hstmt);
    return statement ? statement->Connection() : nullptr;
}

} // namespace

ConnectionTurn::ConnectionTurn(SQLHSTMT hstmt) : ConnectionTurn(ConnectionOf(hstmt)) {}

YStmt* StatementFor(SQLHSTMT hstmt, bool clear)
{
    YStmt* statement = LiveStmt(hstmt);
    if (!statement)
        return nullptr;
    if (clear)
        statement->Env()->MakeCurrent(statement);
    else
        statement->Env()->SetCurrentHandle(statement);
    // A pending refresh is done here, before the entry point works with the statement.
    if (statement->state & YStmt::kCollectionRefresh)
        statement->Connection()->RefreshStatement(statement);
    return statement;
}

std::string TextArgument(const SQLCHAR* text, SQLSMALLINT length)
{
    if (!text)
        return {};
    const char* p = reinterpret_cast<const char*>(text);
    // The search for the terminator stops at 32767 bytes, the largest length an SQLSMALLINT can
    // state.
    if (length == SQL_NTS)
        return std::string(p, strnlen(p, 32767));
    return length > 0 ? std::string(p, static_cast<size_t>(length)) : std::string();
}

SQLINTEGER StatementLength(const SQLCHAR* text, SQLINTEGER length)
{
    if (!text)
        return length;
    // "SELECT 1" passed with length 9 comes back as 8. SQL_NTS is negative, so it skips the loop
    // and returns unchanged.
    while (length > 0 && text[length - 1] == 0)
        --length;
    return length;
}

SQLSMALLINT Odbc2SqlType(SQLSMALLINT sqlType)
{
    switch (sqlType) {
    case SQL_TYPE_DATE: return SQL_DATE;
    case SQL_TYPE_TIME: return SQL_TIME;
    case SQL_TYPE_TIMESTAMP: return SQL_TIMESTAMP;
    default: return sqlType;
    }
}

SQLSMALLINT ParameterSqlType(SQLSMALLINT sqlType)
{
    switch (sqlType) {
    case SQL_WCHAR: return SQL_CHAR;
    case SQL_WVARCHAR: return SQL_VARCHAR;
    case SQL_WLONGVARCHAR: return SQL_LONGVARCHAR;
    default: return Odbc2SqlType(sqlType);
    }
}
