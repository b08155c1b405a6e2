/*
 * Translates a catalog object's schedule between its members and the host's frequency, date and
 * days texts, and loads, renames, removes or runs the stored object. The New flag steers these
 * paths: it is cleared before Load, which would otherwise read nothing, and while it is set Remove
 * has no rows to delete. Rename opens and ends a transaction of its own, whereas a save runs
 * inside the one BeginSave opened.
 */
#include "CCatalogObject.h"

#include "RunLog.h"
#include "SqlValues.h"
#include "StatementExecution.h"
#include "Transactions.h"

#include <DulConnection.h>
#include <DulStatement.h>

CCatalogObject::CCatalogObject() {
  m_mapAttributes.SetAt("ERRORTERM", "NO");
  m_mapAttributes.SetAt("EXECUTE_IN_ORDER", "NO");
  m_mapAttributes.SetAt("JOBD_NAME", "*USRPRF");
  m_mapAttributes.SetAt("JOB_RUN_PRIORITY", "*SAME");
}

CCatalogObject::~CCatalogObject() = default;

CString CCatalogObject::Attribute(const char* keyword) const {
  CString value;
  m_mapAttributes.Lookup(keyword, value);
  return value;
}

BOOL CCatalogObject::ScheduleTexts(const CalendarDay& today, CString& frequency, CString& date,
                                   CString& days) const {
  frequency = FrequencyText(m_nFrequency);
  if (frequency.IsEmpty()) return FALSE;
  days = DaysText(m_nFrequency, m_nDays);
  // A monthly schedule falls through to its kind: 0 is the month's start, 1 its end, and for any
  // other kind MonthlyDateText works the date out from the day and today, and its answer becomes
  // the result.
  if (m_nFrequency == Once) date = m_strOnceDate;
  else if (m_nFrequency == Weekly) date = "*NONE";
  else if (m_nMonthlyKind == 0) date = "*MONTHSTR";
  else if (m_nMonthlyKind == 1) date = "*MONTHEND";
  else return MonthlyDateText(m_nDayOfMonth, today, date);
  return TRUE;
}

void CCatalogObject::ReadScheduleRow(const CString& frequency, const CString& date, const CString& days,
                                     const CString& time) {
  // The frequency is read first because the branch for a plain date tests m_nFrequency.
  ReadFrequency(frequency, m_nFrequency);
  if (date == "*MONTHSTR" || date == "*MONTHEND") {
    m_nMonthlyKind = date == "*MONTHSTR" ? 0 : 1;
    m_nFlags |= JobChanged;
  } else if (date != "*CURRENT" && date != "*NONE" && !date.IsEmpty()) {
    if (m_nFrequency == Once) m_strOnceDate = date;
    m_nMonthlyKind = 2;
    // Only the last two characters count, so a date ending in 15 gives day 15.
    m_nDayOfMonth = atoi(date.Right(2));
    m_nFlags |= JobChanged;
  }
  if (ReadDays(days, m_nDays)) m_nFlags |= JobChanged;
  m_strTime = time;
}

BOOL CCatalogObject::Rename(DulConnection* connection, const CString& name) {
  DulStatement* statement = nullptr;
  if (!DulSucceeded(connection->AllocateStatement(statement))) return FALSE;
  CString sql;
  sql.Format("update OBINST set OBJECTNAME = %s where OBJECTID = %ld", (LPCTSTR)CatalogSql::SqlValue(name), m_nObjectId);
  BOOL renamed = BeginTrans(connection) && DulSucceeded(ExecuteSql(statement, sql));
  // The message comes from the statement, so it is shown before the statement is freed.
  if (!renamed) ShowStatementError(statement->StatementError());
  connection->FreeStatement(statement);
  renamed = renamed ? CommitTrans(connection) : (RollbackTrans(connection), FALSE);
  if (!renamed) return FALSE;
  // The member changes only after the commit, so a refused rename leaves the old name in the
  // object.
  m_strName = name;
  m_nFlags |= InstanceChanged;
  return TRUE;
}

BOOL CCatalogObject::Remove(DulConnection* connection) {
  if (m_nFlags & New) return TRUE;
  CString stored;
  if (!RemoveRows(m_nObjectId, connection, stored)) return FALSE;
  // An entry the set holds beside the one its job row named goes too.
  if (m_nType == DistributionSet && m_strScheduleEntry != stored)
    RemoveScheduleEntry(m_strScheduleEntry, m_strJobName, connection);
  return TRUE;
}

// The caller owns the object, which is returned even when Load failed and may then be partly read.
CCatalogObject* CCatalogObject::LoadObject(DulConnection* connection, long id) {
  auto* object = new CCatalogObject;
  object->m_nFlags &= ~New;
  object->m_nObjectId = id;
  object->Load(connection);
  return object;
}

BOOL CCatalogObject::RunObject(DulConnection* connection, long id) {
  // Only an object read whole is run: a partly read one could name another job.
  CCatalogObject object;
  object.m_nFlags &= ~New;
  object.m_nObjectId = id;
  return object.Load(connection) && Submit(connection, &object);
}
