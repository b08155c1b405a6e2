#include "dm_fixture.h"

#include "ini_cache.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace dmtest {

namespace {

std::string SourceTop()
{
    return KV_SOURCE_DIR;
}

// The stand-in's options: a profile for each user, then extra.
std::vector<std::string> HostOptions(const std::vector<std::string>& users,
                                     const std::vector<std::string>& extra)
{
    // Two users A:x and B:y become --user A:x --user B:y, followed by the extra options unchanged.
    std::vector<std::string> options;
    for (const std::string& u : users) {
        options.push_back("--user");
        options.push_back(u);
    }
    options.insert(options.end(), extra.begin(), extra.end());
    return options;
}

} // namespace

KvHost::KvHost(const std::vector<std::string>& users, const std::vector<std::string>& extra)
    : HostProcess(ProgramFolder() + "kvhost", HostOptions(users, extra))
{
}

DriverEnvironment& DriverEnvironment::Get()
{
    // Made once, even when several threads arrive together. The object is never deleted; only the
    // host process is ended at exit. Neither the constructor nor Register may call Get, as that
    // would re-enter this initialisation.
    static DriverEnvironment* environment = [] {
        auto* made = new DriverEnvironment;
        std::atexit([] { delete Get().host_; });
        return made;
    }();
    return *environment;
}

DriverEnvironment::DriverEnvironment()
{
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/kvodbc_ini_XXXXXX";
    folder_ = mkdtemp(pattern) ? pattern : "";
    // Set before any ODBC call, so that the Driver Manager and child processes use this folder and
    // not the user's own settings.
    setenv("ODBCSYSINI", folder_.c_str(), 1);
    setenv("ODBCINI", (folder_ + "/odbc.ini").c_str(), 1);
    setenv("XDG_STATE_HOME", (folder_ + "/state").c_str(), 1);
    setenv("XDG_CACHE_HOME", (folder_ + "/cache").c_str(), 1);
    host_ = new KvHost({std::string(kUser) + ":" + kPassword, std::string(kOtherUser) + ":" + kBracePassword});
    std::string port = "Port=" + std::to_string(host_->port());
    // The four data sources share one host and differ in a single point each: a limit of 2, a
    // limit of 1, no limit key, and no ConnectionType.
    Register("KVTEST", {"ConnectionType=TCP/IP", "System=127.0.0.1", port, "OptimizedConnectionLimit=2"});
    Register("KVLIMIT1", {"ConnectionType=TCP/IP", "System=127.0.0.1", port, "OptimizedConnectionLimit=1"});
    Register("KVNOPARK", {"ConnectionType=TCP/IP", "System=127.0.0.1", port});
    Register("KVNOTYPE", {"System=127.0.0.1", port});
}

void DriverEnvironment::Register(const std::string& dsn, const std::vector<std::string>& pairs)
{
    // Single quotes carry spaces and semicolons through the shell unchanged; an argument must
    // therefore not contain a single quote itself.
    std::string command = SourceTop() + "/tools/kvodbc-register.sh '" + folder_ + "' '" + ProgramFolder() +
                          "KVODBC.so' '" + dsn + "'";
    for (const std::string& p : pairs)
        command += " '" + p + "'";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "registering %s failed\n", dsn.c_str());
    // Written by another process: a data source registered again must not
    // keep its earlier values here.
    kvtest::ForgetCachedIniValues(folder_);
}

// Reads the file afresh on each call, so it sees what the driver has just written. Section and key
// are compared with their case, and the first match wins.
std::string DriverEnvironment::IniValue(const std::string& file, const std::string& section, const std::string& key)
{
    std::ifstream in(folder_ + "/" + file);
    std::string line, current;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[')
            current = line.substr(1, line.find(']') - 1);
        else if (current == section && line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
        else if (current == section && line.rfind(key + " =", 0) == 0)
            return line.substr(line.find('=') + 1 + (line.find("= ") != std::string::npos));
    }
    return "";
}

Connection::Connection()
{
    DriverEnvironment::Get();
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
    // The version has to be set before a connection handle can be allocated from the environment.
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC2), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
}

Connection::~Connection()
{
    // A connected handle cannot be freed, so disconnect comes first, then the connection, then its
    // environment. After an explicit Disconnect this call merely returns an error, which is
    // ignored.
    SQLDisconnect(dbc_);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    SQLFreeHandle(SQL_HANDLE_ENV, env_);
}

SQLRETURN Connection::Connect(const std::string& dsn, const std::string& user, const std::string& password)
{
    return SQLConnect(dbc_, (SQLCHAR*)dsn.c_str(), SQL_NTS, (SQLCHAR*)user.c_str(), SQL_NTS,
                      (SQLCHAR*)password.c_str(), SQL_NTS);
}

