// Loading and saving an Essbase build plan: its event rows, logins and
// operations, all written in the save's one transaction.
#include "CEssbaseBuildPlan.h"

#include "RunLog.h"
#include "SqlValues.h"
#include "StatementExecution.h"
#include "StoredValues.h"

#include <DulConnection.h>
#include <DulStatement.h>
#include <KvlCipher.h>
#include <mfc/KvHooks.h>

namespace {

constexpr UINT kPasswordUnreadable = 16928;

// The stored password in clear; empty, with a message, when it does not
// decipher whole (enciphered with another key).
CString Deciphered(const CString& stored, const char* keyword, long planId) {
  // Deciphering works in place on a copy. When it fails the copy is dropped and a new empty string
  // returned, so no half-deciphered text reaches a login field. The message names the keyword and
  // the plan, not the password.
  CString text = stored;
  if (text.IsEmpty() || KvlAS400Decrypt(text)) return text;
  CString message;
  message.Format(kPasswordUnreadable, keyword, planId);
  LogText(message + "\n");
  AfxMessageBox(message, MB_OK);
  return CString();
}

}  // namespace

// Finds the plan through its EVENTS row, then loads the object, its logins and its operations in
// that order. A set without a plan is no error: the members stay as they are and the result is
// TRUE.
BOOL CEssbaseBuildPlan::LoadBuildPlan(DulConnection* connection) {
  LogText("Loading Essbase event set...\n");
  DulStatement* statement = nullptr;
  if (!DulSucceeded(connection->AllocateStatement(statement))) return FALSE;
  CString sql;
  // Only a build plan other than the set itself is the set's plan: removing
  // the plan removes the object the row names.
  sql.Format("select T1.OBJECTID from OBINST T1 join EVENTS T2 on T1.OBJECTID = T2.OBJECTID where T2.EVENTID = %ld"
             " and T1.TYPE = 6 and T1.OBJECTID <> %ld", m_nEventId, m_nEventId);
  long id = -1;
  int isNull = 0;
  const bool found = DulSucceeded(ExecuteSql(statement, sql)) && DulSucceeded(statement->Fetch(0)) &&
                     DulSucceeded(statement->GetData(1, id, isNull)) && !isNull;
  // Closed here because LoadSteps runs its own query on the same statement.
  statement->CloseCursor();
  BOOL loaded = TRUE;
  if (found) {
    // The id must be set before the loads below, since TakeLogins and LoadSteps use it. Clearing
    // New marks the plan as stored: without that, SaveBuildPlan would write an unchanged plan
    // again and RemoveStoredPlan would take it for one with nothing to delete.
    m_nObjectId = id;
    m_nFlags &= ~New;
    loaded = Load(connection);
    TakeLogins();
    loaded = loaded && LoadSteps(statement);
  }
  connection->FreeStatement(statement);
  return loaded;
}

// Moves the logins from the attribute map into their members, deciphering the two passwords. It
// has to run after Load and before anything else needs the map, which it leaves empty.
void CEssbaseBuildPlan::TakeLogins() {
  m_mapAttributes.Lookup("LOAD_OLAP_SERVER", m_strOlapServer);
  m_mapAttributes.Lookup("LOAD_OLAP_UID", m_strOlapUid);
  m_mapAttributes.Lookup("LOAD_400_UID", m_str400Uid);
  CString stored;
  if (m_mapAttributes.Lookup("LOAD_OLAP_PWD", stored))
    m_strOlapPwd = Deciphered(stored, "LOAD_OLAP_PWD", m_nObjectId);
  if (m_mapAttributes.Lookup("LOAD_400_PWD", stored)) m_str400Pwd = Deciphered(stored, "LOAD_400_PWD", m_nObjectId);
  // Anything but exactly YES, a missing keyword included, counts as not exclusive.
  m_bExclusive = Attribute("LOAD_OLAP_EXCLUSIVE") == "YES";
  // From here the members are the one place the logins are kept, and LoginTexts writes the rows
  // from them.
  m_mapAttributes.RemoveAll();
}

