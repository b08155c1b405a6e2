// kvhost, the host stand-in, as a child process of a test: started on a fresh
// data folder, its port read from the first line it prints, and ended (with
// the folder removed) when the test is done. Shared by the driver's tests.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kvtest {

// The folder of the running program, with its final "/": the test programs,
// the stand-in and the driver are built into one folder.
std::string ProgramFolder();

class HostProcess {
public:
    // Runs program with "--data FOLDER" and then args; port() is 0 when it
    // could not be started or named no port.
    HostProcess(const std::string& program, const std::vector<std::string>& args);
    ~HostProcess();
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;
    uint16_t port() const { return port_; }
    pid_t pid() const { return pid_; }
    const std::string& folder() const { return folder_; }
    // Stops (SIGSTOP), ends (SIGKILL) and reaps the process.
    void Stop();
    void Kill();

private:
    void Spawn(const std::string& program, std::vector<std::string> args);

    pid_t pid_ = -1;
    uint16_t port_ = 0;
    std::string folder_;
};

} // namespace kvtest
