#pragma once
// Whether the control server can reach a data source under a remote
// database name: a DB2 data source by the server's relational database
// directory, any data source by a row of the control server's data-source
// mapping table (JDBCODBC), which gives its mapping id.
#include <mfc/CString.h>

// TRUE when verified (remoteDatabase may then be the data source's server
// name and mappingId is set); FALSE after a message saying why. Callers keep
// a verified result with DataSourceTable::SetRemoteDatabase.
BOOL VerifyDataSource(const char* name, CString& remoteDatabase, CString& mappingId);
