#pragma once
// A connection of a definition's data source for the default user, held for
// a scope. Its statements run to their end: unixODBC keeps a statement whose
// asynchronous fetch ended without a row executing for good, and then
// refuses the connection's commits and rollbacks.
class DulConnection;
class DulDataSource;

class DataSourceConnection {
public:
  // Connects; Connection() is null when the data source is none or no
  // connection could be had.
  explicit DataSourceConnection(DulDataSource* dataSource);
  ~DataSourceConnection();
  DataSourceConnection(const DataSourceConnection&) = delete;
  DataSourceConnection& operator=(const DataSourceConnection&) = delete;
  DulConnection* Connection() const { return m_pConnection; }

private:
  DulDataSource* m_pDataSource;
  DulConnection* m_pConnection = nullptr;
};
