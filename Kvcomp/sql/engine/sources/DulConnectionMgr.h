// DulConnectionMgr: the connections of one user to one data source. It builds
// the user's connect string, opens connections with SQLDriverConnect (with the
// stored credentials or by prompting), and parks handed-back ones for reuse.
#pragma once

#include "DataEngineReturnStatus.h"
#include "DulDataEngineError.h"
#include "DulPointerArray.h"

#include <mfc/Arrays.h>
#include <mfc/CObject.h>
#include <mfc/CString.h>

class DulConnection;
class DulOdbcDataSource;

class KVSQL_EXPORT DulConnectionMgr : public CObject {
public:
    // Builds the connect string at once, with the password when one is given.
    DulConnectionMgr(const DulOdbcDataSource* dataSource, const CString& userId, const CString& password);
    DulConnectionMgr(const DulConnectionMgr&) = delete;
    DulConnectionMgr& operator=(const DulConnectionMgr&) = delete;
    ~DulConnectionMgr() override;

    // A parked connection when there is one, else a new one.
    DataEngineReturnStatus AllocateConnection(DulConnection*& connection);
    // Parks a connection in use; any other pointer changes nothing.
    void FreeConnection(const DulConnection* connection);
    // A connection for short work that stays in its list (parked first).
    DataEngineReturnStatus GetTemporaryConnection(DulConnection*& connection);

    const CString& UserId() const { return m_userId; }
    // After the first connection, the string the driver completed: it may
    // hold the password, so it is for connecting only, never for a log.
    const CString& ConnectionString() const { return m_connectString; }
    DulDataEngineError& ConnectionError() { return m_error; }
    const DulOdbcDataSource* DataSource() const { return m_dataSource; }

protected:
    friend class DulOdbcDataSource;
    // Leaves the connect string to the first allocation, without password.
    DulConnectionMgr(const DulOdbcDataSource* dataSource, const CString& userId);

private:
    void BuildConnectString(const CString* password);
    int AppendStoredCredentials();
    DataEngineReturnStatus Connect(void* hdbc, DulConnection*& connection);
    DataEngineReturnStatus Connected(void* hdbc, const CString& completed, DulConnection*& connection);

    CString m_userId;
    CString m_connectString;
    const DulOdbcDataSource* m_dataSource;
    CObArray m_inUse;
    CObArray m_parked;
    DulDataEngineError m_error;
    unsigned short m_driverCompletion = 1; // SQL_DRIVER_COMPLETE until the first connect
};

// Matches a connection manager (element) whose user id equals the text
// (const CString* key) ignoring case.
KVSQL_EXPORT SearchResult ConnectionUserIdSearch(const void* connectionManager, const void* userId);
