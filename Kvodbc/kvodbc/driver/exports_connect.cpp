// Entry points of a connection: connect, disconnect, transactions and
// statement allocation.
#include "connectionregistry.h"
#include "driverconnect.h"
#include "driverstate.h"
#include "exporthelpers.h"
#include "yconnect.h"
#include "yenv.h"
#include "ystmt.h"

namespace {

// SQL_NTS is -3 and passes, as do 0 and above; -1 is refused.
bool BadLength(SQLSMALLINT length)
{
    return length < 0 && length != SQL_NTS;
}

} // namespace

SQLRETURN SQL_API SQLConnect(SQLHDBC hdbc, SQLCHAR* dataSource, SQLSMALLINT dsLength, SQLCHAR* user,
                             SQLSMALLINT userLength, SQLCHAR* password, SQLSMALLINT passwordLength)
{
    // Called for its check and for clearing old diagnostics. ConnectCall gets the number and not
    // the object, because a parked connection may take over the HDBC's entry while connecting.
    if (!ConnectionFor(hdbc, true))
        return SQL_INVALID_HANDLE;
    return ConnectCall(HdbcNumber(hdbc), TextArgument(dataSource, dsLength), TextArgument(user, userLength),
                       TextArgument(password, passwordLength));
}

SQLRETURN SQL_API SQLDriverConnect(SQLHDBC hdbc, SQLHWND window, SQLCHAR* in, SQLSMALLINT inLength, SQLCHAR* out,
                                   SQLSMALLINT outMax, SQLSMALLINT* outLength, SQLUSMALLINT completion)
{
    YConnect* connection = ConnectionFor(hdbc, true);
    if (!connection)
        return SQL_INVALID_HANDLE;
    // Without this test TextArgument would turn a bad length into an empty string, and the mistake
    // would go unreported.
    if (BadLength(inLength)) {
        connection->Env()->PostError(2114, 99, false, 0, connection->GetLog(), 0);
        return SQL_ERROR;
    }
    return DriverConnectCall(HdbcNumber(hdbc), window, TextArgument(in, inLength), out, outMax, outLength,
                             completion);
}

SQLRETURN SQL_API SQLBrowseConnect(SQLHDBC hdbc, SQLCHAR* in, SQLSMALLINT inLength, SQLCHAR* out,
                                   SQLSMALLINT outMax, SQLSMALLINT* outLength)
{
    YConnect* connection = ConnectionFor(hdbc, true);
    if (!connection)
        return SQL_INVALID_HANDLE;
    // The lengths are checked only while the transport is closed; once it is open,
    // BrowseConnectCall gets the arguments unchecked.
    if (!connection->TransportOpen() && (BadLength(inLength) || outMax < 0)) {
        connection->Env()->PostError(2114, 99, false, 0, connection->GetLog(), 0);
        return SQL_ERROR;
    }
    return BrowseConnectCall(HdbcNumber(hdbc), TextArgument(in, inLength), out, outMax, outLength);
}

SQLRETURN SQL_API SQLDisconnect(SQLHDBC hdbc)
{
    YConnect* connection = ConnectionFor(hdbc, true);
    if (!connection)
        return SQL_INVALID_HANDLE;
    // The registry needs no null test: ConnectionFor found the connection through it.
    SQLRETURN result = DriverRegistry()->ReleaseConnection(HdbcNumber(hdbc), connection->Env());
    // Parked or not, the object read every setting afresh at its next connect.
    connection->ClearSettingMarks();
    return result;
}

SQLRETURN SQL_API SQLTransact(SQLHENV, SQLHDBC hdbc, SQLUSMALLINT type)
{
    // A null HDBC, the form that asks for all connections of an environment, is answered with
    // SQL_INVALID_HANDLE; the environment argument is not read.
    YConnect* connection = hdbc ? ConnectionFor(hdbc, true) : nullptr;
    if (!connection)
        return SQL_INVALID_HANDLE;
    ConnectionTurn turn(connection);
    int result = connection->Transact(type);
    // 0 is success and 1 success with a message; any other result is an error.
    return result == 0 ? SQL_SUCCESS : result == 1 ? SQL_SUCCESS_WITH_INFO : SQL_ERROR;
}

SQLRETURN SQL_API SQLAllocStmt(SQLHDBC hdbc, SQLHSTMT* phstmt)
{
    YConnect* connection = ConnectionFor(hdbc, true);
    if (!connection)
        return SQL_INVALID_HANDLE;
    if (!phstmt) {
        connection->Env()->PostError(2106, 1, false, 0, connection->GetLog(), 0);
        return SQL_ERROR;
    }
    // Taken after the argument checks, so a call that is refused does not wait for another
    // thread's request.
    ConnectionTurn turn(connection);
    YStmt* statement = connection->NewStatement();
    *phstmt = statement;
    // On failure the caller's handle has already been set to null.
    return statement ? SQL_SUCCESS : SQL_ERROR;
}
