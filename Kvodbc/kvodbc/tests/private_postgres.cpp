/*
 * Runs a throwaway PostgreSQL 15 cluster through shell commands, with the server's folder and port
 * held for later psql calls and ini sections. A non-empty data folder path marks a running server,
 * and both Run and the destructor depend on it.
 */
#include "private_postgres.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace kvtest {

namespace {

const std::string kBin = "/usr/lib/postgresql/15/bin/";

bool Shell(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

} // namespace

PrivatePostgres::PrivatePostgres(const std::string& folder)
{
    const std::string data = folder + "/pg";
    // The port follows from the process id and lies in 20000 to 39999: process 45678 gets 25678.
    port_ = std::to_string(20000 + getpid() % 20000);
    std::filesystem::create_directories(data);
    // PostgreSQL refuses to run as root, so the folders go to nobody and runuser starts the
    // programs. The order matters: initdb must own its folder, and pg_ctl needs the finished
    // cluster; -w waits for the start to complete.
    bool ok = std::filesystem::exists(kBin + "initdb") && Shell("chown nobody " + folder + " " + data) &&
              Shell("runuser -u nobody -- " + kBin + "initdb -A trust -D " + data + " >/dev/null 2>&1") &&
              Shell("runuser -u nobody -- " + kBin + "pg_ctl -D " + data + " -w -l " + data + "/log -o \"-p " +
                    port_ + " -k " + data + " -c listen_addresses=127.0.0.1 -c fsync=off\" start >/dev/null 2>&1");
    // Set only after a complete start, so the destructor does not try to stop a server that never
    // ran.
    if (ok)
        data_ = data;
}

PrivatePostgres::~PrivatePostgres()
{
    if (ready())
        Shell("runuser -u nobody -- " + kBin + "pg_ctl -D " + data_ + " -m immediate stop >/dev/null 2>&1");
}

bool PrivatePostgres::Run(const std::string& sql) const
{
    return ready() && Shell("runuser -u nobody -- psql -q -h 127.0.0.1 -p " + port_ + " -d postgres -c \"" + sql +
                            "\" >/dev/null");
}

std::string PrivatePostgres::DriverSection(const std::string& driver)
{
    return "[" + driver + "]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so\n";
}

std::string PrivatePostgres::SourceSection(const std::string& dsn, const std::string& driver) const
{
    return "[" + dsn + "]\nDriver=" + driver + "\nServername=127.0.0.1\nPort=" + port_ +
           "\nDatabase=postgres\nUsername=nobody\nUseDeclareFetch=0\n";
}

} // namespace kvtest
