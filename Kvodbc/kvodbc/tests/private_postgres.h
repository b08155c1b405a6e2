// A throwaway PostgreSQL cluster for the benchmarks that put KVODBC beside
// PostgreSQL's ODBC driver: owned by nobody, in a folder of its own, on a
// free port of the loopback only, stopped when the object goes.
#pragma once

#include <string>

namespace kvtest {

class PrivatePostgres {
public:
    // Starts the cluster in folder/pg (folder must exist); ready() tells
    // whether it runs.
    explicit PrivatePostgres(const std::string& folder);
    ~PrivatePostgres();
    PrivatePostgres(const PrivatePostgres&) = delete;
    PrivatePostgres& operator=(const PrivatePostgres&) = delete;

    bool ready() const { return !data_.empty(); }
    const std::string& port() const { return port_; }
    // Runs SQL through psql as the cluster's owner; true on success.
    bool Run(const std::string& sql) const;
    // The odbcinst.ini section of PostgreSQL's driver and an odbc.ini
    // section for the cluster's database, under the given names.
    static std::string DriverSection(const std::string& driver);
    std::string SourceSection(const std::string& dsn, const std::string& driver) const;

    static constexpr const char* kMissing =
        "no private PostgreSQL server could start (needs postgresql, odbc-postgresql and runuser)";

private:
    std::string data_;
    std::string port_;
};

} // namespace kvtest
