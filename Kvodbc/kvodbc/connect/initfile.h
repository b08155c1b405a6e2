// The data source's initialization file: SQL statements run on the server
// after every connect.
#pragma once

#include <sql.h>

class YConnect;

// SQL_SUCCESS_WITH_INFO (with a diagnostic) when the file cannot be used or
// a statement failed; never SQL_ERROR.
SQLRETURN RunInitializationFile(YConnect& connection);