// Appends to m_steps without clearing it, so it expects an empty list. When it fails, the steps
// read so far stay in the list.
BOOL CEssbaseBuildPlan::LoadSteps(DulStatement* statement) {
  CString sql;
  sql.Format("select SET_ID,LOAD_SEQ,DEF_TYPE,LOAD_OLAP_APP,LOAD_OLAP_DB,ERRORTERM,DATA_OBJ_TYPE,DATA_OBJ_REF,"
             "RULE_NAME from ELRDEF where SET_ID = %ld order by LOAD_SEQ", m_nObjectId);
  if (!DulSucceeded(ExecuteSql(statement, sql))) return FALSE;
  DataEngineReturnStatus status = NoDataFound;
  BOOL read = TRUE;
  // The read flag is tested before the fetch, so a value that could not be read ends the loop
  // without moving to another row.
  while (read && DulSucceeded(status = statement->Fetch(0))) {
    long sequence = 0, kind = 0, errorTerm = 1;
    auto step = std::make_unique<CBuildPlanStep>();
    // Names the row for the readers. Until the sequence is read only the set is known; after that
    // the text is, for example, "SET_ID = 12, LOAD_SEQ = 3".
    const StoredRow key{"ELRDEF", "SET_ID = " + NumberText(m_nObjectId)};
    read = ReadStoredLong(statement, 2, key, sequence);
    const StoredRow row{"ELRDEF", key.row + ", LOAD_SEQ = " + NumberText(sequence)};
    read = read && ReadStoredLong(statement, 3, row, kind) && ReadStoredText(statement, 4, 31, row, step->m_strApp) &&
           ReadStoredText(statement, 5, 31, row, step->m_strDb) && ReadStoredLong(statement, 6, row, errorTerm) &&
           ReadStoredLong(statement, 7, row, step->m_nObjType) &&
           ReadStoredText(statement, 8, 256, row, step->m_strObjRef) &&
           ReadStoredText(statement, 9, 64, row, step->m_strRule);
    step->m_nStepType = static_cast<int>(kind);
    // The reverse of what StepTexts writes: 0 means continue, and any other value means stop.
    step->m_bContinueOnError = errorTerm == 0 ? 1 : 0;
    // In stored order: placing each by its application would reorder a plan
    // moved to A, B, A.
    if (read) m_steps.push_back(std::move(step));
  }
  statement->CloseCursor();
  // Both tests are needed: a bad value leaves the loop with a successful fetch status, and a
  // failed fetch leaves it with the flag still TRUE.
  return read && status == NoDataFound;
}

BOOL CEssbaseBuildPlan::PrepareSave(DulConnection*) {
  LogText("Preparing to save Essbase event set...\n");
  return TRUE;
}

// A plan without operations is not kept, so an emptied list removes the stored plan. Otherwise a
// new or changed plan is written in one transaction: if Save or SaveEventSet fails, everything is
// rolled back.
BOOL CEssbaseBuildPlan::SaveBuildPlan(DulConnection* connection) {
  if (m_steps.empty()) return RemoveStoredPlan(connection);
  if (!(m_nFlags & (New | kChanged))) return TRUE;
  if (!BeginSave(connection)) return FALSE;
  if (Save() && SaveEventSet()) return CommitSave(connection);
  RollbackSave(connection);
  return FALSE;
}

// A plan still marked New has no stored rows, so there is nothing to remove and no transaction is
// begun.
BOOL CEssbaseBuildPlan::RemoveStoredPlan(DulConnection* connection) {
  if (m_nFlags & New) return TRUE;
  if (!BeginSave(connection)) return FALSE;
  CString sql;
  // Only the object row is deleted here; the host's catalog removes the rows that depend on it, as
  // DeleteObjectRows also relies on.
  sql.Format("delete from OBINST where OBJECTID = %ld", m_nObjectId);
  if (!DulSucceeded(ExecuteSql(m_pStmt, sql))) {
    RollbackSave(connection);
    return FALSE;
  }
  if (!CommitSave(connection)) return FALSE;
  // Set only after the commit, so a removal that was rolled back leaves the flags as they were.
  m_nFlags |= kChangeBits;
  return TRUE;
}
