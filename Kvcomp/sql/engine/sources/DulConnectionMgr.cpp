// DulConnectionMgr: connect strings, connecting with or without the stored
// credentials, and the in-use and parked lists.
#include "DulConnectionMgr.h"

#include "DulConnectString.h"
#include "DulConnection.h"
#include "DulDataSourceManager.h"
#include "DulMessageHandler.h"
#include "DulOdbcDataSource.h"

#include <KvlSilentModeMgr.h>

#include <sqlext.h>

// Keeps one user's ODBC connections to one data source in two lists, in use and parked, and
// deletes both lists at the end. AllocateConnection hands out a parked connection or passes a new
// handle to Connect, which adds the stored credentials, calls the driver and leaves a success to
// Connected. Connected keeps the string that worked and turns prompting off, so later connections
// reuse the first login. The connect string and driver completion are shared by these steps, and a
// failed attempt puts both back.
DulConnectionMgr::DulConnectionMgr(const DulOdbcDataSource* dataSource, const CString& userId,
                                   const CString& password)
    : m_userId(userId), m_dataSource(dataSource)
{
    BuildConnectString(&password);
}

DulConnectionMgr::DulConnectionMgr(const DulOdbcDataSource* dataSource, const CString& userId)
    : m_userId(userId), m_dataSource(dataSource)
{
}

DulConnectionMgr::~DulConnectionMgr()
{
    // Both lists own their connections, so those still in use are deleted too and pointers to them
    // must not be used afterwards.
    for (int i = m_inUse.GetSize() - 1; i >= 0; --i)
        delete m_inUse[i];
    for (int i = m_parked.GetSize() - 1; i >= 0; --i)
        delete m_parked[i];
}

void DulConnectionMgr::BuildConnectString(const CString* password)
{
    m_connectString.Empty();
    DulAppendConnectValue(m_connectString, "DSN=", m_dataSource->DataSourceName());
    if (!m_userId.IsEmpty()) {
        DulAppendConnectValue(m_connectString, ";UID=", m_userId);
        // The password is added only after a user id; without one it is dropped.
        if (password && !password->IsEmpty())
            DulAppendConnectValue(m_connectString, ";PWD=", *password);
    }
    if (!m_dataSource->IsKestrovaOdbcDataSource())
        return;
    CString application, version;
    m_dataSource->ApplicationName(application);
    m_dataSource->ApplicationVersion(version);
    application.MakeUpper();
    version.MakeUpper();
    if (!application.IsEmpty())
        DulAppendConnectValue(m_connectString, ";APP=", application);
    if (!version.IsEmpty())
        DulAppendConnectValue(m_connectString, ";AppVersion=", version);
}

// Appends the data-source manager's default credentials when they are to be
// used; returns the number of connect attempts.
int DulConnectionMgr::AppendStoredCredentials()
{
    DulDataSourceManager* manager = m_dataSource->DataSourceManager();
    if (!manager)
        return 1;
    const bool silent = KvlSilentModeMgr::Instance()->IsSilentMode();
    // Stored credentials count only when the manager does not ask for a login and has both user
    // and password. Silent mode goes on without them, because it must not prompt.
    const bool stored = manager->PromptForLogin() == 0 && !manager->User().IsEmpty() &&
                        !manager->Password().IsEmpty();
    if (!silent && !stored)
        return 1;
    if (!m_connectString.IsEmpty())
        m_connectString += ";";
    if (!manager->User().IsEmpty()) {
        DulAppendConnectValue(m_connectString, "UID=", manager->User());
        if (!manager->Password().IsEmpty())
            DulAppendConnectValue(m_connectString, ";PWD=", manager->Password());
        if (!manager->LibraryList().IsEmpty())
            DulAppendConnectValue(m_connectString, ";LibraryList=", manager->LibraryList());
    }
    m_driverCompletion = SQL_DRIVER_NOPROMPT;
    // Silent mode gets one attempt, since a second would bring back the saved completion and could
    // open a dialog.
    return silent ? 1 : 2;
}

DataEngineReturnStatus DulConnectionMgr::AllocateConnection(DulConnection*& connection)
{
    // Parked connections are still open, so no connect is needed. FreeConnection adds at the end,
    // so the one parked longest goes first.
    if (m_parked.GetSize() > 0) {
        connection = static_cast<DulConnection*>(m_parked[0]);
        m_parked.RemoveAt(0);
        m_inUse.Add(connection);
        return Success;
    }
    SQLHDBC hdbc = SQL_NULL_HDBC;
    void* henv = m_dataSource->OdbcEnvironmentHandle();
    const SQLRETURN rc = SQLAllocConnect(static_cast<SQLHENV>(henv), &hdbc);
    const DataEngineReturnStatus status =
        m_error.SetError(henv, nullptr, nullptr, rc, DulDataEngineException::AllocConnect);
    if (!DulSucceeded(status))
        return status;
    // The constructor without a password leaves the string empty until this point.
    if (m_connectString.IsEmpty())
        BuildConnectString(nullptr);
    return Connect(hdbc, connection);
}

