#include "SqliteSource.h"

#include <odbcinst.h>
#include <sqlite3.h>

#include <cstdlib>
#include <fstream>

namespace {

const char kSqliteDriver[] = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

}  // namespace

void UsePrivateOdbcFolder(const std::string& folder) {
  setenv("ODBCSYSINI", folder.c_str(), 1);
  setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
  std::ofstream(folder + "/odbc.ini", std::ios::app).flush();
  RegisterSqliteDriver();
}

void RegisterSqliteDriver() {
  std::ofstream drivers(std::string(std::getenv("ODBCSYSINI")) + "/odbcinst.ini", std::ios::app);
  drivers << "\n[SQLite3]\nDescription=SQLite3 ODBC driver\nDriver=" << kSqliteDriver << "\n";
}

SqliteSource::SqliteSource(const std::string& folder, const std::string& dsn, const std::string& file,
                           const std::string& sql)
    : m_database(folder + "/" + file) {
  sqlite3* db = nullptr;
  if (sqlite3_open(m_database.c_str(), &db) == SQLITE_OK) sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(db);
  SQLWriteDSNToIni(dsn.c_str(), "SQLite3");
  WriteDataSourceSetting(dsn, "Database", m_database);
}

void WriteDataSourceSetting(const std::string& dsn, const std::string& key, const std::string& value) {
  SQLWritePrivateProfileString(dsn.c_str(), key.c_str(), value.c_str(), "ODBC.INI");
}

std::string ReadDataSourceSetting(const std::string& dsn, const std::string& key) {
  char value[1024] = {};
  SQLGetPrivateProfileString(dsn.c_str(), key.c_str(), "", value, sizeof value, "ODBC.INI");
  return value;
}
