// The data sources of the driver's benchmarks: a fresh folder with private
// odbcinst.ini and odbc.ini (the machine's own are never read), the host
// stand-in with user BENCH as DSN KVBENCH, and, when asked for, PostgreSQL's
// private server as DSN PGBENCH. The folder goes with the object.
#pragma once

#include "host_process.h"
#include "private_postgres.h"

#include <sql.h>

#include <memory>
#include <string>

namespace kvtest {

class BenchSources {
public:
    static constexpr const char* kUser = "BENCH";
    static constexpr const char* kPassword = "BENCH1";

    // `pattern` is a mkdtemp pattern; a private cache keeps the driver's
    // stored catalog lists in the folder too.
    BenchSources(std::string pattern, bool withPostgres, bool privateCache);
    ~BenchSources();
    BenchSources(const BenchSources&) = delete;
    BenchSources& operator=(const BenchSources&) = delete;

    const std::string& folder() const { return folder_; }
    bool hostStarted() const { return host_->port() != 0; }
    PrivatePostgres* postgres() const { return postgres_.get(); }

    // Writes both ini files: KVBENCH, PGBENCH when PostgreSQL runs here, and
    // the extra driver and source sections given.
    void WriteIni(const std::string& drivers = "", const std::string& sources = "") const;
    // Runs SQL on the stand-in's library BENCHLIB directly; empty, or SQLite's message.
    std::string RunInLibrary(const std::string& sql) const;

private:
    std::string folder_;
    std::unique_ptr<HostProcess> host_;
    std::unique_ptr<PrivatePostgres> postgres_;
};

// An environment, connection and statement, freed in that order's reverse.
struct BenchHandles {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    BenchHandles() = default;
    BenchHandles(const BenchHandles&) = delete;
    BenchHandles& operator=(const BenchHandles&) = delete;
    ~BenchHandles();
};

// The state and text of a handle's first diagnostic.
std::string LastError(SQLSMALLINT type, SQLHANDLE handle);

// ODBC 3 connection to the DSN with a statement; false with the reason in error.
bool Connect(const std::string& dsn, const std::string& user, const std::string& password, BenchHandles& h,
             std::string& error);

} // namespace kvtest
