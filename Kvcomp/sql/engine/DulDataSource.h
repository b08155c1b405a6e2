// DulDataSource: the data engine's view of one ODBC data source: its identity,
// the kind of driver that serves it, its per-user connection managers and the
// questions asked of it. DulOdbcDataSource implements it over ODBC.
#pragma once

#include "DataEngineReturnStatus.h"
#include "DulDataEngineError.h"
#include "DulPointerArray.h"

#include <mfc/CObject.h>
#include <mfc/CString.h>

class DulConnection;
class DulDataSourceManager;
class DulStatement;

class KVSQL_EXPORT DulDataSource : public CObject {
public:
    ~DulDataSource() override;

    const CString& DataSourceName() const { return m_name; }
    const CString& DataSourceDescription() const { return m_description; }
    void ApplicationName(CString& name) const { name = m_applicationName; }
    void ApplicationVersion(CString& version) const { version = m_applicationVersion; }
    void SetApplicationName(CString name) { m_applicationName = name; }
    DulDataSourceManager* DataSourceManager() const { return m_manager; }
    // The manager's longest column data length, cut to 65535.
    unsigned long DefaultMaximumResultColumnLength() const { return m_defaultMaximumLength; }

    // Driver kind, fixed when the data source is made.
    int IsKestrovaOdbcDataSource() const { return m_ownDriver; }
    int IsKestrovaOjdbcDataSource() const { return m_bridge; }
    int IsOracleOdbcDataSource() const { return m_oracle; }
    int IsLotusOdbcDataSource() const { return m_lotus; }
    int IsSensitiveDataSource() const { return m_oracle; }
    int UseCaseSensitiveCache() const { return m_lotus; }

    int IsMarkedDeleted() const { return m_markedDeleted; }

    virtual DataEngineReturnStatus AllocateConnection(const CString& userId, DulConnection*& connection) = 0;
    virtual void FreeConnection(const DulConnection* connection) = 0;
    virtual DataEngineReturnStatus ConnectToDataSource() = 0;
    // A statement on a connection of the user; the connection stays taken
    // until the statement is given back with FreeStatement.
    virtual DataEngineReturnStatus AllocateStatement(const CString& userId, DulStatement*& statement) = 0;
    virtual void FreeStatement(DulStatement* statement) = 0;
    // SQL_QUOTED_IDENTIFIER_CASE of the driver (3: quoted names keep case).
    virtual DataEngineReturnStatus QuotedIdentifierCaseSensitivity(short& value) = 0;
    virtual DulDataEngineError& DataSourceError() const = 0;

protected:
    friend class DulDataSourceManager;
    DulDataSource(const CString& name, const CString& description, const CString& applicationName,
                  DulDataSourceManager* manager, long defaultMaximumLength, const CString& applicationVersion);
    // A data source that left the ODBC list keeps its place, marked.
    void MarkDeleted() { m_markedDeleted = 1; }
    DulPointerArray& ConnectionMgrArray() const { return m_connectionManagers; }

private:
    void DetectDriverKind();

    mutable DulPointerArray m_connectionManagers;
    CString m_name;
    CString m_description;
    CString m_applicationName;
    CString m_applicationVersion;
    int m_ownDriver = 0;
    int m_bridge = 0;
    int m_oracle = 0;
    int m_lotus = 0;
    DulDataSourceManager* m_manager;
    unsigned long m_defaultMaximumLength;
    int m_markedDeleted = 0;
};

// Makes a host object name safe for SQL text: blanks around it go, *LIBL and
// *CURLIB are upper-cased, a name that is not a plain system name is enclosed
// in double quotes (its own doubled), a reserved word is quoted as a name.
KVSQL_EXPORT void QuoteAS400Name(CString& name, DulDataSource* dataSource);
