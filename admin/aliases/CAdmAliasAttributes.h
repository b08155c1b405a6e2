#pragma once
// The columns' attribute rows (allowed in joins, values returned as a
// list) of a column alias result set: read with it, changed through it,
// and saved before its aliases. A column without a row allows both.
#include <KvlResultData.h>
#include <mfc/Maps.h>

class KvlDatasource;

class CAdmAliasColumnAttributes : public KvlResultData {
public:
  // keys: the owning result set's key map (COLUMN/TABLE/LIBRARY).
  explicit CAdmAliasColumnAttributes(const CMapStringToPtr& keys) : m_keys(keys) {}

  int Open(KvlDatasource* datasource);
  int HasChanges(const char* key);
  // Both flags 1 unless the key's row says "N" (anything but empty or "Y").
  int GetAttributes(const char* key, bool& allowJoin, bool& allowList);
  // A column without a row gets one only when a flag is cleared.
  int SetAttributes(const char* key, bool allowJoin, bool allowList);
  void RemoveChanges(const char* key);
  void RemoveAllChanges();
  void ApplyAllChanges();
  // One call per changed row; nothing is executed off the suite's driver.
  int SaveChanges();
  CStringArray& GetErrors() { return m_errors; }

private:
  void IndexRows();
  KvlRowInfo* FindRow(const char* key) const;
  CString RowKey();

  const CMapStringToPtr& m_keys;
  CMapStringToPtr m_rows;
  CStringArray m_errors;
};
