// Saving a catalog object in the caller's transaction: a new object's id
// under the held cursor, its OBINST row, job row and attributes.
#include "CCatalogObject.h"

#include "RunLog.h"
#include "SqlValues.h"
#include "StatementExecution.h"
#include "StoredValues.h"
#include "Transactions.h"

#include <DulConnection.h>
#include <DulStatement.h>
#include <mfc/KvHooks.h>

#include <climits>

namespace {

constexpr UINT kWaitForLock = 16912;
constexpr UINT kIdsExhausted = 16927;

}  // namespace

BOOL CCatalogObject::BeginSave(DulConnection* connection) {
  if (!BeginTrans(connection)) return FALSE;
  if (DulSucceeded(connection->AllocateStatement(m_pIdStmt)) &&
      DulSucceeded(connection->AllocateStatement(m_pStmt))) {
    // Taken once both statements exist, so a TRUE answer means RollbackSave has a snapshot to
    // restore. Before the first one m_beforeSave is all zero, and restoring it would set the id to
    // 0.
    m_beforeSave = {m_nObjectId, m_nFlags, m_strName, m_strScheduleEntry};
    m_newEntry.Empty();
    return TRUE;
  }
  FreeSaveStatements(connection);
  RollbackTrans(connection);
  return FALSE;
}

BOOL CCatalogObject::CommitSave(DulConnection* connection) {
  // When the commit fails, RollbackSave frees the statements a second time, which does nothing
  // because the pointers are null by then.
  FreeSaveStatements(connection);
  const BOOL committed = CommitTrans(connection);
  if (committed) m_newEntry.Empty();
  else RollbackSave(connection);
  return committed;
}

BOOL CCatalogObject::RollbackSave(DulConnection* connection) {
  FreeSaveStatements(connection);
  const BOOL rolledBack = RollbackTrans(connection);
  // The scheduler keeps its entries outside the transaction.
  if (!m_newEntry.IsEmpty()) RemoveScheduleEntry(m_newEntry, m_strJobName, connection);
  m_newEntry.Empty();
  m_nObjectId = m_beforeSave.id;
  // SaveOn clears the New and change bits before the commit, so they have to be put back here for
  // another try.
  m_nFlags = m_beforeSave.flags;
  m_strName = m_beforeSave.name;
  m_strScheduleEntry = m_beforeSave.entry;
  return rolledBack;
}

void CCatalogObject::FreeSaveStatements(DulConnection* connection) {
  if (m_pIdStmt) connection->FreeStatement(m_pIdStmt);
  if (m_pStmt) connection->FreeStatement(m_pStmt);
  // Null pointers mark that no save is open: SaveOn then refuses to run.
  m_pIdStmt = m_pStmt = nullptr;
}

BOOL CCatalogObject::Save() { return SaveOn(CalendarDay::Today()); }

BOOL CCatalogObject::SaveOn(const CalendarDay& today) {
  if (m_pStmt == nullptr || m_pIdStmt == nullptr) return FALSE;
  // The id is allocated first because the later statement texts contain it.
  if ((m_nFlags & New) && !CreateInstance()) return FALSE;
  if (!SaveInstance()) return FALSE;
  if (HasJob()) {
    // Six blanks mean not scheduled, yet the job row is still written with them. Otherwise
    // SaveSchedule must come before SaveJob, whose row stores the new entry.
    if (m_strScheduleEntry != kNoEntry && !SaveSchedule(today)) return FALSE;
    if (!SaveJob()) return FALSE;
  }
  if (!SaveAttributes()) return FALSE;
  m_nFlags &= ~kChangeBits;
  return TRUE;
}

BOOL CCatalogObject::FetchHighestId(long& highest) {
  LogText("Creating object instance...\n");
  // Descending order puts the highest id in the first row, so one fetched row is enough. The
  // cursor stays open on its own statement until FreeSaveStatements, while m_pStmt does the
  // writing.
  if (!DulSucceeded(ExecuteSql(m_pIdStmt, "select OBJECTID from OBINST order by OBJECTID desc for update of TYPE")))
    return FALSE;
  DataEngineReturnStatus status = m_pIdStmt->Fetch(0);
  while (!FetchEnded(status)) {
    // The fetch is repeated only while the user agrees to wait; any answer but yes fails the save.
    if (AfxMessageBox(kWaitForLock, MB_YESNO | MB_ICONQUESTION) != IDYES) return FALSE;
    status = m_pIdStmt->Fetch(0);
  }
  highest = 0;
  // An empty table leaves 0, from which CreateInstance makes id 1.
  if (status == NoDataFound) return TRUE;
  int isNull = 0;
  return DulSucceeded(m_pIdStmt->GetData(1, highest, isNull));
}

BOOL CCatalogObject::CreateInstance() {
  long highest = 0;
  if (!FetchHighestId(highest)) return FALSE;
  if (highest >= INT_MAX) {
    // Ids never wrap round onto the lowest ones, which may be in use.
    AfxMessageBox(kIdsExhausted, MB_OK);
    return FALSE;
  }
  // A highest id of 41 gives 42; 0 or a negative one gives 1.
  m_nObjectId = highest < 1 ? 1 : highest + 1;
  // The name contains the id, so it can only be made now. SaveInstance stores it, as the insert
  // below has no name column.
  if (m_nType == BuildPlan) m_strName.Format("Essbase Build Plan %ld", m_nObjectId);
  if (!DulSucceeded(ExecuteSql(m_pStmt, NewInstanceText()))) return FALSE;
  if (m_nType != DistributionSet) return TRUE;
  return DulSucceeded(ExecuteSql(m_pStmt, NewSetText()));
}

BOOL CCatalogObject::SaveInstance() {
  LogText("Save object instance information...\n");
  return DulSucceeded(ExecuteSql(m_pStmt, InstanceText()));
}

BOOL CCatalogObject::SaveJob() {
  LogText("Save object job information...\n");
  // Delete and insert replace the row, which also serves an object that has no job row yet. The
  // insert alone decides the result.
  ExecuteSql(m_pStmt, JobDeleteText());
  return DulSucceeded(ExecuteSql(m_pStmt, JobInsertText()));
}

BOOL CCatalogObject::SaveAttributes() {
  LogText("Save object attributes...\n");
  DataEngineReturnStatus status = ExecuteSql(m_pStmt, AttributeDeleteText());
  POSITION position = m_mapAttributes.GetStartPosition();
  // The first failed statement ends the loop, so the error shown below is still that statement's
  // own.
  while (DulSucceeded(status) && position != nullptr) {
    CString keyword, value;
    m_mapAttributes.GetNextAssoc(position, keyword, value);
    status = ExecuteSql(m_pStmt, AttributeInsertText(keyword, value));
  }
  if (!DulSucceeded(status)) ShowStatementError(m_pStmt->StatementError());
  return DulSucceeded(status);
}
