#pragma once
// The local ODBC data sources the Driver Manager knows, and the server and
// database names one of them reports once connected.
#include "PelExport.h"

#include <mfc/Arrays.h>
#include <mfc/afx.h>

class QWidget;

// Appends every data source name, in the Driver Manager's order.
PEL_EXPORT void PelGetOdbcDataSources(CStringArray& names);
// Whether a data source's driver (ODBC.INI's Driver, else Driver32) is the
// suite's own, which then signs on as the administration client.
PEL_EXPORT bool PelIsSuiteDriver(const char* driver);
// Connects the data source (the driver may prompt over parent) and reads
// SQL_SERVER_NAME and SQL_DATABASE_NAME; server and database are set only
// when both were read. A failure shows the ODBC diagnostics.
PEL_EXPORT bool PelGetOdbcServerInfo(QWidget* parent, const char* dsn, CString& server, CString& database);
