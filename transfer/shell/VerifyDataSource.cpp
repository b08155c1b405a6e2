/*
 * Checks over the control connection that the control server knows a data source's database, and
 * tells the user when it does not. A DB2 source is sought in the relational database directory
 * first and in the mapping table second; other sources go straight to the mapping table. The
 * lookups share one statement, so a cursor left by one query is closed before the next runs.
 */
#include "VerifyDataSource.h"

#include "CTransferApp.h"
#include "StatementExecution.h"

#include <DulConnection.h>
#include <DulDataSource.h>
#include <DulDataSourceManager.h>
#include <DulStatement.h>

namespace {

const UINT kCannotVerify = 191;
const UINT kNotDrdaServer = 192;
const UINT kNoMatchingMapping = 233;
const UINT kNoMapping = 262;

CString Column(DulStatement& statement, long column, long length) {
  CString text;
  int isNull = 0;
  statement.GetData(column, text, length, isNull);
  return text;
}

// Whether the server's relational database directory lists the name; its
// procedure first, the directory file when the procedure is refused.
bool InDirectory(DulStatement& statement, const CString& remoteDatabase) {
  if (!DulSucceeded(ExecuteSql(&statement, "SP_DB2_DBN"))) {
    statement.CloseCursor();
    if (!DulSucceeded(ExecuteSql(&statement, "select DBXRDBN from QSYS.QADBXRDBD"))) return false;
  }
  while (DulSucceeded(statement.Fetch(0))) {
    CString name = Column(statement, 1, 19);
    name.TrimRight();
    if (name.CompareNoCase(remoteDatabase) == 0) return true;
  }
  return false;
}

// The mapping row of the server and database: TRUE with its mapping id. A
// row of the server for another database leaves its message in mismatch.
bool InMappingTable(DulStatement& statement, const CString& server, const CString& database, CString& mappingId,
                    CString& mismatch, const char* name) {
  // A directory search without a match leaves its cursor open on this statement.
  statement.CloseCursor();
  if (!DulSucceeded(ExecuteSql(&statement, "select ODBCSRVR, MAPID, ODBCDBN from JDBCODBC"))) return false;
  while (DulSucceeded(statement.Fetch(0))) {
    CString rowServer = Column(statement, 1, 129);
    rowServer.TrimRight();
    if (rowServer.CompareNoCase(server) != 0) continue;
    const CString rowMappingId = Column(statement, 2, 19);
    if (Column(statement, 3, 129) == database) {
      mappingId = rowMappingId;
      return true;
    }
    // The search goes on, since a later row of the same server may name the right database; the
    // message counts only if none does.
    mismatch.Format(kNoMatchingMapping, name, static_cast<const char*>(server), static_cast<const char*>(database));
  }
  return false;
}

BOOL Refuse(UINT id, const char* name) {
  CString text;
  text.Format(id, name);
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

}  // namespace

BOOL VerifyDataSource(const char* name, CString& remoteDatabase, CString& mappingId) {
  CTransferApp* app = TransferApp();
  DulConnection* control = app->GetControlConnection();
  DulDataSource* dataSource = nullptr;
  DulStatement* statement = nullptr;
  // The statement is allocated last, so a refusal here has none to free.
  if (control == nullptr || !DulSucceeded(app->GetDataSourceManager()->DataSource(CString(name), dataSource)) ||
      !DulSucceeded(control->AllocateStatement(statement)))
    return Refuse(kCannotVerify, name);
  CString product;
  dataSource->DbmsProductName(product);
  const bool db2 = product.Left(3) == "DB2";
  // A source verified through the directory returns with this empty mapping id.
  mappingId.Empty();
  CString database, mismatch;
  bool verified = db2 && InDirectory(*statement, remoteDatabase);
  // Outside DB2 the caller's value is the database to match, so it is saved before the server name
  // overwrites it. The caller keeps the server name even after a refusal.
  if (!db2) {
    database = remoteDatabase;
    dataSource->ServerName(remoteDatabase);
  }
  // For DB2 the database is still empty here, so only a row with an empty database column matches.
  if (!verified) verified = InMappingTable(*statement, remoteDatabase, database, mappingId, mismatch, name);
  control->FreeStatement(statement);
  if (verified) return TRUE;
  // A server mapped to another database gets that more exact message instead of the general one.
  if (!mismatch.IsEmpty()) {
    AfxMessageBox(mismatch, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  return Refuse(db2 ? kNotDrdaServer : kNoMapping, name);
}
