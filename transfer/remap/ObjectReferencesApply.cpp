// Writing the rewritten source statements, one definition at a time.
#include "ObjectReferences.h"

#include "SqlValues.h"
#include "StatementExecution.h"
#include "StoredValues.h"
#include "Transactions.h"

#include <DulConnection.h>
#include <DulStatement.h>
#include <SqlPsr.h>
#include <mfc/KvHooks.h>

#include <algorithm>

namespace {

constexpr UINT kNotUpdated = 349;

}  // namespace

void ShowDefinitionNotUpdated(long id) {
  CString text;
  text.Format(kNotUpdated, id);
  AfxMessageBox(text, MB_OK);
}

// Each reference takes the new names of its own list row only: two rows
// that swap names swap them, rather than both ending as one.
int ObjectReferences::Rewrite(const CString& statement, CString& result) const {
  CStringArray oldDatabases, oldLibraries, oldTables, newDatabases, newLibraries, newTables;
  for (const Distinct& entry : m_distinct) {
    oldDatabases.Add(entry.oldDatabase);
    oldLibraries.Add(entry.oldLibrary);
    oldTables.Add(entry.oldTable);
    newDatabases.Add(entry.newDatabase);
    newLibraries.Add(entry.newLibrary);
    newTables.Add(entry.newTable);
  }
  SqlPsr parser;
  return parser.parseAndRemapReferences(statement, oldDatabases, oldLibraries, oldTables, newDatabases, newLibraries,
                                        newTables, m_bIsTable, result);
}

namespace {

// A new name changes a part the reference has (a missing one is not added).
bool Changes(const CString& oldName, const CString& newName) {
  return !oldName.IsEmpty() && !newName.IsEmpty() && newName != oldName;
}

}  // namespace

bool ObjectReferences::RowChanges(size_t row) const {
  for (const Reference& reference : m_references) {
    if (reference.row != row) continue;
    for (const Distinct& entry : m_distinct) {
      if (entry.oldLibrary != reference.library || entry.oldTable != reference.table ||
          entry.oldDatabase != reference.database)
        continue;
      if (Changes(entry.oldLibrary, entry.newLibrary) || Changes(entry.oldDatabase, entry.newDatabase) ||
          (m_bIsTable && Changes(entry.oldTable, entry.newTable)))
        return true;
    }
  }
  return false;
}

// The parser gives back the whole text rebuilt, so a statement none of
// whose references changes is left as it is stored.
BOOL ObjectReferences::RewriteDefinition(long id, const Validator& validate,
                                         std::vector<std::pair<long, CString>>& changes) const {
  for (size_t i = 0; i < m_rows.size(); ++i) {
    const Row& row = m_rows[i];
    if (row.id != id) continue;
    if (!row.parsed) return FALSE;
    if (!RowChanges(i)) continue;
    CString result;
    if (Rewrite(row.statement, result) != 0) return FALSE;
    if (result == row.statement) continue;
    if (CharacterCount(row.statement) > kMaxStatement || CharacterCount(result) > kMaxStatement) return FALSE;
    if (validate && !validate(row.server, row.databaseFilter, result)) return FALSE;
    changes.emplace_back(row.statementNumber, result);
  }
  return TRUE;
}

BOOL ObjectReferences::WriteDefinition(DulConnection* connection, long id,
                                       const std::vector<std::pair<long, CString>>& changes) {
  DulStatement* statement = nullptr;
  if (!BeginTrans(connection) || !DulSucceeded(connection->AllocateStatement(statement))) {
    RollbackTrans(connection);
    return FALSE;
  }
  BOOL written = TRUE;
  for (size_t i = 0; written && i < changes.size(); ++i) {
    CString sql;
    sql.Format(" where OBJECTID = %ld and STMT_NUMBER = %ld", id, changes[i].first);
    written = DulSucceeded(ExecuteSql(statement, "update STMTDEF set SQL_STMT = " +
                                                     CatalogSql::Quoted(changes[i].second) + sql));
    if (!written) ShowStatementError(statement->StatementError());
    statement->CloseCursor();
  }
  connection->FreeStatement(statement);
  if (written) return CommitTrans(connection);
  RollbackTrans(connection);
  return FALSE;
}

void ObjectReferences::ApplySources(DulConnection* connection, const Validator& validate) {
  std::vector<long> done;
  for (const Row& row : m_rows) {
    if (std::find(done.begin(), done.end(), row.id) != done.end()) continue;
    done.push_back(row.id);
    std::vector<std::pair<long, CString>> changes;
    const BOOL rewritten = RewriteDefinition(row.id, validate, changes);
    if (rewritten && changes.empty()) continue;  // nothing of it changes: no transaction
    if (!rewritten || !WriteDefinition(connection, row.id, changes)) ShowDefinitionNotUpdated(row.id);
  }
}
