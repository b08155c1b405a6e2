#pragma once
// Small helpers for tests that run work in child processes made by fork.
#include <functional>
#include <string>
#include <sys/types.h>

// A shared object's name unique to this test run, so that parallel runs do
// not meet.
std::string UniqueName(const char* what);

// Runs body in a child process and returns its id; the child ends with
// exit code 0 when body returns true, 1 otherwise, without running the
// parent's exit handlers.
pid_t RunInChild(const std::function<bool()>& body);

// Runs hold in a child, which calls the function it is given once it holds
// what the test needs; the child is killed there, inside hold, so that what
// it holds is left as a killed process leaves it. False when the child never
// got there.
bool KillChildWhileHolding(const std::function<void(const std::function<void()>& killHere)>& hold);

// Waits for the child and returns its exit code (-1 when it did not exit).
// A child that has not ended after a few minutes is killed: -1.
int WaitForChild(pid_t pid);

// A one-way signal between processes: Post in one, Wait in the other.
class ProcessSignal
{
public:
    ProcessSignal();
    ~ProcessSignal();
    void Post();
    // False when every writer has gone without posting, or none posted
    // within a few minutes.
    bool Wait();

private:
    int m_fds[2];
};
