#pragma once
// The connect string with which the transfer editor tests a stored
// connection: data source, the program's application id, user, password and
// application version, each value in the brace form where it needs it, so
// that no value can end its attribute early or add another.
#include <mfc/CString.h>

CString ConnectionTestString(const char* dataSource, const char* user, const char* password, const char* version);
