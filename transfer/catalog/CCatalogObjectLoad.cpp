// Reading a catalog object, step by step, and the list of objects of a type.
#include "CCatalogObject.h"

#include "RunLog.h"
#include "SqlValues.h"
#include "StatementExecution.h"
#include "StoredValues.h"

#include <DulConnection.h>
#include <DulStatement.h>

namespace {

constexpr int kDateChars = 29;

}  // namespace

// The steps share one statement, so a step closes its cursor once its rows are read, before the
// next query runs on it.
BOOL CCatalogObject::Load(DulConnection* connection) {
  if (m_nFlags & New) return TRUE;
  DulStatement* statement = nullptr;
  if (!DulSucceeded(connection->AllocateStatement(statement))) return FALSE;
  // The instance row comes first because it sets m_nType, which decides below whether a job and a
  // schedule are read. After a failure the attributes are still tried, but the result stays FALSE.
  BOOL loaded = LoadInstance(statement);
  if (loaded) loaded = LoadExecution(statement);
  loaded = LoadAttributes(statement) && loaded;
  if (m_nType != TransferDefinition) {
    // LoadJob fills in the entry and job name that LoadSchedule sends to the host, so this order
    // matters.
    loaded = LoadJob(statement) && loaded;
    loaded = LoadSchedule(statement) && loaded;
  }
  // LoadJob and ReadScheduleRow set JobChanged as they read. A whole load clears it again here; a
  // partial one leaves it set.
  if (loaded) m_nFlags &= ~kChangeBits;
  connection->FreeStatement(statement);
  return loaded;
}

BOOL CCatalogObject::LoadInstance(DulStatement* statement) {
  CString sql;
  sql.Format("select TYPE, OBJECTNAME, CREATIONDATE, CHANGEDATE, LIFESPAN, ENABLED, VERSION from OBINST"
             " where OBJECTID = %ld", m_nObjectId);
  if (!LoadQuery(statement, "Loading object instance information...\n", sql)) return FALSE;
  const StoredRow row{"OBINST", "OBJECTID = " + NumberText(m_nObjectId)};
  // Type, enabled and version wait in locals and reach the members only when the whole row was
  // read; the texts go straight into their members.
  long type = m_nType, enabled = 1;
  double version = 0.0;
  // A missing row fails the load here, unlike a missing job row in LoadJob.
  BOOL read = NextStoredRow(statement) == 1 && ReadStoredLong(statement, 1, row, type) &&
              ReadStoredText(statement, 2, 128, row, m_strName) &&
              ReadStoredText(statement, 3, kDateChars, row, m_strCreated) &&
              ReadStoredText(statement, 4, kDateChars, row, m_strChanged) &&
              ReadStoredText(statement, 5, kDateChars, row, m_strLifespan) &&
              ReadStoredLong(statement, 6, row, enabled) && ReadStoredDouble(statement, 7, row, version);
  statement->CloseCursor();
  if (!read) return FALSE;
  m_nType = static_cast<short>(type);
  m_nFlags = enabled != 0 ? (m_nFlags | Enabled) : (m_nFlags & ~Enabled);
  m_dVersion = version;
  return TRUE;
}

BOOL CCatalogObject::LoadExecution(DulStatement* statement) {
  CString sql;
  // The maxima fold the object's OBORG rows into one answer, its latest success and latest
  // attempt; max passes over null times.
  sql.Format("select max(LAST_SUCCESS), max(LAST_ATTEMPT) from OBORG where OBJECTID = %ld", m_nObjectId);
  if (!LoadQuery(statement, "Loading object execution information...\n", sql)) return FALSE;
  const StoredRow row{"OBORG", "OBJECTID = " + NumberText(m_nObjectId)};
  const int next = NextStoredRow(statement);
  const BOOL read = next == 0 || (next == 1 && ReadStoredText(statement, 1, kDateChars, row, m_strLastSuccess) &&
                                  ReadStoredText(statement, 2, kDateChars, row, m_strLastAttempt));
  statement->CloseCursor();
  return read;
}

BOOL CCatalogObject::LoadAttributes(DulStatement* statement) {
  CString sql;
  sql.Format("select KEYWORD, \"VALUE\" from OBATR where OBJECTID = %ld", m_nObjectId);
  if (!LoadQuery(statement, "Loading object attributes...\n", sql)) return FALSE;
  int next = 0;
  BOOL read = TRUE;
  // NextStoredRow answers 1 for a row and 0 at the end; any other answer ends the loop and makes
  // the result FALSE.
  while (read && (next = NextStoredRow(statement)) == 1) {
    CString keyword, value;
    // The keyword has to be read first, as it labels the row for the read of the value.
    read = ReadStoredName(statement, 1, 20, {"OBATR", "OBJECTID = " + NumberText(m_nObjectId)}, keyword) &&
           ReadStoredText(statement, 2, 1024, {"OBATR", "KEYWORD = " + keyword}, value);
    // A stored value replaces the constructor's default for the same keyword. Defaults without a
    // stored row stay, so JOBD_NAME remains *USRPRF unless OBATR holds another.
    if (read) m_mapAttributes.SetAt(keyword, value);
  }
  statement->CloseCursor();
  return read && next == 0;
}

