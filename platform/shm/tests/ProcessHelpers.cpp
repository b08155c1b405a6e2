/*
 * Forks child processes, signals between them over a pipe and collects how they ended.
 * KillChildWhileHolding joins the pieces: the child posts from inside the caller's function and
 * pauses, while the parent waits for that byte, kills the child and reaps it. A ProcessSignal has
 * to exist before the fork, since both sides reach each other through the inherited pipe ends.
 */
#include "ProcessHelpers.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Far beyond what a child takes on a loaded machine; a child stuck longer
// fails its test instead of holding up the whole run.
constexpr long kLongestWaitMs = 180000;

} // namespace

std::string UniqueName(const char* what)
{
    return std::string("kvshmtest") + std::to_string(getpid()) + what;
}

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

bool KillChildWhileHolding(const std::function<void(const std::function<void()>& killHere)>& hold)
{
    ProcessSignal holding;
    const pid_t child = RunInChild([&] {
        hold([&] {
            holding.Post();
            pause();
        });
        // Reached when hold returns instead of staying in killHere; the exit code 1 this gives
        // then fails the -1 check below.
        return false;
    });
    const bool held = holding.Wait();
    kill(child, SIGKILL);
    // WaitForChild stands first so that the child is reaped even when it never posted.
    return WaitForChild(child) == -1 && held;
}

int WaitForChild(pid_t pid)
{
    // A process's descriptor turns readable when the process ends.
    const int process = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    // Without a process descriptor the time limit is skipped and waitpid alone waits.
    if (process >= 0) {
        pollfd ended {process, POLLIN, 0};
        int ready;
        while ((ready = poll(&ended, 1, static_cast<int>(kLongestWaitMs))) < 0 && errno == EINTR) {
        }
        close(process);
        if (ready == 0) {
            std::fprintf(stderr, "child %d did not end in time: killed\n", static_cast<int>(pid));
            kill(pid, SIGKILL);
        }
    }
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
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLongestWaitMs);
    for (;;) {
        // Recomputed on each round so that interrupted polls do not stretch the limit; clamped at
        // 0 because poll takes a negative timeout as no limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd readable {m_fds[0], POLLIN, 0};
        const int ready = poll(&readable, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (ready == 0)
            return false;
        if (ready < 0 && errno == EINTR)
            continue;
        char byte = 0;
        // One byte is taken per successful Wait, so each Post lets one Wait through.
        const ssize_t n = read(m_fds[0], &byte, 1);
        if (n == 1)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}
