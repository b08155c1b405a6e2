// The SQLite data source the select fuzz target validates its texts
// against: private unixODBC files in a fresh folder, a small database
// (ORDERS, CUSTOMERS) and one manager opened once, so that the catalog is
// read on first use and held for the rest of the run.
#pragma once

class DulDataSourceManager;
class DulVariableManager;

namespace SelectFuzz {

// Null when the data source could not be set up (no SQLite ODBC driver).
DulDataSourceManager* SqliteManager();
DulVariableManager* GlobalVariables();

} // namespace SelectFuzz