BOOL CCatalogObject::LoadJob(DulStatement* statement) {
  CString sql;
  sql.Format("select SCHEDULE_ENTRY, JOB_NAME from JOBSCHED where OBJECTID = %ld", m_nObjectId);
  if (!LoadQuery(statement, "Load object job information...\n", sql)) return FALSE;
  const StoredRow row{"JOBSCHED", "OBJECTID = " + NumberText(m_nObjectId)};
  const int next = NextStoredRow(statement);
  // Having no job row is valid: the entry and job name then keep what they held, which is KVFRNT
  // for the job name of a fresh object.
  BOOL read = next == 0;
  if (next == 1) {
    CString entry, jobName;
    read = ReadStoredText(statement, 1, 6, row, entry) && ReadStoredName(statement, 2, 10, row, jobName);
    if (read) {
      m_strScheduleEntry = entry;
      m_strJobName = jobName;
      m_nFlags |= JobChanged;
    }
  }
  statement->CloseCursor();
  return read;
}

BOOL CCatalogObject::LoadSchedule(DulStatement* statement) {
  LogText("Loading object schedule information...\n");
  // Without an entry there is nothing to ask the host for, and the schedule members keep their
  // values.
  if (m_strScheduleEntry == kNoEntry || m_strScheduleEntry.IsEmpty()) return TRUE;
  CString sql;
  sql.Format("{call sp_rtv_job_schedule( %s, %s )}", (LPCTSTR)CatalogSql::SqlValue(PaddedText(m_strJobName, 10)),
             (LPCTSTR)CatalogSql::SqlValue(m_strScheduleEntry));
  if (!LoadQuery(statement, "", sql)) return FALSE;
  const BOOL read = ReadScheduleRows(statement);
  statement->CloseCursor();
  return read;
}

BOOL CCatalogObject::ReadScheduleRows(DulStatement* statement) {
  const StoredRow row{"sp_rtv_job_schedule", "SCHEDULE_ENTRY = " + m_strScheduleEntry};
  int next = 0;
  while ((next = NextStoredRow(statement)) == 1) {
    CString kind, frequency, date, days, time;
    if (!ReadStoredText(statement, 1, 1024, row, kind)) return FALSE;
    // Rows whose first column begins with A or L are passed over before their other columns are
    // read, so those columns cannot fail the load.
    if (kind.Left(1) == "A" || kind.Left(1) == "L") continue;
    if (!ReadStoredName(statement, 7, 10, row, frequency) || !ReadStoredName(statement, 4, 10, row, date) ||
        !ReadStoredText(statement, 5, 70, row, days) || !ReadStoredName(statement, 6, 10, row, time))
      return FALSE;
    // With several remaining rows, a later one overrides what an earlier one set.
    ReadScheduleRow(frequency, date, days, time);
  }
  return next == 0;
}

BOOL CCatalogObject::LoadObjectList(DulConnection* connection, CStringArray& names, CDWordArray& ids, int type) {
  DulStatement* statement = nullptr;
  if (!DulSucceeded(connection->AllocateStatement(statement))) return FALSE;
  CString sql;
  // Column 3 is the name in upper case, so the list is sorted without regard to case.
  sql.Format("select OBJECTID, OBJECTNAME, TRANSLATE(OBJECTNAME) from OBINST where TYPE = %d order by 3 asc", type);
  BOOL read = LoadQuery(statement, "Loading object list...\n", sql);
  int next = 0;
  while (read && (next = NextStoredRow(statement)) == 1) {
    long id = 0;
    CString name;
    // The id is read first because it labels the row for the read of the name.
    read = ReadStoredLong(statement, 1, {"OBINST", "TYPE = " + NumberText(type)}, id) &&
           ReadStoredText(statement, 2, 128, {"OBINST", "OBJECTID = " + NumberText(id)}, name);
    if (read) {
      // Both arrays grow together, so an id and its name share an index within the added rows. The
      // arrays are not emptied first, and rows added before a failure stay in them.
      ids.Add(static_cast<DWORD>(id));
      names.Add(name);
    }
  }
  statement->CloseCursor();
  connection->FreeStatement(statement);
  return read && next == 0;
}
