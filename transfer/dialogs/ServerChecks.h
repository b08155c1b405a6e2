#pragma once
// The checks a chosen source or target server passes before a server
// dialog takes it: found by the data-source manager, its remote database
// name readable and verified against the control server (the result kept in
// the data-source table). A failed check has told the user why.
#include <mfc/CString.h>

// The servers dialog's test: the control server passes at once; else the
// data source's current database name is verified.
BOOL TestServer(const char* name, const CString& controlServer);

// The server choice's check of a server that must have the expected remote
// database name (when not empty): strict refuses another name (288), else
// the user may take it (207). Without strict, the control server passes at
// once.
BOOL CheckServerChoice(const char* server, const CString& expectedRemote, BOOL strict, const CString& controlServer);

// The text shown for a data source's error: an Oracle "ORA-12154" (an
// unknown service name) becomes the program's own explanation.
CString DataSourceErrorText(const CString& text);
