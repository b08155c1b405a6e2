#pragma once
// Running a catalog or target statement as plain SQL text, its failure
// written to the run log, and a statement's error shown to the user.
#include <DataEngineReturnStatus.h>
#include <mfc/CString.h>

#include <vector>

class DulDataEngineError;
class DulStatement;

// Runs the text directly on the statement; a failure is logged as
// "ERROR: ", the text and the statement's error text, each ending a line.
// 4 or 7 is success. Each of the hidden values (passwords, enciphered or
// not) is logged as '****' wherever its literal shows.
DataEngineReturnStatus ExecuteSql(DulStatement* statement, const CString& sql,
                                  const std::vector<CString>& hidden = {});

// Shows the error's text in a message box, or the text of its message id
// when the text is empty; nothing when both are empty.
void ShowStatementError(const DulDataEngineError& error);
