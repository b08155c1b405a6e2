/*
 * Saves a changed set in a transaction and then drops the schedule entry it replaced.
 */
#include "SetSave.h"

#include "CCatalogObject.h"

namespace {

constexpr int kSavedChanges =
    CCatalogObject::InstanceChanged | CCatalogObject::AttributesChanged | CCatalogObject::JobChanged;

}  // namespace

BOOL SaveSetChanges(DulConnection* connection, CCatalogObject& set, CString& entry, CString& jobName) {
  if ((set.m_nFlags & kSavedChanges) == 0) return TRUE;
  if (!set.BeginSave(connection)) return FALSE;
  if (!set.Save()) {
    set.RollbackSave(connection);
    return FALSE;
  }
  if (!set.CommitSave(connection)) return FALSE;
  // Removed only after the commit, so a failed save leaves the old entry in place; an unchanged
  // entry is still in use and stays.
  if (entry != set.m_strScheduleEntry) CCatalogObject::RemoveScheduleEntry(entry, jobName, connection);
  entry = set.m_strScheduleEntry;
  jobName = set.m_strJobName;
  return TRUE;
}
