// DulOdbcDataSource: statements on the user's connections, and the driver's
// native form of an SQL text.
#include "DulOdbcDataSource.h"

#include "DulConnection.h"
#include "DulStatement.h"

// On success the connection stays allocated for as long as the statement lives, and FreeStatement
// gives both back. On failure it is released here, after its error has been copied.
DataEngineReturnStatus DulOdbcDataSource::AllocateStatement(const CString& userId, DulStatement*& statement)
{
    statement = nullptr;
    DulConnection* connection = nullptr;
    DataEngineReturnStatus status = AllocateConnection(userId, connection);
    if (!DulSucceeded(status))
        return status;
    status = connection->AllocateStatement(statement);
    if (!DulSucceeded(status)) {
        m_error = connection->Error();
        FreeConnection(connection);
    }
    return status;
}

void DulOdbcDataSource::FreeStatement(DulStatement* statement)
{
    if (!statement)
        return;
    // The connection is fetched first because the statement cannot be asked for it once freed. The
    // statement goes before the connection it belongs to.
    DulConnection* connection = statement->GetConnection();
    connection->FreeStatement(statement);
    FreeConnection(connection);
}

// The text is translated by the driver on a default user's connection, held only for this call.
DataEngineReturnStatus DulOdbcDataSource::NativeSqlStatementText(const CString& sql, CString& nativeSql)
{
    DulConnection* connection = nullptr;
    DataEngineReturnStatus status = AllocateConnection(CString(), connection);
    if (!DulSucceeded(status))
        return status;
    status = connection->GetNativeSql(sql, nativeSql);
    if (!DulSucceeded(status))
        m_error = connection->Error();
    FreeConnection(connection);
    return status;
}
