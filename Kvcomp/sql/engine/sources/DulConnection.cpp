// DulConnection: transactions, options, driver information, native SQL and
// the values of the connect string.
#include "DulConnection.h"

#include "DulConnectString.h"
#include "DulConnectionMgr.h"

#include <sqlext.h>

#include <algorithm>
#include <cstring>
#include <vector>

// Takes over hdbc, which the destructor frees. For another driver the query type starts at 1,
// which allows interactive queries but no batch ones; for the own driver it starts at 0, which
// allows both until ReadAttributes brings the user's setting.
DulConnection::DulConnection(DulConnectionMgr& manager, void* hdbc, int ownDriver)
    : m_manager(manager), m_hdbc(hdbc), m_queryTypesAllowed(ownDriver ? 0 : 1),
      m_batchResultsToFile(ownDriver ? 1 : 0)
{
}

DulConnection::~DulConnection()
{
    // The order matters: ODBC refuses to free a handle that is still connected.
    SQLDisconnect(static_cast<SQLHDBC>(m_hdbc));
    SQLFreeConnect(static_cast<SQLHDBC>(m_hdbc));
}

DataEngineReturnStatus DulConnection::Commit()
{
    // With a null environment and a connection handle, ODBC ends the transaction of this
    // connection alone.
    const SQLRETURN rc = SQLTransact(SQL_NULL_HENV, static_cast<SQLHDBC>(m_hdbc), SQL_COMMIT);
    // SetError turns the ODBC return code into the status and works on m_error, which callers
    // reach through Error(). The other ODBC calls of this class follow the same pattern.
    return m_error.SetError(nullptr, m_hdbc, nullptr, rc, DulDataEngineException::Commit);
}

DataEngineReturnStatus DulConnection::Rollback()
{
    const SQLRETURN rc = SQLTransact(SQL_NULL_HENV, static_cast<SQLHDBC>(m_hdbc), SQL_ROLLBACK);
    return m_error.SetError(nullptr, m_hdbc, nullptr, rc, DulDataEngineException::Rollback);
}

DataEngineReturnStatus DulConnection::SetConnectOption(unsigned short option, unsigned long value)
{
    const SQLRETURN rc = SQLSetConnectOption(static_cast<SQLHDBC>(m_hdbc), option, value);
    return m_error.SetError(nullptr, m_hdbc, nullptr, rc, DulDataEngineException::ConnectOption);
}

// The driver writes either a 32-bit number or a text through value, depending on the option, so
// the caller must pass storage that fits the option asked for.
DataEngineReturnStatus DulConnection::GetConnectionOption(unsigned short option, void* value)
{
    const SQLRETURN rc = SQLGetConnectOption(static_cast<SQLHDBC>(m_hdbc), option, value);
    return m_error.SetError(nullptr, m_hdbc, nullptr, rc, DulDataEngineException::ConnectOption);
}

DataEngineReturnStatus DulConnection::GetInfo(unsigned short type, void* buffer, short length, short* outLength)
{
    const SQLRETURN rc = SQLGetInfo(static_cast<SQLHDBC>(m_hdbc), type, buffer, length, outLength);
    return m_error.SetError(nullptr, m_hdbc, nullptr, rc, DulDataEngineException::ConnectOption);
}

DataEngineReturnStatus DulConnection::SetAsyncEnabled(int enabled)
{
    return SetConnectOption(SQL_ASYNC_ENABLE, enabled ? SQL_ASYNC_ENABLE_ON : SQL_ASYNC_ENABLE_OFF);
}

DataEngineReturnStatus DulConnection::SetAccessMode(AccessMode mode)
{
    return SetConnectOption(SQL_ACCESS_MODE, static_cast<unsigned long>(mode));
}

DataEngineReturnStatus DulConnection::SetAutoCommitMode(int autoCommit)
{
    // The number goes to the driver unchanged: 1 turns autocommit on, and 0 leaves transactions to
    // Commit and Rollback.
    return SetConnectOption(SQL_AUTOCOMMIT, static_cast<unsigned long>(autoCommit));
}

