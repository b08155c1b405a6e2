#include "SqliteSource.h"
#include "TransferTestApp.h"

#include <odbcinst.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

const char kSqliteDriver[] = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

}  // namespace

// unixODBC reads ODBCSYSINI once, at its first look at the drivers, and keeps
// that folder for the life of the process: every suite's driver goes into one
// folder that lives as long as the test program, while each suite's data
// sources (ODBCINI, read at every look) stay in its own folder.
const std::string& DriverFolder() {
  static const struct Folder {
    std::string path = MakeTestFolder("kvrx32-drivers");
    ~Folder() { std::filesystem::remove_all(path); }
  } folder;
  return folder.path;
}

void UsePrivateOdbcFolder(const std::string& folder) {
  static const bool registered = [] {
    setenv("ODBCSYSINI", DriverFolder().c_str(), 1);
    RegisterSqliteDriver();
    return true;
  }();
  (void)registered;
  setenv("ODBCINI", (folder + "/odbc.ini").c_str(), 1);
  std::ofstream(folder + "/odbc.ini", std::ios::app).flush();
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
