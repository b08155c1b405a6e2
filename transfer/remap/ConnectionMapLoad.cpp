// Reading the servers that can be chosen and the definitions' connections.
#include "ConnectionMap.h"

#include "DefinitionIds.h"
#include "MappedServer.h"
#include "StatementExecution.h"
#include "StoredValues.h"

#include <DulConnection.h>
#include <DulStatement.h>
#include <KvlCipher.h>

namespace {

constexpr UINT kReadingDirectory = 334;
constexpr UINT kBuildingList = 332;
constexpr UINT kRetrievingConnections = 331;
constexpr UINT kLoadingConnections = 330;
constexpr UINT kConnectionsLoaded = 329;

// The stored password in clear; one that does not decipher is not shown.
CString Deciphered(const CString& stored) {
  // Deciphering works in place, hence the copy; an empty text is returned without trying.
  CString text = stored;
  return text.IsEmpty() || KvlAS400Decrypt(text) ? text : CString();
}

}  // namespace

BOOL ConnectionMap::Load(DulConnection* connection, std::vector<long>& ids, const std::function<void(UINT)>& step) {
  m_rows.clear();
  m_connections.clear();
  m_directory.clear();
  DulStatement* statement = nullptr;
  // Without ids the query would read "in ()", which is not valid SQL, so nothing is asked; the
  // lists are already empty by then.
  if (ids.empty() || !DulSucceeded(connection->AllocateStatement(statement))) return FALSE;
  BOOL loaded = LoadDirectory(statement);
  if (loaded) {
    if (step) step(kReadingDirectory);
    LoadMappings(statement);
    if (step) step(kBuildingList);
    const CString joined = JoinedIds(ids);
    if (step) step(kRetrievingConnections);
    loaded = LoadConnections(statement, connection, joined);
  }
  connection->FreeStatement(statement);
  // Takes over the content and order of the rows read: from 5, 12, 40 with 12 no longer stored, 5
  // and 40 remain. After a failure with no row read, ids stays as it was; a later failure leaves
  // the rows read so far.
  if (!m_rows.empty() || loaded) {
    ids.clear();
    for (const Row& row : m_rows) ids.push_back(row.id);
  }
  if (loaded && step) step(kConnectionsLoaded);
  return loaded;
}

BOOL ConnectionMap::LoadDirectory(DulStatement* statement) {
  // The procedure is tried first and the system table is read only if it fails, so just the second
  // error is shown. Either way the name is taken from column 1.
  if (!DulSucceeded(ExecuteSql(statement, "SP_DB2_DBN"))) {
    statement->CloseCursor();
    if (!DulSucceeded(ExecuteSql(statement, "select DBXRDBN,DBXRMTN,DBXRDBT from QSYS.QADBXRDBD"))) {
      ShowStatementError(statement->StatementError());
      return FALSE;
    }
  }
  const StoredRow where{"relational database directory", "entry"};
  while (DulSucceeded(statement->Fetch(0))) {
    DirectoryEntry entry;
    if (ReadStoredName(statement, 1, 128, where, entry.name)) m_directory.push_back(entry);
  }
  statement->CloseCursor();
  return TRUE;
}

void ConnectionMap::LoadMappings(DulStatement* statement) {
  // Marks where LoadDirectory's entries end, so that method must run first. Only entries after
  // this point are searched for duplicates: a mapping may share its name with a directory entry,
  // but of two mappings with one name the first read stays. If the query fails, no mappings are
  // added and Load goes on.
  const size_t directoryEntries = m_directory.size();
  if (DulSucceeded(ExecuteSql(statement, "select ODBCSRVR, MAPID from JDBCODBC"))) {
    while (DulSucceeded(statement->Fetch(0))) {
      DirectoryEntry entry;
      const StoredRow where{"JDBCODBC", "mapping"};
      if (!ReadStoredName(statement, 1, 128, where, entry.name) ||
          !ReadStoredName(statement, 2, 128, {"JDBCODBC", "ODBCSRVR = " + entry.name}, entry.mappingId))
        continue;
      bool known = false;
      for (size_t i = directoryEntries; i < m_directory.size(); ++i) known = known || m_directory[i].name == entry.name;
      if (!known) m_directory.push_back(entry);
    }
  }
  statement->CloseCursor();
}

BOOL ConnectionMap::LoadConnections(DulStatement* statement, DulConnection* connection, const CString& ids) {
  const char* side = m_bIsSource ? "SRC" : "TGT";
  CString sql;
  // ReadConnectionRow reads these columns by position, so their order must agree with it.
  sql.Format("select %s_SERVER, %s_UID, %s_PWD, %s_KV_SERVER, OBJECTID from DEFCTRL where OBJECTID in (%s) "
             "order by 1,2",
             side, side, side, side, (LPCTSTR)ids);
  if (!DulSucceeded(ExecuteSql(statement, sql))) {
    ShowStatementError(statement->StatementError());
    return FALSE;
  }
  BOOL read = TRUE;
  DataEngineReturnStatus status = NoDataFound;
  while (read && DulSucceeded(status = statement->Fetch(0))) read = ReadConnectionRow(statement, connection);
  // NoDataFound is the normal end of the rows; any other status here is a failed fetch.
  if (read && status != NoDataFound) {
    ShowStatementError(statement->StatementError());
    read = FALSE;
  }
  statement->CloseCursor();
  return read;
}

BOOL ConnectionMap::ReadConnectionRow(DulStatement* statement, DulConnection* connection) {
  Connection entry;
  CString stored;
  long id = 0;
  if (!ReadStoredLong(statement, 5, {"DEFCTRL", "row of the chosen definitions"}, id)) return FALSE;
  const StoredRow where{"DEFCTRL", "OBJECTID = " + NumberText(id)};
  if (!ReadStoredName(statement, 1, 128, where, entry.server) || !ReadStoredName(statement, 2, 128, where, entry.userId) ||
      !ReadStoredName(statement, 3, 256, where, stored) || !ReadStoredName(statement, 4, 128, where, entry.hostLibrary))
    return FALSE;
  // The mapped name must be in place before the comparison below, or mapped connections would be
  // listed under an empty server. GetMappedServer allocates its own statement, as this one's
  // cursor is still open. Without a mapping the server stays empty.
  if (entry.server.IsEmpty()) {
    CString database;
    entry.server = GetMappedServer(id, database, connection);
  }
  m_rows.push_back({id, entry.server, entry.userId});
  // Each row is kept, but a server and user pair is listed once, with the password and host
  // library of the first row read. Apply finds the definitions again by this pair.
  for (const Connection& known : m_connections)
    if (known.server == entry.server && known.userId == entry.userId) return TRUE;
  entry.password = Deciphered(stored);
  m_connections.push_back(entry);
  return TRUE;
}

std::vector<CString> ConnectionMap::OfferedServers() const {
  std::vector<CString> names;
  for (const DirectoryEntry& entry : m_directory)
    if (m_bIsSource || entry.mappingId.IsEmpty()) names.push_back(entry.name);
  return names;
}

CString ConnectionMap::Text(const CString& server, const CString& userId) {
  CString text;
  text.Format(" %s (%s)", (LPCTSTR)server, (LPCTSTR)userId);
  return text;
}
