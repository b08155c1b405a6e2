// kvhost, the host stand-in, as a child process of a test: started on a fresh
// data folder, its port read from the first line it prints, and ended (with
// the folder removed) when the test is done. Shared by the driver's tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kvtest {

// The folder of the running program, with its final "/": the test programs,
// the stand-in and the driver are built into one folder.
std::string ProgramFolder();

// Points this process's data sources (ODBCINI) and the XDG state, cache and
// configuration folders into a fresh folder "STEM-XXXXXX" and returns its
// path, so that no test reads or writes the machine's own files. The driver's
// registration (ODBCSYSINI) is in one private folder for the whole process.
std::string MakePrivateOdbcFolder(const std::string& stem);

// Registers dsn for the built KVODBC in folder's odbc.ini, on the local
// stand-in listening at port, with the further "KEY=VALUE ..." settings, and
// the driver for the process; true on success.
bool RegisterHostDsn(const std::string& sourceDir, const std::string& folder, const std::string& dsn, uint16_t port,
                     const std::string& settings = "");

class HostProcess {
public:
    // Where the stand-in runs: in this process's session, so that a test
    // runner's signals reach it, or in a session of its own, as a server's
    // start script puts a daemon. The scheduler shares the processor among
    // sessions first, so a benchmark beside PostgreSQL (whose server and
    // every backend run in sessions of their own) starts it apart.
    enum class Session { shared, own };

    // Runs program with "--data FOLDER" and then args; port() is 0 when it
    // could not be started or named no port.
    HostProcess(const std::string& program, const std::vector<std::string>& args,
                Session session = Session::shared);
    ~HostProcess();
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;
    uint16_t port() const { return port_; }
    pid_t pid() const { return pid_; }
    const std::string& folder() const { return folder_; }
    // Stop returns once the process has stopped (SIGSTOP takes effect later,
    // and a reply could still get out meanwhile); Kill ends and reaps it.
    void Stop();
    void Kill();

private:
    void Spawn(const std::string& program, std::vector<std::string> args, Session session);

    pid_t pid_ = -1;
    uint16_t port_ = 0;
    std::string folder_;
};

// A stand-in (a child of this process) stopped for the scope, so that no
// request finds a reply; it goes on at the latest when the scope ends.
class StoppedHost {
public:
    explicit StoppedHost(pid_t pid);
    ~StoppedHost() { Resume(); }
    StoppedHost(const StoppedHost&) = delete;
    StoppedHost& operator=(const StoppedHost&) = delete;
    void Resume();

private:
    pid_t pid_;
    bool stopped_ = true;
};

// The built driver registered as `dsn` on a stand-in of its own (started
// with hostArgs), in a private ODBC folder "STEM-XXXXXX"; both go with it.
// ready() is false when the driver or the stand-in is not built or the
// registration failed; host() is there only when it is ready.
class HostDataSource {
public:
    HostDataSource(const std::string& sourceDir, const std::string& stem, const std::string& dsn,
                   const std::vector<std::string>& hostArgs);
    ~HostDataSource();
    HostDataSource(const HostDataSource&) = delete;
    HostDataSource& operator=(const HostDataSource&) = delete;
    bool ready() const { return ready_; }
    const std::string& folder() const { return folder_; }
    HostProcess& host() const { return *host_; }

private:
    std::string folder_;
    std::unique_ptr<HostProcess> host_;
    bool ready_ = false;
};

} // namespace kvtest
