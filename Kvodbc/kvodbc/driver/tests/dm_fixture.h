// Fixtures of the driver tests through unixODBC's Driver Manager: the host
// stand-in as a child process, the driver and data sources registered in a
// private ODBCSYSINI/ODBCINI, and small helpers over the ODBC calls. The
// tests never link the driver: the Driver Manager loads KVODBC.so.
#pragma once

#include "host_process.h"

#include <sql.h>
#include <sqlext.h>

#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

namespace dmtest {

// The folder of this test program, where the build puts every module.
using kvtest::ProgramFolder;

// kvhost on a fresh data folder with the given user profiles (NAME:PASSWORD)
// and further options.
class KvHost : public kvtest::HostProcess {
public:
    explicit KvHost(const std::vector<std::string>& users, const std::vector<std::string>& extra = {});
};

// The process-wide set-up: private ini files and state folders, one stand-in
// and the data sources KVTEST (parking 2), KVLIMIT1 (parking 1), KVNOPARK
// and KVNOTYPE (no connection type).
class DriverEnvironment {
public:
    static DriverEnvironment& Get();
    const std::string& folder() const { return folder_; }
    KvHost& host() { return *host_; }
    void Register(const std::string& dsn, const std::vector<std::string>& pairs);
    std::string IniValue(const std::string& file, const std::string& section, const std::string& key);

    static constexpr const char* kUser = "TESTER";
    static constexpr const char* kPassword = "SECRET1";
    static constexpr const char* kOtherUser = "OTHER";
    static constexpr const char* kBracePassword = "A;B}C";

private:
    DriverEnvironment();
    std::string folder_;
    KvHost* host_ = nullptr;
};

struct Diagnostic {
    std::string state;
    SQLINTEGER native = 0;
    std::string text;
};

// One line per record, for failure messages.
std::string Describe(const std::vector<Diagnostic>& records);
bool HasState(const std::vector<Diagnostic>& records, const std::string& state);

// An environment and one connection handle through the Driver Manager.
class Connection {
public:
    Connection();
    ~Connection();
    SQLHDBC dbc() const { return dbc_; }
    SQLHENV env() const { return env_; }
    SQLRETURN Connect(const std::string& dsn, const std::string& user, const std::string& password);
    SQLRETURN DriverConnect(const std::string& in, std::string* out = nullptr, SQLUSMALLINT completion = 0,
                            SQLSMALLINT outMax = 1024);
    SQLRETURN Disconnect() { return SQLDisconnect(dbc_); }
    std::vector<Diagnostic> DiagRecs();   // SQLGetDiagRec
    std::vector<Diagnostic> Errors();     // SQLError

private:
    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
};

// The driver's status export, from the module the Driver Manager loaded.
struct DriverStatus {
    int16_t active = -1;
    int16_t parked = -1;
};
DriverStatus Status(const char* dataSource = nullptr);
int32_t StatusCall(uint16_t type, const char* dataSource);

// This process's established TCP connections to a local port (its links to
// kvhost's jobs), by the local port of each. Other programs on the machine
// may connect to the same port meanwhile; they are not counted.
std::set<unsigned> OwnLinksTo(uint16_t port);

} // namespace dmtest
