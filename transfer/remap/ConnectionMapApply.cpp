// Changing connections and writing them into the definitions.
#include "ConnectionMap.h"

#include "SqlValues.h"
#include "StoredValues.h"
#include "StatementExecution.h"
#include "Transactions.h"

#include <DulConnection.h>
#include <DulStatement.h>
#include <KvlCipher.h>

#include <QString>

namespace {

// Goes through QString so that letters outside ASCII change too, such as é to É, which needs the
// text to be UTF-8.
CString Upper(const CString& text) {
  const QByteArray upper = QString::fromUtf8(static_cast<LPCTSTR>(text), text.GetLength()).toUpper().toUtf8();
  return CString(upper.constData(), static_cast<int>(upper.size()));
}

// Runs one statement of a definition's write; the host's message on failure.
BOOL Run(DulStatement* statement, const CString& sql, const CString& hidden) {
  const BOOL ran = DulSucceeded(ExecuteSql(statement, sql, {hidden}));
  if (!ran) ShowStatementError(statement->StatementError());
  statement->CloseCursor();
  return ran;
}

}  // namespace

bool ConnectionMap::PasswordStorable(const CString& password) {
  // KvlAS400Encrypt changes its argument, so the test works on a copy, upper-cased as Change
  // stores it; an empty password passes.
  CString text = Upper(password);
  return text.IsEmpty() || KvlAS400Encrypt(text) != 0;
}

void ConnectionMap::Change(const std::vector<int>& rows, const CString& server, const CString& userId,
                           const CString& password, const CString& hostLibrary) {
  for (int row : rows) {
    if (row < 0 || row >= static_cast<int>(m_connections.size())) continue;
    Connection& entry = m_connections[row];
    entry.newServer = Upper(server);
    entry.newUserId = Upper(userId);
    entry.newPassword = Upper(password);
    entry.newHostLibrary = hostLibrary;
  }
}

void ConnectionMap::Reset(const std::vector<int>& rows) {
  for (int row : rows) {
    if (row < 0 || row >= static_cast<int>(m_connections.size())) continue;
    Connection& entry = m_connections[row];
    entry.newServer.Empty();
    entry.newUserId.Empty();
    entry.newPassword.Empty();
    entry.newHostLibrary.Empty();
  }
}

CString ConnectionMap::MappingId(const CString& server) const {
  // The first entry of the name decides, and Load puts the directory's own entries before the
  // mappings: a server found in both gives an empty id and is stored as a plain server name.
  for (const DirectoryEntry& entry : m_directory)
    if (entry.name == server) return entry.mappingId;
  return CString();
}

BOOL ConnectionMap::WriteDefinition(DulConnection* connection, long id, const Connection& entry,
                                    const CString& enciphered) {
  const CString keyword = m_bIsSource ? "JDBC_DATASOURCE" : "JDBC_DATATARGET";
  const CString mappingId = MappingId(entry.newServer);
  const CString key = NumberText(static_cast<double>(id));
  const char* side = m_bIsSource ? "SRC" : "TGT";
  CString update;
  // A mapped server leaves its column empty and is stored as an OBATR attribute instead;
  // ReadConnectionRow takes an empty column as the sign to look the mapping up. An empty host
  // library becomes one blank.
  update.Format("update DEFCTRL set %s_SERVER = %s, %s_UID = %s, %s_PWD = %s, %s_KV_SERVER = %s where OBJECTID = %s",
                side, (LPCTSTR)CatalogSql::Quoted(mappingId.IsEmpty() ? entry.newServer : CString()), side,
                (LPCTSTR)CatalogSql::Quoted(entry.newUserId), side, (LPCTSTR)CatalogSql::Quoted(enciphered), side,
                (LPCTSTR)CatalogSql::Quoted(entry.newHostLibrary.IsEmpty() ? CString(" ") : entry.newHostLibrary),
                (LPCTSTR)key);
  DulStatement* statement = nullptr;
  if (!BeginTrans(connection) || !DulSucceeded(connection->AllocateStatement(statement))) {
    RollbackTrans(connection);
    return FALSE;
  }
  // The old attribute goes first even when the new server has no mapping; otherwise a definition
  // moved to a plain server would keep its old mapping id, and a mapped one could end up with two.
  BOOL written = Run(statement, "delete from OBATR where OBJECTID = " + key + " and KEYWORD = " +
                                    CatalogSql::Quoted(keyword), enciphered);
  if (written && !mappingId.IsEmpty())
    written = Run(statement, "insert into OBATR(OBJECTID,USERID,KEYWORD,\"VALUE\") values(" + key + ",NULL," +
                                 CatalogSql::Quoted(keyword) + "," + CatalogSql::Quoted(mappingId) + ")",
                  enciphered);
  if (written) written = Run(statement, update, enciphered);
  connection->FreeStatement(statement);
  if (written) return CommitTrans(connection);
  RollbackTrans(connection);
  return FALSE;
}

// Takes each changed connection and writes the rows read with its old server and user. With rows 5
// and 12 both on SYS1 under one user, a new server SYS2 is written to both; if 12 is refused, the
// result is just 5. The lists keep the old values, so only a new Load shows what was stored.
std::vector<long> ConnectionMap::Apply(DulConnection* connection) {
  std::vector<long> written;
  for (const Connection& entry : m_connections) {
    if (entry.newServer.IsEmpty()) continue;
    // A copy, because enciphering works in place and the list keeps the password in clear; one
    // result serves all the connection's definitions.
    CString enciphered = entry.newPassword;
    if (!enciphered.IsEmpty() && !KvlAS400Encrypt(enciphered)) continue;  // refused when it was typed
    for (const Row& row : m_rows)
      if (row.server == entry.server && row.userId == entry.userId && WriteDefinition(connection, row.id, entry, enciphered))
        written.push_back(row.id);
  }
  return written;
}
