/*
 * Finds a definition's mapped server with two queries on one statement: OBATR gives the mapping
 * id, then JDBCODBC the server and database stored under it. FirstRow runs each query and closes
 * its cursor, so the second can use the same statement. When either step fails, the server name
 * comes back empty.
 */
#include "MappedServer.h"

#include "SqlValues.h"
#include "StatementExecution.h"
#include "StoredValues.h"

#include <DulConnection.h>
#include <DulStatement.h>

namespace {

// Reads the first row's columns as trimmed names; FALSE when there is none.
BOOL FirstRow(DulStatement* statement, const CString& sql, const StoredRow& where, CString* values[], int count,
              int maxChars) {
  BOOL read = DulSucceeded(ExecuteSql(statement, sql)) && DulSucceeded(statement->Fetch(0));
  for (int i = 0; read && i < count; ++i) read = ReadStoredName(statement, i + 1, maxChars, where, *values[i]);
  statement->CloseCursor();
  return read;
}

}  // namespace

CString GetMappedServer(long definitionId, CString& database, DulConnection* connection) {
  DulStatement* statement = nullptr;
  if (!DulSucceeded(connection->AllocateStatement(statement))) return CString();
  CString sql, mappingId, server, mappedDatabase;
  sql.Format("select \"VALUE\" from OBATR where OBJECTID = %ld and KEYWORD = 'JDBC_DATASOURCE'", definitionId);
  CString* id[] = {&mappingId};
  CString* mapping[] = {&server, &mappedDatabase};
  const StoredRow attribute{"OBATR", "OBJECTID = " + NumberText(definitionId)};
  if (FirstRow(statement, sql, attribute, id, 1, 1024)) {
    sql = "select ODBCSRVR, ODBCDBN from JDBCODBC where MAPID = " + CatalogSql::Quoted(mappingId);
    // FirstRow may have filled server before the second column failed, so it is emptied again. The
    // caller's database changes only when both columns were read.
    if (!FirstRow(statement, sql, {"JDBCODBC", "MAPID = " + mappingId}, mapping, 2, 128)) server.Empty();
    else database = mappedDatabase;
  }
  connection->FreeStatement(statement);
  return server;
}
