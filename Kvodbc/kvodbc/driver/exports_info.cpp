// Entry points of a connection's options and information: SQLSetConnectOption,
// SQLGetConnectOption and SQLGetInfo.
#include "exporthelpers.h"
#include "connectoptions.h"
#include "yconnect.h"

namespace {

SQLRETURN ReturnOf(int result)
{
    return result == 0 ? SQL_SUCCESS : result == 1 ? SQL_SUCCESS_WITH_INFO : SQL_ERROR;
}

} // namespace

SQLRETURN SQL_API SQLSetConnectOption(SQLHDBC hdbc, SQLUSMALLINT option, SQLULEN value)
{
    YConnect* connection = ConnectionFor(hdbc, false);
    if (!connection)
        return SQL_INVALID_HANDLE;
    ConnectionTurn turn(connection);
    return ReturnOf(connection->SetConnectOption(option, static_cast<uintptr_t>(value)));
}

// ODBC 2 gives no buffer length: a text answer is bounded by the ODBC
// maximum option string length.
SQLRETURN SQL_API SQLGetConnectOption(SQLHDBC hdbc, SQLUSMALLINT option, SQLPOINTER value)
{
    YConnect* connection = ConnectionFor(hdbc, true);
    if (!connection)
        return SQL_INVALID_HANDLE;
    ConnectionTurn turn(connection);
    return ReturnOf(connection->GetConnectOption(option, value, kOptionTextSize));
}

SQLRETURN SQL_API SQLGetInfo(SQLHDBC hdbc, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT bufferLength,
                             SQLSMALLINT* outputLength)
{
    YConnect* connection = ConnectionFor(hdbc, false);
    if (!connection)
        return SQL_INVALID_HANDLE;
    ConnectionTurn turn(connection);
    return ReturnOf(connection->GetInfo(type, value, bufferLength, outputLength));
}
