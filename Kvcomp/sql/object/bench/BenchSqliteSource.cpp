/*
 * Builds a throwaway SQLite database with its own ODBC settings and connects a manager to it. The
 * constructor makes the files, the tables and the connection in that order; a step that reports
 * failure ends the sequence, leaving its reason in m_failure and the manager null.
 */
#include "BenchSqliteSource.h"

#include <DulDataSourceManager.h>

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

const char kDsn[] = "Statement Bench";
const char kTables[] = "CREATE TABLE T1(A INTEGER, B INTEGER, C VARCHAR(20));"
                       "CREATE TABLE T2(A INTEGER, C VARCHAR(20), D VARCHAR(20));"
                       "CREATE TABLE T3(C VARCHAR(20), E INTEGER, F VARCHAR(20));";

} // namespace

BenchSqliteSource::BenchSqliteSource()
{
    if (WriteFiles() && MakeTables())
        Connect();
}

BenchSqliteSource::~BenchSqliteSource()
{
    // The manager goes before the folder holding its database. An empty m_folder means none was
    // made, so nothing is removed.
    m_manager.reset();
    if (!m_folder.empty())
        std::filesystem::remove_all(m_folder);
}

// The environment is set before the first ODBC call reads it.
bool BenchSqliteSource::WriteFiles()
{
    char pattern[] = "/tmp/kvsql-statement-bench-XXXXXX";
    // mkdtemp writes the final name over the X's, so pattern has to be a writable array.
    if (mkdtemp(pattern) == nullptr) {
        m_failure = "cannot make a temporary folder";
        return false;
    }
    m_folder = pattern;
    const char* driver = std::getenv("KVSQL_SQLITE_DRIVER");
    // The unnamed stream closes at the end of the statement, which flushes the file before ODBC
    // reads it.
    std::ofstream(m_folder + "/odbcinst.ini")
        << "[SQLite3]\nDriver=" << (driver ? driver : "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so") << "\n";
    std::ofstream(m_folder + "/odbc.ini") << "[" << kDsn << "]\nDriver=SQLite3\nDatabase=" << m_folder << "/bench.db\n";
    setenv("ODBCSYSINI", m_folder.c_str(), 1);
    setenv("ODBCINI", (m_folder + "/odbc.ini").c_str(), 1);
    return true;
}

bool BenchSqliteSource::MakeTables()
{
    sqlite3* db = nullptr;
    const bool made = sqlite3_open((m_folder + "/bench.db").c_str(), &db) == SQLITE_OK &&
                      sqlite3_exec(db, kTables, nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!made)
        m_failure = std::string("cannot make the tables: ") + sqlite3_errmsg(db);
    // Closed on failure too, since sqlite3_open can return a handle with an error; sqlite3_errmsg
    // must read it first.
    sqlite3_close(db);
    return made;
}

bool BenchSqliteSource::Connect()
{
    auto manager = std::make_unique<DulDataSourceManager>("Report", "4.5", 0, "", 30000L, 0, "", 1);
    if (!DulSucceeded(manager->SetDefaultDataSource(kDsn, 0))) {
        m_failure = std::string("cannot connect to ") + kDsn;
        return false;
    }
    m_manager = std::move(manager);
    return true;
}
