// A private folder for one test program: its ODBC lists (two SQLite data
// sources, ModelData over model.db and OtherData over other.db) and its
// settings, set up before any test.
#pragma once

#include <string>

namespace mdlrtest {

// The folder, made (with ODBCSYSINI, ODBCINI and XDG_CONFIG_HOME pointing
// into it) on first use and removed at exit.
const std::string& Folder();
// The SQLite database ModelData opens.
std::string DatabasePath();

} // namespace mdlrtest
