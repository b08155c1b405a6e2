// Reading a setting of the ODBC installer's files (odbc.ini, odbcinst.ini).
// Internal to the data engine.
#pragma once

#include <mfc/CString.h>

// The value of key in section of file; defaultText when the key is missing.
CString DulReadOdbcSetting(const char* section, const char* key, const char* defaultText,
                           const char* file = "odbc.ini");
