/*
 * Wraps one database transaction around a copy of the data source. Three flags steer it:
 * m_attached says there is a connection to give back, m_ok lets statements run, and m_ended says
 * commit or rollback has been dealt with. After a failure Run and the readers do nothing and
 * Commit returns false, so a caller may issue several statements and test Commit alone.
 */
#include "AdmOlapTransaction.h"

#include <KvlCatalogText.h>
#include <KvlConnection.h>
#include <KvlDatabase.h>
#include <KvlStatement.h>

#include <sqlext.h>

AdmOlapTransaction::AdmOlapTransaction(const KvlDatasource& datasource) : m_datasource(datasource) {
  m_attached = m_datasource.Attach() != 0;
  // The chain stops at the first step that fails, so no transaction is started on a connection
  // that could not switch to them.
  m_ok = m_attached && m_datasource.EnableTransactions(1) && m_datasource.StartTransaction();
  if (m_attached && !m_ok) Failed(m_datasource.GetErrors());
}

AdmOlapTransaction::~AdmOlapTransaction() {
  if (!m_attached) return;
  // Rollback comes while transactions are still enabled and the connection attached. The security
  // bypass is switched off here too, so a caller need not pair BypassSecurity(true) with a second
  // call.
  if (!m_ended) m_datasource.Rollback();
  m_datasource.ByPassODBCSecurity(0);
  m_datasource.EnableTransactions(0);
  m_datasource.Release();
}

bool AdmOlapTransaction::Failed(const CStringArray& errors) {
  m_errors.Copy(errors);
  m_ok = false;
  return false;
}

bool AdmOlapTransaction::Run(const CString& sql) {
  if (!m_ok) return false;
  return m_datasource.ExecuteSQL(sql) != 0 || Failed(m_datasource.GetErrors());
}

bool AdmOlapTransaction::ReadTexts(const CString& sql, long size, CStringArray& texts) {
  std::vector<AdmSqlRow> rows;
  if (!ReadRows(sql, size, rows)) return false;
  // NULLs are skipped, so texts can gain fewer entries than there were rows.
  for (const AdmSqlRow& row : rows)
    if (!row.nulls.empty() && !row.nulls[0]) texts.Add(row.values[0]);
  return true;
}

bool AdmOlapTransaction::ReadRows(const CString& sql, long size, std::vector<AdmSqlRow>& rows) {
  if (!m_ok) return false;
  KvlStatement statement(*m_datasource.GetConnection()->GetConnectionObject());
  if (!statement.AllocateStatement() || !statement.ExecuteDirect(sql) || !statement.NumResultCols())
    return Failed(statement.m_strErrors);
  for (;;) {
    if (!statement.Fetch()) return Failed(statement.m_strErrors);
    // The end of the rows is a Fetch that succeeds with SQL_NO_DATA, so it is tested before any
    // column is read.
    if (statement.m_nRetCode == SQL_NO_DATA) return true;
    AdmSqlRow row;
    for (long column = 1; column <= statement.m_nColumns; ++column) {
      CString value;
      int null = 0;
      if (!statement.GetData(column, value, size, null)) return Failed(statement.m_strErrors);
      row.values.push_back(value);
      row.nulls.push_back(null != 0);
    }
    rows.push_back(row);
  }
}

bool AdmOlapTransaction::Commit() {
  // After a failed statement m_ended stays false, which leaves the rollback to Fail or the
  // destructor.
  if (!m_ok) return false;
  m_ended = true;
  return m_datasource.Commit() != 0;
}

void AdmOlapTransaction::Fail() {
  // Rolling back before the dialog keeps the transaction from staying open while the user reads.
  if (m_attached && !m_ended) m_datasource.Rollback();
  m_ended = true;
  if (m_errors.GetSize() > 0) KvlDisplayErrors(m_errors, nullptr);
}
