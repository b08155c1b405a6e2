// Writing changed memberships to OBORG in one transaction.
#include "DefinitionContainers.h"

#include "RunLog.h"
#include "StatementExecution.h"
#include "Transactions.h"

#include <DulConnection.h>
#include <DulStatement.h>

namespace {

// Runs the text and closes its cursor; the host's message shown on failure.
BOOL RunMembershipSql(DulStatement* statement, const CString& sql) {
  const BOOL ran = DulSucceeded(ExecuteSql(statement, sql));
  if (!ran) ShowStatementError(statement->StatementError());
  statement->CloseCursor();
  return ran;
}

// Whether OBORG holds the item's membership of its current container: 1
// yes, 0 no, -1 the query failed (shown).
int MembershipStored(const DefinitionItem& item, DulStatement* statement) {
  CString sql;
  sql.Format("select CONTAINER_ID from OBORG where CONTAINER_ID = %ld and OBJECTID = %ld", item.m_nContainerId,
             item.m_nObjectId);
  if (!DulSucceeded(ExecuteSql(statement, sql))) {
    ShowStatementError(statement->StatementError());
    statement->CloseCursor();
    return -1;
  }
  const DataEngineReturnStatus status = statement->Fetch(0);
  if (!DulSucceeded(status) && status != NoDataFound) ShowStatementError(statement->StatementError());
  statement->CloseCursor();
  if (status == NoDataFound) return 0;
  return DulSucceeded(status) ? 1 : -1;
}

CString MembershipStatement(DefinitionItem& item, bool stored) {
  CString sql;
  if (!stored && item.m_bAdded && item.m_nContainerId >= 0) {
    sql.Format("insert into OBORG (CONTAINER_ID, OBJECTID, SEQUENCE, SERIAL, LAST_SUCCESS, LAST_ATTEMPT) values "
               "(%ld, %ld, %ld, 'N', NULL, NULL)",
               item.m_nContainerId, item.m_nObjectId, static_cast<long>(item.m_nSequence));
    item.m_nStoredContainerId = item.m_nContainerId;
  } else if (!item.m_bAdded && item.m_nContainerId < 0) {
    sql.Format("delete from OBORG where CONTAINER_ID = %ld and OBJECTID = %ld", item.m_nStoredContainerId,
               item.m_nObjectId);
  } else {
    const long old = !item.m_bAdded && item.m_nContainerId > 0 ? item.m_nStoredContainerId : item.m_nContainerId;
    sql.Format("update OBORG set CONTAINER_ID = %ld, SEQUENCE = %d where OBJECTID = %ld and CONTAINER_ID = %ld ",
               item.m_nContainerId, static_cast<int>(item.m_nSequence), item.m_nObjectId, old);
  }
  return sql;
}

// Every modified item from the last to the first; FALSE at the first refusal.
BOOL SaveItems(DefinitionList& list, DulStatement* statement) {
  for (int i = list.GetSize() - 1; i >= 0; --i)
    if (!SaveOneMembership(*list[i], statement)) return FALSE;
  return TRUE;
}

}  // namespace

BOOL SaveOneMembership(DefinitionItem& item, DulStatement* statement) {
  if (!item.m_bModified) return TRUE;
  const int stored = MembershipStored(item, statement);
  if (stored < 0) return FALSE;
  return RunMembershipSql(statement, MembershipStatement(item, stored == 1));
}

BOOL SaveMembership(DefinitionList& list, DulConnection* connection) {
  LogText("Updating definition information...\n");
  // The stored containers an insert moves on, given back when it is undone.
  std::vector<long> storedBefore;
  for (int i = 0; i < list.GetSize(); ++i) storedBefore.push_back(list[i]->m_nStoredContainerId);
  DulStatement* statement = nullptr;
  if (!BeginTrans(connection)) {
    RollbackTrans(connection);  // gives back whichever options it had changed
    return FALSE;
  }
  if (!DulSucceeded(connection->AllocateStatement(statement))) {
    LogText("Unable to allocate a statement.\n");
    RollbackTrans(connection);
    return FALSE;
  }
  BOOL saved = SaveItems(list, statement);
  connection->FreeStatement(statement);
  saved = saved ? CommitTrans(connection) : (RollbackTrans(connection), FALSE);
  if (!saved)
    for (int i = 0; i < list.GetSize(); ++i) list[i]->m_nStoredContainerId = storedBefore[i];
  return saved;
}
