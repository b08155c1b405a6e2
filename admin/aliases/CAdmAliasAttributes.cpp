/*
 * Keeps the join and list flags of a set of columns as rows of a result set, with a map from
 * COLUMN/TABLE/LIBRARY to the row. Open reads the rows for the keys in m_keys and builds the map,
 * which the other methods use to find a row. Changes stay in the rows until SaveChanges sends one
 * procedure call for each modified row. The map holds plain row pointers, so it has to follow
 * whenever rows are added or dropped.
 */
#include "CAdmAliasAttributes.h"
#include "AdmAliasFile.h"

#include <KvlConnection.h>
#include <KvlDatabase.h>
#include <KvlDatasource.h>
#include <KvlStatement.h>
#include <KvlStringFunctions.h>
#include <PelFilters.h>

namespace {

// Field positions, in the order of the select lists in Open. Both queries must keep this order;
// the sixth field, position 5, has no name here.
enum : long { kLibrary, kTable, kColumn, kAllowJoin, kAllowList };

bool Allowed(const CString& flag) {
  const CString value = AdmAliasTrimmed(flag);
  return value.IsEmpty() || value.CompareNoCase("Y") == 0;
}

}  // namespace

int CAdmAliasColumnAttributes::Open(KvlDatasource* datasource) {
  if (!datasource->Attach()) return 0;
  datasource->ByPassODBCSecurity(1);
  const bool demo = datasource->IsKestrovaDemoDatasource();
  Create(datasource->GetConnection(), demo ? 0 : 1, demo ? 0 : 1, -1, -1);
  // Each column by its own library, table and system name.
  CStringArray statements;
  // The two sources name their tables and columns differently, but both queries return six fields
  // in the same order, the demo one with an empty text as the sixth.
  if (demo)
    PelBuildOrFilter3(m_keys,
                      "SELECT System_Lib_Name, SYSTEM_TABLE_NAME, SYSTEM_COLUMN_NAME, ALLOW_COLUMN_IN_JOINS, "
                      "ALLOW_RETURN_VALUES, '' FROM SP_CACHE_COLUMNS WHERE ",
                      "System_Lib_Name", "SYSTEM_TABLE_NAME", "SYSTEM_COLUMN_NAME", statements);
  else
    PelBuildOrFilter3(m_keys, "SELECT CTLIB, CTFILE, CTCOL, CTALWJN, CTALWRVL, CTCHGID FROM KVCOLATR WHERE ", "CTLIB",
                      "CTFILE", "CTCOL", statements);
  const int opened = GetRecordset() != nullptr && KvlResultData::Open(statements);
  // Undone before the result is looked at, so a failed open also restores the setting and releases
  // the source.
  datasource->ByPassODBCSecurity(0);
  datasource->Release();
  if (!opened) return 0;
  CString name;
  datasource->GetDatasourceName(name);
  SetListName(name);
  IndexRows();
  return 1;
}

CString CAdmAliasColumnAttributes::RowKey() {
  return AdmAliasTrimmed(GetField(kColumn)) + "/" + AdmAliasTrimmed(GetField(kTable)) + "/" + AdmAliasTrimmed(GetField(kLibrary));
}

void CAdmAliasColumnAttributes::IndexRows() {
  m_rows.RemoveAll();
  for (int i = 0; i < GetRecordCount(); ++i) {
    MoveTo(i, 1);
    const CString key = RowKey();
    void* found = nullptr;
    // When two rows have the same key, the first one is kept.
    if (!m_rows.Lookup(key, found)) m_rows.SetAt(key, GetRowInfo());
  }
}

KvlRowInfo* CAdmAliasColumnAttributes::FindRow(const char* key) const {
  void* row = nullptr;
  return m_rows.Lookup(key, row) ? static_cast<KvlRowInfo*>(row) : nullptr;
}

int CAdmAliasColumnAttributes::HasChanges(const char* key) {
  KvlRowInfo* row = FindRow(key);
  return row != nullptr && row->IsModified();
}

