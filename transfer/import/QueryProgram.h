#pragma once
// The conversation with the query program about a query file of its older
// form: started by its class keys when it is not running, asked to open the
// file (unless open already), asked for the file's statement, asked to close
// it again, and itself closed again when this started it.
#include <mfc/CString.h>

class QWidget;

// The query program's command line from its class keys (the current version's
// ProgID, then its open command), read without regard to case; empty when a
// key is missing or empty.
CString QueryProgramCommandLine();

// The statement text of the query file as the query program gives it, or
// empty (messages 198 for a path the exchange cannot carry, 61447 when the
// program cannot be reached). The window is disabled meanwhile.
CString GetSqlFromQueryProgram(const CString& path, QWidget* window);

// As above, refused with message 61520 when longer than the longest
// statement a definition keeps.
CString StatementFromQueryProgram(const CString& path, QWidget* window);
