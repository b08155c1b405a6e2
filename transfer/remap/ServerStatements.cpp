/*
 * Opens a short-lived connection to a server found through the data-source table and prepares
 * statements on it. ServerConnection holds the connection for its scope, so callers test
 * Connection() for null and need no cleanup of their own.
 */
#include "ServerStatements.h"

#include "CTransferApp.h"
#include "StatementExecution.h"

#include <DulConnection.h>
#include <DulDataSource.h>
#include <DulDataSourceManager.h>
#include <DulStatement.h>

ServerConnection::ServerConnection(const CString& server, const CString& database) {
  const DataSourceTable& table = TransferApp()->GetDataSourceTable();
  // A definition without a server (an unmapped one) has none to reach.
  const int row = server.IsEmpty() ? -1 : table.FindByRemoteAndDatabase(server, database, -1);
  if (row < 0 || !DulSucceeded(TransferApp()->GetDataSourceManager()->DataSource(table.DataSourceName(row),
                                                                                  m_pDataSource)))
    return;
  DulConnection* connection = nullptr;
  const DataEngineReturnStatus status = m_pDataSource->AllocateConnection("", connection);
  if (DulSucceeded(status)) {
    // The editor's statements wait for their answer, as on the control connection.
    connection->SetAsyncEnabled(0);
    // Set only on success, so the destructor frees just a usable connection; one handed back by a
    // failed allocation is freed at once below.
    m_pConnection = connection;
  } else if (connection != nullptr) m_pDataSource->FreeConnection(connection);
}

ServerConnection::~ServerConnection() {
  if (m_pConnection != nullptr) m_pDataSource->FreeConnection(m_pConnection);
}

BOOL PrepareOnServer(const CString& server, const CString& database, const CString& sql) {
  ServerConnection server_(server, database);
  DulConnection* connection = server_.Connection();
  DulStatement* statement = nullptr;
  if (connection == nullptr || !DulSucceeded(connection->AllocateStatement(statement))) return FALSE;
  DataEngineReturnStatus status;
  // Repeats the call for as long as the driver answers StillExecuting, so the status tested
  // afterwards is the final one.
  while ((status = statement->Prepare(sql)) == StillExecuting) {
  }
  const BOOL prepared = DulSucceeded(status);
  // The error text belongs to the statement, so it is shown before the statement is freed.
  if (!prepared) ShowStatementError(statement->StatementError());
  connection->FreeStatement(statement);
  return prepared;
}
