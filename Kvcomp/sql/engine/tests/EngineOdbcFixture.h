// Private unixODBC files for the data-engine tests (ODBCSYSINI and ODBCINI
// point into a fresh folder) with SQLite data sources, and a raw ODBC
// connection to one of them.
#pragma once

#include <sql.h>

#include <string>

namespace EngineTest {

extern const char kDemoDsn[];  // SQLite over demo.db
extern const char kOtherDsn[]; // SQLite over other.db

// The process-wide folder with its ini files, made on first use.
const std::string& Folder();
// Adds (or replaces) a data source over a SQLite file of the folder.
void AddSqliteDataSource(const std::string& name, const std::string& file);
// Adds a data source with the given lines ("Key=value\n" each) of its section.
void AddDataSource(const std::string& name, const std::string& lines);
void RemoveDataSource(const std::string& name);

// An environment and a connection to the demo data source, freed at the end.
struct RawConnection {
    RawConnection();
    ~RawConnection();
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
};

// Runs SQL on the demo data source over a raw connection; a failure fails the test.
void Exec(const std::string& sql);

} // namespace EngineTest
