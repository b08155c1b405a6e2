#pragma once
// A SQLite data source of the tests' own, in a private pair of unixODBC
// files: its database made from SQL at the start, its settings written
// through the ODBC installer.
#include <string>

class SqliteSource {
public:
  // Registers the data source dsn (SQLite's driver) on a new database of
  // that file name in folder, made by sql.
  SqliteSource(const std::string& folder, const std::string& dsn, const std::string& file, const std::string& sql);
  const std::string& Database() const { return m_database; }

private:
  std::string m_database;
};

// Points ODBCINI at folder; SQLite's driver is registered once for the
// whole program in a folder of its own (ODBCSYSINI).
void UsePrivateOdbcFolder(const std::string& folder);
// Adds SQLite's driver to the drivers of ODBCSYSINI.
void RegisterSqliteDriver();
// Writes one setting of a data source through the ODBC installer.
void WriteDataSourceSetting(const std::string& dsn, const std::string& key, const std::string& value);
// A data source's setting as the installer reads it back.
std::string ReadDataSourceSetting(const std::string& dsn, const std::string& key);
