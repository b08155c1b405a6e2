// DulOdbcDataSource: a data source over the ODBC Driver Manager. It keeps one
// connection manager per user id (the empty id is the default user's) and
// hands out their connections.
#pragma once

#include "DulDataSource.h"

class DulConnectionMgr;

class KVSQL_EXPORT DulOdbcDataSource : public DulDataSource {
public:
    ~DulOdbcDataSource() override;

    // Sets `connection` to null, then asks the user's manager.
    DataEngineReturnStatus AllocateConnection(const CString& userId, DulConnection*& connection) override;
    // Hands the connection back to the manager that made it.
    void FreeConnection(const DulConnection* connection) override;
    // Makes sure the default user has a connection.
    DataEngineReturnStatus ConnectToDataSource() override;
    DataEngineReturnStatus AllocateStatement(const CString& userId, DulStatement*& statement) override;
    void FreeStatement(DulStatement* statement) override;
    // The driver's form of an SQL text, asked on a default-user connection.
    DataEngineReturnStatus NativeSqlStatementText(const CString& sql, CString& nativeSql);
    DataEngineReturnStatus QuotedIdentifierCaseSensitivity(short& value) override;
    DulDataEngineError& DataSourceError() const override { return m_error; }

    // The default user's connect string (completed by the driver once
    // connected; it may hold the password, so it is never logged).
    const CString& GetConnectionString() const;
    virtual void* OdbcEnvironmentHandle() const { return m_environment; }
    // The data-source manager's flag: catalog lists made here lock themselves.
    int DataSourceFlag() const { return m_dataSourceFlag; }

protected:
    friend class DulDataSourceManager;
    DulOdbcDataSource(const CString& name, const CString& description, void* environmentHandle,
                      const CString& applicationName, DulDataSourceManager* manager,
                      long defaultMaximumResultColumnLength, const CString& applicationVersion, int dataSourceFlag);

    DulConnectionMgr* AddConnectionMgr(const CString& userId) const;
    DulConnectionMgr* GetUserConnection(const CString& userId) const;
    DataEngineReturnStatus GetTemporaryConnection(DulConnection*& connection);

private:
    DulConnectionMgr* m_defaultManager;
    void* m_environment;
    mutable DulDataEngineError m_error;
    int m_dataSourceFlag;
    short m_quotedIdentifierCase = -1; // not asked yet
};
