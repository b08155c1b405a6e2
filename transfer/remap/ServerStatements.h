#pragma once
// Reaching a definition's source or target server for a test: the data
// source whose remote database name (and database, when given) matches,
// connected for the default user.
#include <mfc/CString.h>

class DulConnection;
class DulDataSource;

class ServerConnection {
public:
  // Connects; Connection() is null when there is no such data source or it
  // cannot be connected.
  ServerConnection(const CString& server, const CString& database);
  ~ServerConnection();
  ServerConnection(const ServerConnection&) = delete;
  ServerConnection& operator=(const ServerConnection&) = delete;
  DulConnection* Connection() const { return m_pConnection; }
  DulDataSource* DataSource() const { return m_pDataSource; }

private:
  DulDataSource* m_pDataSource = nullptr;
  DulConnection* m_pConnection = nullptr;
};

// Prepares the text on the server (its error shown); FALSE when the server
// cannot be reached or the text does not prepare.
BOOL PrepareOnServer(const CString& server, const CString& database, const CString& sql);
