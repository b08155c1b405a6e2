// DulOdbcDataSource: connection managers per user and their connections.
#include "DulOdbcDataSource.h"

#include "DulConnection.h"
#include "DulConnectionMgr.h"
#include "DulOdbcKeptAnswers.h"

// Finds the connection manager for a user id and lets it do the allocating, and copies that
// manager's error into m_error when it fails. The constructor registers the default manager under
// the empty id; empty ids and temporary connections go straight to it through m_defaultManager.
// Other users' managers are made at their first request and kept in the base class's array.
DulOdbcDataSource::DulOdbcDataSource(const CString& name, const CString& description, void* environmentHandle,
                                     const CString& applicationName, DulDataSourceManager* manager,
                                     long defaultMaximumResultColumnLength, const CString& applicationVersion,
                                     int dataSourceFlag)
    : DulDataSource(name, description, applicationName, manager, defaultMaximumResultColumnLength,
                    applicationVersion),
      m_environment(environmentHandle), m_dataSourceFlag(dataSourceFlag), m_kept(std::make_unique<KeptAnswers>())
{
    m_defaultManager = AddConnectionMgr(CString());
}

// A result set still running hands its statement back through this class,
// so the caches go before it does.
DulOdbcDataSource::~DulOdbcDataSource()
{
    ReleaseCaches();
}

// Const although it grows the array: GetUserConnection, itself const, adds a manager for an id it
// meets for the first time.
DulConnectionMgr* DulOdbcDataSource::AddConnectionMgr(const CString& userId) const
{
    auto* manager = new DulConnectionMgr(this, userId);
    ConnectionMgrArray().Add(manager);
    return manager;
}

DulConnectionMgr* DulOdbcDataSource::GetUserConnection(const CString& userId) const
{
    if (userId.IsEmpty())
        return m_defaultManager;
    // Searches from index 0; a negative result means that the id has no manager yet.
    const int index = ConnectionMgrArray().Find(&userId, 0);
    if (index >= 0)
        return static_cast<DulConnectionMgr*>(ConnectionMgrArray()[index]);
    return AddConnectionMgr(userId);
}

DataEngineReturnStatus DulOdbcDataSource::AllocateConnection(const CString& userId, DulConnection*& connection)
{
    connection = nullptr;
    DulConnectionMgr* manager = GetUserConnection(userId);
    const DataEngineReturnStatus status = manager->AllocateConnection(connection);
    // Copied on failure only, so after a success m_error may still describe an earlier failure.
    if (!DulSucceeded(status))
        m_error = manager->ConnectionError();
    return status;
}

// A null connection is ignored. The connection knows its manager, so no user id is needed.
void DulOdbcDataSource::FreeConnection(const DulConnection* connection)
{
    if (connection)
        const_cast<DulConnection*>(connection)->GetConnectionMgr().FreeConnection(connection);
}

DataEngineReturnStatus DulOdbcDataSource::GetTemporaryConnection(DulConnection*& connection)
{
    const DataEngineReturnStatus status = m_defaultManager->GetTemporaryConnection(connection);
    if (!DulSucceeded(status))
        m_error = m_defaultManager->ConnectionError();
    return status;
}

DataEngineReturnStatus DulOdbcDataSource::ConnectToDataSource()
{
    DulConnection* connection = nullptr;
    return GetTemporaryConnection(connection);
}

const CString& DulOdbcDataSource::GetConnectionString() const
{
    return m_defaultManager->ConnectionString();
}