// Tries the connect string (with the stored credentials first when they are
// used, then without them, so that the driver prompts).
DataEngineReturnStatus DulConnectionMgr::Connect(void* hdbc, DulConnection*& connection)
{
    // Saved before AppendStoredCredentials changes both members, so that a retry starts without
    // the stored credentials.
    const CString savedConnect = m_connectString;
    const unsigned short savedCompletion = m_driverCompletion;
    const int attempts = AppendStoredCredentials();
    for (int attempt = 1;; ++attempt) {
        // SQLDriverConnect reports the full length even when it cuts the text: a length of 600
        // with 512 characters in the buffer is how the check below sees a cut.
        SQLCHAR out[513] = {};
        SQLSMALLINT outLength = 0;
        const SQLRETURN rc = SQLDriverConnect(
            static_cast<SQLHDBC>(hdbc), static_cast<SQLHWND>(DulMessageHandler::ForegroundWindow()),
            (SQLCHAR*)(const char*)m_connectString, SQL_NTS, out, sizeof out, &outLength, m_driverCompletion);
        DataEngineReturnStatus status = m_error.SetError(nullptr, hdbc, nullptr, rc, DulDataEngineException::General);
        if (DulSucceeded(status)) {
            // A completed string cut at the buffer would lose its tail: the
            // string that connected serves the later connections instead.
            if (outLength < 0 || outLength > 512)
                return Connected(hdbc, m_connectString, connection);
            return Connected(hdbc, CString(reinterpret_cast<const char*>(out), outLength), connection);
        }
        // Put back after the last failure as well, or the next call would append the credentials a
        // second time. With two attempts, the first failure loops (1 < 2) and the second goes on
        // to the cleanup.
        m_connectString = savedConnect;
        m_driverCompletion = savedCompletion;
        if (attempt < attempts)
            continue;
        // SQLDriverConnect answers SQL_NO_DATA when the user cancels the login dialog.
        if (status == NoDataFound)
            status = ConnectCancelled;
        SQLFreeConnect(static_cast<SQLHDBC>(hdbc));
        connection = nullptr;
        return status;
    }
}

DataEngineReturnStatus DulConnectionMgr::Connected(void* hdbc, const CString& completed, DulConnection*& connection)
{
    // completed may be m_connectString itself, so the member must not be emptied before this copy.
    // The string stays even if Initialize fails below, as the login itself worked.
    m_connectString = completed;
    m_driverCompletion = SQL_DRIVER_NOPROMPT;
    const int ownDriver = m_dataSource->IsKestrovaOdbcDataSource() ? 1 : 0;
    connection = new DulConnection(*this, hdbc, ownDriver);
    const DataEngineReturnStatus status =
        connection->Initialize(ownDriver, m_dataSource->DefaultMaximumResultColumnLength());
    if (!DulSucceeded(status)) {
        // The error lives in the connection, so it is copied before the delete.
        m_error = connection->Error();
        delete connection;
        connection = nullptr;
        return status;
    }
    m_inUse.Add(connection);
    return status;
}

void DulConnectionMgr::FreeConnection(const DulConnection* connection)
{
    // Only pointers are compared, and the connection stays open. Freeing the same one twice does
    // not park it twice, because the second search no longer finds it in use.
    for (int i = 0; i < m_inUse.GetSize(); ++i) {
        if (m_inUse[i] == connection) {
            m_parked.Add(m_inUse[i]);
            m_inUse.RemoveAt(i);
            return;
        }
    }
}

// The connection is borrowed: it may already be in use, or be handed out by AllocateConnection
// later. The caller must not pass it to FreeConnection, which would park it under its real holder.
DataEngineReturnStatus DulConnectionMgr::GetTemporaryConnection(DulConnection*& connection)
{
    if (m_parked.GetSize() > 0) {
        connection = static_cast<DulConnection*>(m_parked[0]);
        return Success;
    }
    if (m_inUse.GetSize() > 0) {
        connection = static_cast<DulConnection*>(m_inUse[0]);
        return Success;
    }
    DulConnection* made = nullptr;
    const DataEngineReturnStatus status = AllocateConnection(made);
    if (!DulSucceeded(status))
        return status;
    // Parked at once, so a new connection is borrowed like the others and the next
    // AllocateConnection can take it.
    FreeConnection(made);
    connection = made;
    return status;
}

SearchResult ConnectionUserIdSearch(const void* connectionManager, const void* userId)
{
    const auto* manager = static_cast<const DulConnectionMgr*>(connectionManager);
    return manager->UserId().CompareNoCase(*static_cast<const CString*>(userId)) == 0 ? Match : NoMatch;
}
