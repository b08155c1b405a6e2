#pragma once
// A mutex as the locks expect of the system: recursive per thread, and
// "abandoned" for the next waiter when its owner ends without releasing it.
// Unnamed mutexes live in the process; named ones in a user's kernel object
// shared by every process that opens the name.
#include <memory>
#include <pthread.h>
#include <string>

class DulKernelObject;

class DulMutex
{
public:
    enum WaitResult { Obtained, TimedOut, Abandoned, Failed };

    static std::unique_ptr<DulMutex> CreateUnnamed();
    // Opens the mutex called name, creating it when no process has it open.
    static std::unique_ptr<DulMutex> OpenNamed(const std::string& name);

    ~DulMutex();
    DulMutex(const DulMutex&) = delete;
    DulMutex& operator=(const DulMutex&) = delete;

    // timeout in milliseconds; -1 waits without limit.
    WaitResult Wait(long timeout);
    // False when the calling thread does not hold the mutex.
    bool Release();

private:
    DulMutex() = default;

    std::unique_ptr<pthread_mutex_t> m_private;
    std::unique_ptr<DulKernelObject> m_shared;
    pthread_mutex_t* m_mutex = nullptr;
};
