#pragma once
// ODBC diagnostics as text lines, and the list of data sources.
#include <mfc/afx.h>
#include <sql.h>

#include <vector>

// Appends one line per diagnostic record of the handles:
// "E - State:" (or "I - State:" for returnCode 1) + state + ",Native:" n
// + ",Origin:" + the bracketed components, then a line feed and the text.
// natives, when given, receives each record's native error code.
void KvlGetOdbcErrors(SQLHENV environment, SQLHDBC connection, SQLHSTMT statement, CStringArray& lines,
                      short returnCode, std::vector<long>* natives = nullptr);

// The data source names in the Driver Manager's order; with ownDriverOnly
// only those whose driver description begins with "Kestrova ODBC".
void KvlGetOdbcDataSources(SQLHENV environment, CStringArray& names, BOOL ownDriverOnly);
