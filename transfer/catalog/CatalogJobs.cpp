// A catalog object's work on the host's job side: its schedule entry made
// and removed, a run submitted now, and the object removed with its rows.
// Names reach a host command only as system names or special values.
#include "CCatalogObject.h"

#include "RunLog.h"
#include "SqlValues.h"
#include "StoredValues.h"
#include "StatementExecution.h"
#include "SystemName.h"
#include "Transactions.h"

#include <DulConnection.h>
#include <DulStatement.h>
#include <mfc/KvHooks.h>

namespace {

constexpr UINT kNotASystemName = 16925;

// A system name, or a special value such as *USRPRF or *LIBL.
bool IsCommandName(const CString& name) {
  if (name.GetLength() < 2 || name.GetLength() > 10 || name[0] != '*') return IsSystemName(name);
  for (int i = 1; i < name.GetLength(); ++i)
    if (name[i] < 'A' || name[i] > 'Z') return false;
  return true;
}

// FALSE, with the first unfit name shown and logged, unless every name fits
// (an empty optional one does).
BOOL CommandNamesFit(std::initializer_list<std::pair<CString, bool>> names) {
  for (const auto& [name, optional] : names) {
    if ((optional && name.IsEmpty()) || IsCommandName(name)) continue;
    CString text;
    text.Format(kNotASystemName, (LPCTSTR)name);
    LogText(text + "\n");
    AfxMessageBox(text, MB_OK);
    return FALSE;
  }
  return TRUE;
}

bool IsBlankEntry(const CString& entry) {
  CString trimmed = entry;
  trimmed.TrimRight(' ');
  return trimmed.IsEmpty();
}

}  // namespace

BOOL CCatalogObject::ScheduleCallText(const CString& host, const CalendarDay& today, CString& text) const {
  CString frequency, date, days;
  const CString jobd = Attribute("JOBD_NAME"), jobdLibrary = Attribute("JOBD_LIBRARY");
  if (m_nFrequency == NotScheduled || !ScheduleTexts(today, frequency, date, days) ||
      !CommandNamesFit({{host, false}, {m_strJobName, false}, {jobd, true}, {jobdLibrary, true}}))
    return FALSE;
  CString command, list = CatalogSql::SqlValue(m_strJobName);
  command.Format("%s/STRRX OBJNAME(*OBJID) OBJID(%ld) JOBNAME(%s)", (LPCTSTR)host, m_nObjectId,
                 (LPCTSTR)m_strJobName);
  const bool ownQueue = jobd.IsEmpty() || jobd.CompareNoCase("*USRPRF") == 0;
  for (const CString& value : {CString(), command, LeftCharacters(m_strName, 50), PaddedText(jobd, 10) + jobdLibrary, frequency,
                               date, days, CString(), m_strTime, CString(), CString(),
                               ownQueue ? "KVRXJOBQ  " + PaddedText(host, 10) : CString("*JOBD")})
    CatalogSql::AppendSqlValue(list, value);
  text = "{call sp_schedule_job( " + list + " )}";
  return TRUE;
}

BOOL CCatalogObject::SaveSchedule(const CalendarDay& today) {
  LogText("Save object schedule information...\n");
  if (m_nFrequency == NotScheduled) {
    m_strScheduleEntry = kNoEntry;
    return TRUE;
  }
  CString call;
  if (!ScheduleCallText(m_pStmt->GetConnection()->HostLibrary(), today, call)) return FALSE;
  if (!DulSucceeded(ExecuteSql(m_pStmt, call))) {
    ShowStatementError(m_pStmt->StatementError());
    return FALSE;
  }
  CString entry;
  int isNull = 0;
  const BOOL fetched = DulSucceeded(m_pStmt->Fetch(0)) && DulSucceeded(m_pStmt->GetData(1, entry, 7, isNull));
  m_pStmt->CloseCursor();
  if (!fetched) return FALSE;
  m_strScheduleEntry = m_newEntry = entry;
  return TRUE;
}

