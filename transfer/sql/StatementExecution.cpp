/*
 * Runs statement text and, on failure while logging is on, writes the text and the error with
 * hidden values masked. The status goes back to the caller unchanged.
 */
#include "StatementExecution.h"

#include "RunLog.h"
#include "SqlValues.h"

#include <DulDataEngineError.h>
#include <DulStatement.h>
#include <mfc/KvHooks.h>

namespace {

// The text with each hidden value's literal (and bare text) masked.
CString Masked(CString text, const std::vector<CString>& hidden) {
  for (const CString& value : hidden) {
    // An empty value has the literal NULL, so without this every NULL in the text would be masked.
    if (value.IsEmpty()) continue;
    // The literal goes first: for It's it reads 'It''s', which a search for the bare text would
    // miss.
    text.Replace(CatalogSql::SqlValue(value), "'****'");
    text.Replace(value, "****");
  }
  return text;
}

}  // namespace

DataEngineReturnStatus ExecuteSql(DulStatement* statement, const CString& sql, const std::vector<CString>& hidden) {
  const DataEngineReturnStatus status = statement->ExecuteDirect(sql, 0);
  if (!DulSucceeded(status) && IsLogging()) {
    CString text;
    statement->StatementError().Message(text);
    LogText("ERROR: " + Masked(sql, hidden) + "\n" + Masked(text, hidden) + "\n");
  }
  return status;
}

void ShowStatementError(const DulDataEngineError& error) {
  CString text;
  error.Message(text);
  if (!text.IsEmpty()) AfxMessageBox(text, MB_OK);
}
