/*
 * Sets up the data sources for benchmark programs: a private folder with the ODBC configuration, a
 * host process, and a PostgreSQL server if asked for. The environment variables set by the
 * constructor point the driver manager at that folder, so WriteIni must have run before Connect
 * looks up a source there. RunInLibrary works on the host's SQLite file directly, past the ODBC
 * driver. BenchHandles frees what Connect allocated, whether or not the connection succeeded.
 */
#include "bench_sources.h"

#include <sqlext.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kvtest {

BenchSources::BenchSources(std::string pattern, bool withPostgres, bool privateCache)
{
    folder_ = mkdtemp(pattern.data()) ? pattern : "/tmp";
    // These must be set before the first ODBC call in the process, as the driver manager reads its
    // configuration paths from them.
    setenv("ODBCSYSINI", folder_.c_str(), 1);
    setenv("ODBCINI", (folder_ + "/odbc.ini").c_str(), 1);
    if (privateCache) {
        setenv("XDG_CACHE_HOME", (folder_ + "/cache").c_str(), 1);
        setenv("XDG_STATE_HOME", (folder_ + "/state").c_str(), 1);
    }
    host_ = std::make_unique<HostProcess>(ProgramFolder() + "kvhost",
                                          std::vector<std::string>{"--user", std::string(kUser) + ":" + kPassword},
                                          HostProcess::Session::own);
    if (withPostgres)
        postgres_ = std::make_unique<PrivatePostgres>(folder_);
}

BenchSources::~BenchSources()
{
    // The servers are stopped before their folder is removed, so neither is still working on files
    // in it.
    postgres_.reset();
    host_.reset();
    std::filesystem::remove_all(folder_);
}

void BenchSources::WriteIni(const std::string& drivers, const std::string& sources) const
{
    std::ofstream inst(folder_ + "/odbcinst.ini");
    // DontDLClose keeps the driver library loaded after a disconnect, so later connections do not
    // pay for loading it again.
    inst << "[Kestrova ODBC]\nDriver=" << ProgramFolder() << "KVODBC.so\nDontDLClose=1\n\n" << drivers;
    if (postgres_)
        inst << PrivatePostgres::DriverSection("PostgreSQL bench");
    std::ofstream dsn(folder_ + "/odbc.ini");
    // The port is asked of the running host, so this file is valid only for this run.
    dsn << "[KVBENCH]\nDriver=Kestrova ODBC\nConnectionType=TCP/IP\nSystem=127.0.0.1\nPort=" << host_->port()
        << "\n\n" << sources;
    if (postgres_)
        dsn << postgres_->SourceSection("PGBENCH", "PostgreSQL bench");
}

// Returns an empty string on success, otherwise SQLite's message.
std::string BenchSources::RunInLibrary(const std::string& sql) const
{
    sqlite3* db = nullptr;
    std::string error;
    sqlite3_open((host_->folder() + "/BENCHLIB.db").c_str(), &db);
    // Waits up to five seconds for a lock held by another connection instead of failing at once.
    sqlite3_busy_timeout(db, 5000);
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        error = sqlite3_errmsg(db);
    // The message was copied before this, as its memory belongs to the connection being closed.
    sqlite3_close(db);
    return error;
}

// Handles go in reverse order of allocation, since ODBC refuses to free a connection that is still
// open or an environment that still has connections. Null handles are skipped.
BenchHandles::~BenchHandles()
{
    if (stmt)
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    if (dbc) {
        SQLDisconnect(dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    }
    if (env)
        SQLFreeHandle(SQL_HANDLE_ENV, env);
}

std::string LastError(SQLSMALLINT type, SQLHANDLE handle)
{
    SQLCHAR state[6] = "", text[512] = "";
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    // Only the first diagnostic record is read; if there is none, the buffers stay empty and the
    // result is a single blank.
    SQLGetDiagRec(type, handle, 1, state, &native, text, sizeof text, &length);
    return std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(text);
}

bool Connect(const std::string& dsn, const std::string& user, const std::string& password, BenchHandles& h,
             std::string& error)
{
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h.env);
    // ODBC requires the version before a connection handle can be allocated.
    SQLSetEnvAttr(h.env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, h.env, &h.dbc);
    if (!SQL_SUCCEEDED(SQLConnect(h.dbc, (SQLCHAR*)dsn.c_str(), SQL_NTS, (SQLCHAR*)user.c_str(), SQL_NTS,
                                  (SQLCHAR*)password.c_str(), SQL_NTS))) {
        // The diagnostic is read before any other call on the handle can replace it.
        error = "connect: " + LastError(SQL_HANDLE_DBC, h.dbc);
        return false;
    }
    SQLAllocHandle(SQL_HANDLE_STMT, h.dbc, &h.stmt);
    return true;
}

} // namespace kvtest