BOOL CCatalogObject::SubmitText(const CString& host, const CCatalogObject& object, CString& text) {
  const CString library = object.Attribute("JOBD_LIBRARY"), jobd = object.Attribute("JOBD_NAME");
  if (!CommandNamesFit({{host, false}, {object.m_strJobName, false}, {jobd, false}, {library, true}}))
    return FALSE;
  CString command;
  command.Format("%s/SBMRX OBJNAME(*OBJID) OBJID(%ld) JOBNAME(%s) JOBD(%s)", (LPCTSTR)host, object.m_nObjectId,
                 (LPCTSTR)object.m_strJobName, (LPCTSTR)(library.IsEmpty() ? jobd : library + "/" + jobd));
  text = "{call sp_execute_command( " + CatalogSql::Quoted(command) + " )}";
  return TRUE;
}

BOOL CCatalogObject::Submit(DulConnection* connection, CCatalogObject* object) {
  CString text;
  text.Format("Starting run of <%s>...\n", (LPCTSTR)object->m_strName);
  LogText(text);
  CString call;
  DulStatement* statement = nullptr;
  if (!SubmitText(connection->HostLibrary(), *object, call) ||
      !DulSucceeded(connection->AllocateStatement(statement)))
    return FALSE;
  const BOOL submitted = DulSucceeded(ExecuteSql(statement, call));
  connection->FreeStatement(statement);
  return submitted;
}

CString CCatalogObject::RemoveScheduleText(const CString& entry, const CString& jobName) {
  const CString job = jobName.IsEmpty() ? CString("NULL") : CatalogSql::Quoted(PaddedText(jobName, 10));
  return "{call sp_remove_job_schedule(" + job + ", " + CatalogSql::SqlValue(entry) + ")}";
}

BOOL CCatalogObject::RemoveScheduleEntry(const CString& entry, const CString& jobName, DulConnection* connection) {
  LogText("Removing schedule entry...\n");
  DulStatement* statement = nullptr;
  if (IsBlankEntry(entry) || !DulSucceeded(connection->AllocateStatement(statement))) return TRUE;
  ExecuteSql(statement, RemoveScheduleText(entry, jobName));
  connection->FreeStatement(statement);
  return TRUE;
}

namespace {

// The object's schedule entry and job name from its job row; empty when none.
void ReadJobRow(DulStatement* statement, long id, CString& entry, CString& jobName) {
  CString sql;
  sql.Format("select SCHEDULE_ENTRY, JOB_NAME from JOBSCHED where OBJECTID = %ld", id);
  int isNull = 0;
  if (DulSucceeded(ExecuteSql(statement, sql)) && DulSucceeded(statement->Fetch(0))) {
    statement->GetData(1, entry, 7, isNull);
    statement->GetData(2, jobName, 11, isNull);
    jobName.TrimRight(' ');
  }
  statement->CloseCursor();
}

// Deletes the object's build plans and its OBINST row (the host's catalog
// removes its other rows); the result of the last delete.
BOOL DeleteObjectRows(DulStatement* statement, long id) {
  CString sql;
  // Only build plans: an EVENTS row naming the set itself or another kind
  // of object does not take that object with it.
  sql.Format("delete from OBINST where TYPE = 6 and OBJECTID <> %ld and OBJECTID in (select OBJECTID from EVENTS"
             " where EVENTID = %ld)", id, id);
  ExecuteSql(statement, sql);
  sql.Format("delete from OBINST where OBJECTID = %ld", id);
  if (DulSucceeded(ExecuteSql(statement, sql))) return TRUE;
  ShowStatementError(statement->StatementError());  // the host's reason for keeping it
  return FALSE;
}

}  // namespace

BOOL CCatalogObject::RemoveObject(long id, DulConnection* connection) {
  CString entry;
  return RemoveRows(id, connection, entry);
}

BOOL CCatalogObject::RemoveRows(long id, DulConnection* connection, CString& entry) {
  CString text;
  text.Format("Removing object %ld...\n", id);
  LogText(text);
  DulStatement* statement = nullptr;
  if (!DulSucceeded(connection->AllocateStatement(statement))) return FALSE;
  CString jobName;
  BOOL removed = BeginTrans(connection);
  if (removed) {
    ReadJobRow(statement, id, entry, jobName);
    removed = DeleteObjectRows(statement, id);
  }
  connection->FreeStatement(statement);
  removed = removed ? CommitTrans(connection) : (RollbackTrans(connection), FALSE);
  // The scheduler is outside the transaction: its entry goes once the rows have.
  if (removed) RemoveScheduleEntry(entry, jobName, connection);
  return removed;
}
