#pragma once
// Running a catalog or target statement as plain SQL text, its failure
// written to the run log, and a statement's error shown to the user.
#include <DataEngineReturnStatus.h>
#include <mfc/CString.h>

class DulDataEngineError;
class DulStatement;

// Runs the text directly on the statement; a failure is logged as
// "ERROR: ", the text and the statement's error text, each ending a line.
// 4 or 7 is success.
DataEngineReturnStatus ExecuteSql(DulStatement* statement, const CString& sql);

// Shows the error's text in a message box, or the text of its message id
// when the text is empty; nothing when both are empty.
void ShowStatementError(const DulDataEngineError& error);
