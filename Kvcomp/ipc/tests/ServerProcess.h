// Starts a test server program as a child process on a service name of its own and
// waits until it tells, on its standard output, that the name is registered.
#pragma once

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace kvipctest {

class ServerProcess {
public:
    ServerProcess(const char* program, const std::string& service, const std::string& folder = "")
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        fPid = fork();
        if (fPid == 0) {
            dup2(ready[1], STDOUT_FILENO);
            close(ready[0]);
            close(ready[1]);
            execl(program, program, service.c_str(), folder.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        char answer = 0;
        fReady = read(ready[0], &answer, 1) == 1 && answer == 'r';
        close(ready[0]);
    }
    ~ServerProcess() { Kill(); }

    bool Ready() const { return fReady; }
    // Waits for the program's end; true when it was killed by a signal.
    bool WaitKilled()
    {
        int status = 0;
        if (fPid <= 0 || waitpid(fPid, &status, 0) != fPid)
            return false;
        fPid = -1;
        return WIFSIGNALED(status);
    }
    void Kill()
    {
        if (fPid > 0) {
            kill(fPid, SIGKILL);
            waitpid(fPid, nullptr, 0);
            fPid = -1;
        }
    }

private:
    pid_t fPid = -1;
    bool fReady = false;
};

}  // namespace kvipctest
