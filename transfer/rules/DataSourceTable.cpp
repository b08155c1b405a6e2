/*
 * Keeps data sources as parallel columns in which one index means the same row everywhere. Changes
 * go through a search for the row, then write its cells.
 */
#include "DataSourceTable.h"

int DataSourceTable::FindByName(const char* name) const {
  for (int row = GetSize() - 1; row >= 0; --row)
    if (m_names[row].CompareNoCase(name) == 0) return row;
  return -1;
}

void DataSourceTable::AddOrUpdate(const char* name, const char* remoteDatabase, const char* mappingId,
                                  const char* database, short ownDriver) {
  int row = FindByName(name);
  if (row < 0) {
    m_names.Add(name);
    m_remoteDatabases.Add(CString());
    m_mappingIds.Add(CString());
    m_databases.Add(CString());
    m_ownDrivers.Add(0);
    // Appending extends all six columns together, or the indexes would drift apart. An update
    // leaves this column alone, so RemoteDatabaseChanged can still compare against it.
    m_storedRemoteDatabases.Add(CString());
    row = GetSize() - 1;
  }
  m_remoteDatabases[row] = remoteDatabase;
  m_mappingIds[row] = mappingId;
  m_databases[row] = database;
  m_ownDrivers[row] = static_cast<WORD>(ownDriver);
}

int DataSourceTable::SetRemoteDatabase(const char* name, const char* remoteDatabase, const char* mappingId) {
  const int row = FindByName(name);
  if (row < 0) return -1;
  m_remoteDatabases[row] = remoteDatabase;
  m_mappingIds[row] = mappingId;
  return row;
}

int DataSourceTable::FindByRemoteDatabase(const char* remoteDatabase, const char* name) const {
  int found = -1;
  for (int row = GetSize() - 1; row >= 0; --row) {
    if (m_remoteDatabases[row].CompareNoCase(remoteDatabase) != 0) continue;
    // The first hit is the highest row; a lower one replaces it only by name. If rows 1 and 4
    // match, the result is 4 unless name is that of row 1.
    if (found < 0 || m_names[row].CompareNoCase(name) == 0) found = row;
  }
  return found;
}

int DataSourceTable::FindByRemoteAndDatabase(const char* remoteDatabase, const char* database, int start) const {
  const bool anyDatabase = database == nullptr || *database == '\0';
  // A start past the table scans it whole, never beyond its end.
  const int end = start < 0 || start > GetSize() ? GetSize() : start;
  for (int row = end - 1; row >= 0; --row)
    if (m_remoteDatabases[row].CompareNoCase(remoteDatabase) == 0 &&
        (anyDatabase || m_databases[row].CompareNoCase(database) == 0))
      return row;
  return -1;
}

void DataSourceTable::SetMappingId(const char* server, const char* mappingId, const char* database) {
  // Each search ends below the row just found, so the loop moves downwards and stops: after row 0,
  // start is 0 and nothing is left to scan.
  for (int row = FindByRemoteAndDatabase(server, database, -1); row >= 0;
       row = FindByRemoteAndDatabase(server, database, row))
    m_mappingIds[row] = mappingId;
}
