#pragma once
// One change of the OLAP definitions: the data source's connection attached
// with a transaction begun; statements run until the first failure, whose
// diagnostics are kept; the end rolls back unless committed.
#include <KvlDatasource.h>

#include <vector>

// One row as read: each column's text, and whether it was NULL.
struct AdmSqlRow {
  std::vector<CString> values;
  std::vector<bool> nulls;
};

class AdmOlapTransaction {
public:
  explicit AdmOlapTransaction(const KvlDatasource& datasource);
  ~AdmOlapTransaction();
  AdmOlapTransaction(const AdmOlapTransaction&) = delete;
  AdmOlapTransaction& operator=(const AdmOlapTransaction&) = delete;

  bool Ok() const { return m_ok; }
  KvlDatasource& Datasource() { return m_datasource; }
  bool Run(const CString& sql);
  // The first column of every row, read into a buffer of size bytes.
  bool ReadTexts(const CString& sql, long size, CStringArray& texts);
  // Every column of every row, each read into a buffer of size bytes.
  bool ReadRows(const CString& sql, long size, std::vector<AdmSqlRow>& rows);
  void BypassSecurity(bool on) { m_datasource.ByPassODBCSecurity(on ? 1 : 0); }
  bool Commit();
  // Rolls back and shows the diagnostics in the message-list dialog, when
  // there are any.
  void Fail();

private:
  bool Failed(const CStringArray& errors);

  KvlDatasource m_datasource;
  CStringArray m_errors;
  bool m_attached = false;
  bool m_ok = false;
  bool m_ended = false;
};
