#pragma once
// How a data source's ODBC settings become its row of the data-source table:
// the database it names and whether the suite's own driver serves it.
#include <mfc/CString.h>

// The database of a data source: its Database setting, or DBQ when that is
// empty, with every ".mdb" and ".xls" (in that letter case) taken out and
// trailing blanks removed.
CString DataSourceDatabase(const char* database, const char* dbq);

// Whether a data source's driver description names the suite's own driver
// (its first 13 characters are "Kestrova ODBC", in any letter case).
bool IsOwnDriverDescription(const char* description);