DataEngineReturnStatus DulConnection::SetIsolationLevel(TransactionIsolationLevel level)
{
    return SetConnectOption(SQL_TXN_ISOLATION, static_cast<unsigned long>(level));
}

DataEngineReturnStatus DulConnection::SetMaximumDataLength(unsigned long length)
{
    return SetConnectOption(SQL_MAX_LENGTH, length);
}

DataEngineReturnStatus DulConnection::GetNativeSql(const CString& text, CString& nativeText)
{
    // A native text longer than the first buffer is asked for again with a
    // buffer of the length the driver gave, never kept cut.
    SQLHDBC hdbc = static_cast<SQLHDBC>(m_hdbc);
    // The first round fits texts up to 32739 characters and the terminator. If the driver reports
    // 40000, the buffer grows to 40001 and the second round fetches the text whole.
    std::vector<SQLCHAR> buffer(32740);
    SQLINTEGER needed = 0;
    DataEngineReturnStatus status = Success;
    for (int round = 0; round < 2; ++round) {
        // The statement goes in a copy as long as the output buffer: the
        // SQLite driver writes a terminator into its input at the output's
        // length.
        std::vector<SQLCHAR> input(std::max<size_t>(buffer.size(), size_t(text.GetLength()) + 1), 0);
        // Copies the text without its terminator; the zero-filled input is at least one byte
        // longer, so SQL_NTS still finds an end.
        std::memcpy(input.data(), (const char*)text, size_t(text.GetLength()));
        const SQLRETURN rc = SQLNativeSql(hdbc, input.data(), SQL_NTS, buffer.data(),
                                          static_cast<SQLINTEGER>(buffer.size()), &needed);
        status = m_error.SetError(nullptr, m_hdbc, nullptr, rc, DulDataEngineException::ConnectOption);
        // needed leaves out the terminator, so a value equal to the buffer size is already one
        // byte too long: 32739 fits, 32740 does not.
        if (!DulSucceeded(status) || needed < static_cast<SQLINTEGER>(buffer.size()))
            break;
        buffer.assign(static_cast<size_t>(needed) + 1, 0);
    }
    // On failure nativeText keeps what the caller had in it.
    if (!DulSucceeded(status))
        return status;
    nativeText = reinterpret_cast<const char*>(buffer.data());
    // Trailing semicolons are cut for this one driver; other drivers' texts stay as given.
    if (IsLotusDataSource())
        nativeText.TrimRight(';');
    return status;
}

int DulConnection::IsLotusDataSource()
{
    // The zeroed buffer reads as an empty name if the driver writes nothing, and the answer is
    // then 0. The comparison is case-sensitive.
    char name[512] = {};
    short length = 0;
    GetInfo(SQL_DRIVER_NAME, name, sizeof name, &length);
    return CString(name) == "NSQLV32.DLL" ? 1 : 0;
}

DataEngineReturnStatus DulConnection::DBMSName(CString& name)
{
    char buffer[512] = {};
    short length = 0;
    const DataEngineReturnStatus status = GetInfo(SQL_DBMS_NAME, buffer, sizeof buffer, &length);
    name = buffer;
    return status;
}

bool DulConnection::ExtractConnectStringValue(const char* key, CString& value) const
{
    // The manager's string is parsed again on each call, so the answer follows that string and not
    // the open connection.
    return DulExtractConnectValue(m_manager.ConnectionString(), key, value);
}

bool DulConnection::UserId(CString& value) const
{
    return ExtractConnectStringValue("UID=", value);
}

bool DulConnection::UserName(CString& value) const
{
    return ExtractConnectStringValue("UserName=", value);
}

bool DulConnection::Password(CString& value) const
{
    return ExtractConnectStringValue("PWD=", value);
}

bool DulConnection::LibraryList(CString& value) const
{
    return ExtractConnectStringValue("LibraryList=", value);
}
