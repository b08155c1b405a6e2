// Entry points of the environment, the connection handles, the diagnostics
// and the status export.
#include "connectionregistry.h"
#include "driverapp.h"
#include "driverstate.h"
#include "exporthelpers.h"
#include "livehandles.h"
#include "yconnect.h"
#include "yenv.h"
#include "ystmt.h"

#include <algorithm>
#include <cstring>
#include <vector>

SQLRETURN SQL_API SQLAllocEnv(SQLHENV* phenv)
{
    // There is no environment yet to hold a diagnostic, so CheckReady gets null and can report on
    // stderr only.
    if (!phenv || !DriverApp::Instance().CheckReady(nullptr))
        return SQL_ERROR;
    *phenv = new (std::nothrow) YEnv;
    return *phenv ? SQL_SUCCESS : SQL_ERROR;
}

// The environment goes once nothing refers to it: parked connections keep theirs.
SQLRETURN SQL_API SQLFreeEnv(SQLHENV henv)
{
    YEnv* environment = LiveEnv(henv);
    if (!environment)
        return SQL_INVALID_HANDLE;
    // Gives up the application's reference; the object may live on for others that hold one.
    environment->Release();
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLAllocConnect(SQLHENV henv, SQLHDBC* phdbc)
{
    YEnv* environment = LiveEnv(henv);
    if (!environment)
        return SQL_INVALID_HANDLE;
    // Readiness is tested before the output pointer, so a driver that cannot be used is reported
    // first, and a handle variable, when given, is nulled. The registry needs its own test because
    // it is dereferenced below.
    if (!DriverApp::Instance().CheckReady(environment) || !DriverRegistry()) {
        if (phdbc)
            *phdbc = nullptr;
        return SQL_ERROR;
    }
    if (!phdbc) {
        environment->MakeCurrent(environment);
        environment->PostError(2106, 1, false, 0, nullptr, 0);
        return SQL_ERROR;
    }
    // The HDBC is a sequence number stored in a pointer-sized handle, not an address; HdbcNumber
    // turns it back.
    int32_t hdbc = DriverRegistry()->AllocateConnection(environment);
    *phdbc = reinterpret_cast<SQLHDBC>(static_cast<intptr_t>(hdbc));
    // 0 means that no connection was made, so *phdbc is null by now. The environment is made
    // current so that the record is filed under it.
    if (hdbc == 0) {
        environment->SetCurrentHandle(environment);
        environment->PostError(2096, 1, false, 0, nullptr, 0);
        return SQL_ERROR;
    }
    return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLFreeConnect(SQLHDBC hdbc)
{
    ConnectionRegistry* registry = DriverRegistry();
    // Looks up nothing itself: the registry judges the number, and without a registry the answer
    // is SQL_ERROR.
    return registry ? registry->FreeConnection(HdbcNumber(hdbc)) : SQL_ERROR;
}

namespace {

// The handle SQLError reads and the environment that holds its records.
const void* DiagnosticOwner(SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt, YEnv** environment, SQLRETURN* early)
{
    *early = SQL_SUCCESS;
    // The most specific handle wins: a statement hides the connection, and a connection hides the
    // environment.
    if (hstmt) {
        YStmt* statement = LiveStmt(hstmt);
        *environment = statement ? statement->Env() : nullptr;
        *early = statement ? SQL_SUCCESS : SQL_INVALID_HANDLE;
        return statement;
    }
    if (hdbc) {
        YConnect* connection = nullptr;
        // An unknown HDBC gives SQL_NO_DATA_FOUND, whereas a dead statement or environment gives
        // SQL_INVALID_HANDLE.
        if (!DriverRegistry() || !DriverRegistry()->FindConnection(HdbcNumber(hdbc), &connection)) {
            *early = SQL_NO_DATA_FOUND;
            return nullptr;
        }
        *environment = connection->Env();
        return connection;
    }
    *environment = LiveEnv(henv);
    *early = henv && !*environment ? SQL_INVALID_HANDLE : *environment ? SQL_SUCCESS : SQL_NO_DATA_FOUND;
    return *environment;
}

} // namespace

SQLRETURN SQL_API SQLError(SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt, SQLCHAR* sqlState, SQLINTEGER* nativeError,
                           SQLCHAR* message, SQLSMALLINT messageMax, SQLSMALLINT* messageLength)
{
    // The outputs are emptied first, so the early returns below leave defined values behind.
    if (sqlState)
        std::strcpy(reinterpret_cast<char*>(sqlState), "00000");
    if (messageLength)
        *messageLength = 0;
    if (message && messageMax > 0)
        message[0] = '\0';
    YEnv* environment = nullptr;
    SQLRETURN early;
    const void* owner = DiagnosticOwner(henv, hdbc, hstmt, &environment, &early);
    if (early != SQL_SUCCESS)
        return early;
    // The record now belongs to this function, which deletes it below; the next call therefore
    // moves on to another record.
    YMsg* record = environment->TakeFor(owner);
    if (!record)
        return SQL_NO_DATA_FOUND;
    // With messageMax 0 or below the buffer still has 16 bytes and GetDiagnostic is given a limit
    // of 1, so the state and the native error can be read without a message buffer.
    std::vector<char> buffer(static_cast<size_t>(std::max<int>(messageMax, 16)));
    char state[6] = "00000";
    int32_t native = 0;
    int32_t full = record->GetDiagnostic(state, &native, buffer.data(), std::max<int32_t>(messageMax, 1));
    delete record;
    if (message && messageMax > 0)
        std::memcpy(message, buffer.data(), std::strlen(buffer.data()) + 1);
    // Reports the full length even when the message was cut, capped at 32767 so that it fits an
    // SQLSMALLINT.
    if (messageLength)
        *messageLength = static_cast<SQLSMALLINT>(std::min(full, 32767));
    if (sqlState)
        std::memcpy(sqlState, state, 6);
    if (nativeError)
        *nativeError = native;
    // A record whose length is 0 counts as no data, although it has been taken.
    return full != 0 ? SQL_SUCCESS : SQL_NO_DATA_FOUND;
}

// The status and reset export of the test-and-configure program.
extern "C" int32_t KVODBCStatus(uint16_t type, int16_t* active, int16_t* parked, const char* dataSource)
{
    ConnectionRegistry* registry = DriverRegistry();
    switch (type) {
    // Both counters are required. Without a registry they are 0, and a null data source counts
    // across all of them.
    case 0:
        if (!active || !parked)
            return -1;
        *active = !registry ? 0 : dataSource ? registry->CountActiveFor(dataSource) : registry->CountActive();
        *parked = !registry ? 0 : dataSource ? registry->CountParkedFor(dataSource) : registry->CountParked();
        return 0;
    // Frees parked connections only, those of one data source or, when it is null, all of them;
    // active ones stay.
    case 1:
        if (registry && dataSource)
            registry->FreeParkedFor(dataSource);
        else if (registry)
            registry->FreeParked();
        return 0;
    // Accepted without doing anything, unlike an unknown type, which gives -1.
    case 2: return 0;
    default: return -1;
    }
}
