#pragma once
// A recursive mutex that reports "abandoned" to the next waiter when its
// owner ended without releasing it. Unnamed mutexes live in the process;
// named ones in a SharedObject shared by every process of the user.
#include <memory>
#include <pthread.h>
#include <string>

namespace kvshm {

class SharedObject;

class RobustMutex
{
public:
    // Abandoned: the mutex is now the caller's, but its last owner died
    // holding it, so what it guards may be half-changed.
    enum WaitResult { Obtained, TimedOut, Abandoned, Failed };

    static std::unique_ptr<RobustMutex> CreateUnnamed();
    // Opens the mutex called name, creating it when no process has it open.
    // Null with errno set when the object cannot be made or is refused.
    static std::unique_ptr<RobustMutex> OpenNamed(const std::string& name);

    ~RobustMutex();
    RobustMutex(const RobustMutex&) = delete;
    RobustMutex& operator=(const RobustMutex&) = delete;

    // timeout in milliseconds: 0 only tries, -1 waits without limit.
    WaitResult Wait(long timeout);
    // False when the calling thread does not hold the mutex.
    bool Release();

private:
    RobustMutex() = default;

    std::unique_ptr<pthread_mutex_t> m_private;
    std::unique_ptr<SharedObject> m_shared;
    pthread_mutex_t* m_mutex = nullptr;
};

} // namespace kvshm