int CAdmAliasColumnAttributes::GetAttributes(const char* key, bool& allowJoin, bool& allowList) {
  // A column without a row counts as allowed for both; the return value of 0 tells that case
  // apart.
  allowJoin = allowList = true;
  KvlRowInfo* row = FindRow(key);
  if (row == nullptr) return 0;
  MoveTo(row, 1);
  allowJoin = Allowed(GetField(kAllowJoin));
  allowList = Allowed(GetField(kAllowList));
  return 1;
}

int CAdmAliasColumnAttributes::SetAttributes(const char* key, bool allowJoin, bool allowList) {
  if (KvlRowInfo* row = FindRow(key)) {
    MoveTo(row, 1);
    SetField(kAllowJoin, allowJoin ? "Y" : "N");
    SetField(kAllowList, allowList ? "Y" : "N");
    Edit();
    return 1;
  }
  // A missing row already means that both are allowed, so none is added for the default.
  if (allowJoin && allowList) return 1;
  const CString path(key);
  // The key runs from column to library: in "ID/ORDERS/SALES", part 2 is the library, 1 the table
  // and 0 the column.
  SetField(kLibrary, KvlStringGetColumn(path, 2, '/'));
  SetField(kTable, KvlStringGetColumn(path, 1, '/'));
  SetField(kColumn, KvlStringGetColumn(path, 0, '/'));
  SetField(kAllowJoin, allowJoin ? "Y" : "N");
  SetField(kAllowList, allowList ? "Y" : "N");
  SetField(5, "");
  AddNew();
  // Indexed at once, so a second call for this column edits the new row and does not add another.
  m_rows.SetAt(key, GetRowInfo());
  return 1;
}

void CAdmAliasColumnAttributes::RemoveChanges(const char* key) {
  KvlRowInfo* row = FindRow(key);
  if (row == nullptr || !row->IsModified()) return;
  // An added row disappears with its changes, so its key leaves the map first; a row that was read
  // keeps its entry.
  if (row->IsAdd()) m_rows.RemoveKey(key);
  KvlResultData::RemoveChanges(row);
}

void CAdmAliasColumnAttributes::RemoveAllChanges() {
  KvlResultData::RemoveChanges(-1L);
  // Added rows may be gone now, so the map is built again from the rows that are left.
  IndexRows();
}

void CAdmAliasColumnAttributes::ApplyAllChanges() {
  KvlResultData::ApplyChanges(-1L);
  IndexRows();
}

int CAdmAliasColumnAttributes::SaveChanges() {
  m_errors.RemoveAll();
  KvlConnection* connection = GetConnection();
  const bool send = connection != nullptr && connection->GetConnectionObject()->IsKestrovaDataSource();
  int result = 1;
  for (int i = 0; i < GetModifiedRowCount(); ++i) {
    MoveToModifiedRow(i);
    // Return values come before the join flag.
    const CString call = "{CALL SP_UPDATE_COLATTRIBUTES(NULL," + PelQuoteName(AdmAliasTrimmed(GetField(kLibrary))) + "," +
                         PelQuoteName(AdmAliasTrimmed(GetField(kTable))) + "," + PelQuoteName(AdmAliasTrimmed(GetField(kColumn))) +
                         ", 0, " + PelQuoteName(Allowed(GetField(kAllowList)) ? "Y" : "N") + ", " +
                         PelQuoteName(Allowed(GetField(kAllowJoin)) ? "Y" : "N") + " )}";
    // On other data sources nothing is sent, and the result stays 1.
    if (!send) continue;
    KvlStatement statement(*connection->GetConnectionObject());
    // One failed call makes the whole result 0, but the remaining rows are still sent and their
    // messages collected.
    if (!statement.AllocateStatement() || !statement.ExecuteDirect(call)) result = 0;
    for (int e = 0; e < statement.m_strErrors.GetSize(); ++e) m_errors.Add(statement.m_strErrors[e]);
  }
  return result;
}
