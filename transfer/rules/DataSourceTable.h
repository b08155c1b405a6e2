#pragma once
// The transfer editor's table of known ODBC data sources: per data source its
// remote database name, mapping id, database and whether the suite's own
// driver serves it, in five columns of equal length. Rows are appended and
// never removed; searches run from the last row to the first and compare
// without regard to case.
#include <mfc/Arrays.h>
#include <mfc/CString.h>

class DataSourceTable {
public:
  int GetSize() const { return m_names.GetSize(); }
  // The row of that data-source name, or -1.
  int FindByName(const char* name) const;
  // Sets the four values of the row of that name, else appends a row.
  void AddOrUpdate(const char* name, const char* remoteDatabase, const char* mappingId, const char* database,
                   short ownDriver);
  // Sets the two values of the row of that name: its index, or -1 when no
  // row has the name.
  int SetRemoteDatabase(const char* name, const char* remoteDatabase, const char* mappingId);
  // The last row whose remote database name is remote, or a lower row that
  // has it as well and is the data source named; -1 when no row has it.
  int FindByRemoteDatabase(const char* remoteDatabase, const char* name) const;
  // The first row below start (every row when start is negative or past the
  // end) whose remote database name is remote and whose database is database
  // (any database when it is empty); -1 when none.
  int FindByRemoteAndDatabase(const char* remoteDatabase, const char* database, int start) const;
  // Gives every row that FindByRemoteAndDatabase finds, one after the other,
  // the mapping id.
  void SetMappingId(const char* server, const char* mappingId, const char* database);

  const CString& DataSourceName(int row) const { return m_names.GetData()[row]; }
  const CString& RemoteDatabaseName(int row) const { return m_remoteDatabases.GetData()[row]; }
  const CString& MappingId(int row) const { return m_mappingIds.GetData()[row]; }
  const CString& Database(int row) const { return m_databases.GetData()[row]; }
  short OwnDriver(int row) const { return static_cast<short>(m_ownDrivers[row]); }
  // Whether the row's remote database name differs from the one its ODBC
  // settings held when the row was read (rows not read from the settings:
  // whether it is not empty).
  bool RemoteDatabaseChanged(int row) const {
    return m_remoteDatabases.GetData()[row] != m_storedRemoteDatabases.GetData()[row];
  }
  // Notes the row's remote database name as the one its settings hold.
  void SetStoredRemoteDatabase(int row, const char* remoteDatabase) { m_storedRemoteDatabases[row] = remoteDatabase; }

private:
  CStringArray m_names;
  CStringArray m_remoteDatabases;
  CStringArray m_mappingIds;
  CStringArray m_databases;
  CWordArray m_ownDrivers;
  CStringArray m_storedRemoteDatabases;
};