SQLRETURN Connection::DriverConnect(const std::string& in, std::string* out, SQLUSMALLINT completion,
                                    SQLSMALLINT outMax)
{
    // At least one zeroed byte, so the text read below is an empty string when nothing was
    // written, even with outMax 0.
    std::vector<SQLCHAR> buffer(static_cast<size_t>(std::max<SQLSMALLINT>(outMax, 1)));
    SQLSMALLINT length = 0;
    SQLRETURN rc = SQLDriverConnect(dbc_, nullptr, (SQLCHAR*)in.c_str(), SQL_NTS, buffer.data(), outMax, &length,
                                    completion);
    if (out)
        *out = reinterpret_cast<char*>(buffer.data());
    return rc;
}

std::vector<Diagnostic> Connection::DiagRecs()
{
    std::vector<Diagnostic> out;
    // Records are numbered from 1 and reading leaves them in place; the first number without a
    // record ends the loop. A text cut to the buffer still counts as a success.
    for (SQLSMALLINT i = 1;; ++i) {
        SQLCHAR state[6] = "", text[1024] = "";
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLRETURN rc = SQLGetDiagRec(SQL_HANDLE_DBC, dbc_, i, state, &native, text, sizeof text, &length);
        if (!SQL_SUCCEEDED(rc))
            break;
        out.push_back({reinterpret_cast<char*>(state), native, reinterpret_cast<char*>(text)});
    }
    return out;
}

// Unlike DiagRecs this consumes: SQLError removes each record it returns, so it needs no number
// and a second call finds nothing.
std::vector<Diagnostic> Connection::Errors()
{
    std::vector<Diagnostic> out;
    for (;;) {
        SQLCHAR state[6] = "", text[1024] = "";
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLRETURN rc = SQLError(SQL_NULL_HENV, dbc_, SQL_NULL_HSTMT, state, &native, text, sizeof text, &length);
        if (!SQL_SUCCEEDED(rc))
            break;
        out.push_back({reinterpret_cast<char*>(state), native, reinterpret_cast<char*>(text)});
    }
    return out;
}

namespace {

using StatusFunction = int32_t (*)(uint16_t, int16_t*, int16_t*, const char*);

// The module the Driver Manager loaded; nothing when it is not loaded (yet).
int32_t CallLoadedDriver(uint16_t type, int16_t* active, int16_t* parked, const char* dataSource)
{
    // RTLD_NOLOAD finds the module only if it is already loaded, so a status query never loads the
    // driver. A handle obtained this way adds a reference, which dlclose gives back.
    void* module = dlopen((ProgramFolder() + "KVODBC.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!module)
        return -99;
    auto status = reinterpret_cast<StatusFunction>(dlsym(module, "KVODBCStatus"));
    int32_t result = status ? status(type, active, parked, dataSource) : -99;
    dlclose(module);
    return result;
}

} // namespace

int32_t StatusCall(uint16_t type, const char* dataSource)
{
    int16_t active = 0, parked = 0;
    return CallLoadedDriver(type, &active, &parked, dataSource);
}

DriverStatus Status(const char* dataSource)
{
    DriverStatus s;
    // The result is dropped: when the driver is not loaded, the counts keep the values
    // DriverStatus starts with.
    CallLoadedDriver(0, &s.active, &s.parked, dataSource);
    return s;
}

namespace {

// The inodes of the sockets this process has open.
std::set<std::string> OwnSocketInodes()
{
    std::set<std::string> inodes;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        // A descriptor may be closed between the listing and this read; the error code then gives
        // an empty path where an exception would end the test.
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (target.rfind("socket:[", 0) == 0)
            inodes.insert(target.substr(8, target.size() - 9));
    }
    return inodes;
}

} // namespace

// Returns the local ports of this process's established IPv4 connections to the port. A local port
// identifies a link, so equal sets before and after a reconnect show that the same link was taken
// over.
std::set<unsigned> OwnLinksTo(uint16_t port)
{
    const std::set<std::string> own = OwnSocketInodes();
    std::ifstream tcp("/proc/net/tcp");
    std::string line;
    // The first line holds the column titles.
    std::getline(tcp, line);
    std::set<unsigned> links;
    while (std::getline(tcp, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
        fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
        const unsigned remotePort = std::stoul(remote.substr(remote.find(':') + 1), nullptr, 16);
        // The table also lists other processes' sockets, hence the inode check. State 01 is an
        // established connection, and ports are in hexadecimal: 1F90 is 8080.
        if (remotePort == port && state == "01" && own.count(inode))
            links.insert(std::stoul(local.substr(local.find(':') + 1), nullptr, 16));
    }
    return links;
}

std::string Describe(const std::vector<Diagnostic>& records)
{
    std::string s;
    // Each record starts with a line break, so the result can be appended directly to the
    // connection string in a failure message.
    for (const Diagnostic& d : records)
        s += "\n  " + d.state + " " + std::to_string(d.native) + " " + d.text;
    return s;
}

bool HasState(const std::vector<Diagnostic>& records, const std::string& state)
{
    for (const Diagnostic& d : records)
        if (d.state == state)
            return true;
    return false;
}

} // namespace dmtest
