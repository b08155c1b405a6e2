#pragma once
// Texts of the OLAP definitions as they go into SQL and onto the host: one
// literal per text with its apostrophes doubled, the connect text as stored,
// and the checks on names and numbers that come from the host.
#include <mfc/Arrays.h>
#include <mfc/CString.h>

// The literals of the texts, each apostrophe doubled, separated by ", ".
CString AdmSqlLiteralList(const CStringArray& texts);
// Colons stay only for the suite's own driver on a host of version 6.3 or
// lower; otherwise each becomes the character of code 30.
CString AdmStoredConnectText(const CString& text, bool kestrovaDriver, double hostVersion);
// An OS/400 system name: 1 to 10 of A-Z, 0-9, $, #, @, _ (upper case), not
// starting with a digit or "_".
bool AdmIsSystemName(const char* name);
// A text that reads as one number, with nothing else around it.
bool AdmReadsAsNumber(const char* text);
// A host text without the blanks its fixed-width column pads it with.
CString AdmTrimmed(CString text);
