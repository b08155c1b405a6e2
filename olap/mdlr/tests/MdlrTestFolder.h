// A private folder for one test program: its ODBC lists (two SQLite data
// sources over one database file) and its settings, set up before any test.
#pragma once

#include <string>

namespace mdlrtest {

// The folder, made (with ODBCSYSINI, ODBCINI and XDG_CONFIG_HOME pointing
// into it) on first use and removed at exit.
const std::string& Folder();
// The SQLite database both data sources open.
std::string DatabasePath();

} // namespace mdlrtest
