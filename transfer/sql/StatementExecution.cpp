#include "StatementExecution.h"

#include "RunLog.h"

#include <DulDataEngineError.h>
#include <DulStatement.h>
#include <mfc/KvHooks.h>

DataEngineReturnStatus ExecuteSql(DulStatement* statement, const CString& sql) {
  const DataEngineReturnStatus status = statement->ExecuteDirect(sql, 0);
  if (!DulSucceeded(status) && IsLogging()) {
    CString text;
    statement->StatementError().Message(text);
    LogText("ERROR: " + sql + "\n" + text + "\n");
  }
  return status;
}

void ShowStatementError(const DulDataEngineError& error) {
  CString text;
  error.Message(text);
  if (!text.IsEmpty()) AfxMessageBox(text, MB_OK);
}
