// What the benchmarks over a SQLite source share: the database in a folder of
// its own, reached through unixODBC under a data source name of its own (the
// driver from KVSQL_SQLITE_DRIVER or the system's), and a plain ODBC
// connection to it for the reference side.
#pragma once

#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace kvbench {

// The folder, its odbcinst.ini and odbc.ini naming dsn, and bench.db made by
// sql; the folder is removed when this goes. Failure() is empty when all was made.
class SqliteOdbcFolder {
public:
    SqliteOdbcFolder(const char* prefix, const char* dsn, const std::string& sql)
    {
        std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            m_failure = "cannot make a temporary folder";
            return;
        }
        m_folder = pattern;
        const char* driver = std::getenv("KVSQL_SQLITE_DRIVER");
        std::ofstream(m_folder + "/odbcinst.ini")
            << "[SQLite3]\nDriver=" << (driver ? driver : "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so")
            << "\n";
        std::ofstream(m_folder + "/odbc.ini") << "[" << dsn << "]\nDriver=SQLite3\nDatabase=" << m_folder
                                              << "/bench.db\n";
        setenv("ODBCSYSINI", m_folder.c_str(), 1);
        setenv("ODBCINI", (m_folder + "/odbc.ini").c_str(), 1);
        sqlite3* db = nullptr;
        if (sqlite3_open((m_folder + "/bench.db").c_str(), &db) != SQLITE_OK ||
            sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            m_failure = std::string("cannot make the database: ") + sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    ~SqliteOdbcFolder()
    {
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder);
    }
    SqliteOdbcFolder(const SqliteOdbcFolder&) = delete;
    SqliteOdbcFolder& operator=(const SqliteOdbcFolder&) = delete;
    const std::string& Failure() const { return m_failure; }
    const std::string& Path() const { return m_folder; }

private:
    std::string m_folder;
    std::string m_failure;
};

// An ODBC 3 connection of its own to dsn.
class PlainOdbcConnection {
public:
    explicit PlainOdbcConnection(const char* dsn)
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env);
        SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
        const std::string connect = std::string("DSN=") + dsn;
        m_connected = SQL_SUCCEEDED(SQLDriverConnect(m_dbc, nullptr, (SQLCHAR*)connect.c_str(), SQL_NTS, nullptr, 0,
                                                     nullptr, SQL_DRIVER_NOPROMPT));
    }
    ~PlainOdbcConnection()
    {
        if (m_connected)
            SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }
    PlainOdbcConnection(const PlainOdbcConnection&) = delete;
    PlainOdbcConnection& operator=(const PlainOdbcConnection&) = delete;
    bool Connected() const { return m_connected; }
    SQLHDBC Dbc() const { return m_dbc; }

private:
    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
    bool m_connected = false;
};

} // namespace kvbench
