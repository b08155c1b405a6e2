#include "ProcessHelpers.h"

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

pid_t RunInChild(const std::function<bool()>& body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        bool ok = false;
        try {
            ok = body();
        } catch (...) {
            ok = false;
        }
        _exit(ok ? 0 : 1);
    }
    return pid;
}

int WaitForChild(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ProcessSignal::ProcessSignal()
{
    if (pipe(m_fds) != 0)
        m_fds[0] = m_fds[1] = -1;
}

ProcessSignal::~ProcessSignal()
{
    close(m_fds[0]);
    close(m_fds[1]);
}

void ProcessSignal::Post()
{
    const char byte = 1;
    while (write(m_fds[1], &byte, 1) < 0 && errno == EINTR) {
    }
}

bool ProcessSignal::Wait()
{
    char byte = 0;
    for (;;) {
        const ssize_t n = read(m_fds[0], &byte, 1);
        if (n == 1)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}
