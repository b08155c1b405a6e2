#include "kvshm/RobustMutex.h"

#include "kvshm/SharedObject.h"

#include <cerrno>
#include <ctime>

namespace {

bool InitializeMutex(pthread_mutex_t* mutex, bool processShared)
{
    pthread_mutexattr_t attr;
    if (pthread_mutexattr_init(&attr) != 0)
        return false;
    bool ok = pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE) == 0
              && pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST) == 0
              && pthread_mutexattr_setpshared(&attr, processShared ? PTHREAD_PROCESS_SHARED
                                                                   : PTHREAD_PROCESS_PRIVATE) == 0
              && pthread_mutex_init(mutex, &attr) == 0;
    pthread_mutexattr_destroy(&attr);
    return ok;
}

timespec DeadlineAfter(long milliseconds)
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    t.tv_sec += milliseconds / 1000;
    t.tv_nsec += (milliseconds % 1000) * 1000000L;
    if (t.tv_nsec >= 1000000000L) {
        t.tv_sec += 1;
        t.tv_nsec -= 1000000000L;
    }
    return t;
}

} // namespace

namespace kvshm {

std::unique_ptr<RobustMutex> RobustMutex::CreateUnnamed()
{
    auto mutex = std::make_unique<pthread_mutex_t>();
    if (!InitializeMutex(mutex.get(), false))
        return nullptr;
    std::unique_ptr<RobustMutex> result(new RobustMutex);
    result->m_mutex = mutex.get();
    result->m_private = std::move(mutex);
    return result;
}

std::unique_ptr<RobustMutex> RobustMutex::OpenNamed(const std::string& name)
{
    bool initialized = true;
    auto object = SharedObject::Open(name, sizeof(pthread_mutex_t), [&initialized](void* memory) {
        initialized = InitializeMutex(static_cast<pthread_mutex_t*>(memory), true);
    });
    if (!object || !initialized)
        return nullptr;
    std::unique_ptr<RobustMutex> result(new RobustMutex);
    result->m_mutex = static_cast<pthread_mutex_t*>(object->Address());
    result->m_shared = std::move(object);
    return result;
}

RobustMutex::~RobustMutex()
{
    if (m_private)
        pthread_mutex_destroy(m_private.get());
}

RobustMutex::WaitResult RobustMutex::Wait(long timeout)
{
    int rc;
    if (timeout < 0) {
        rc = pthread_mutex_lock(m_mutex);
    } else if (timeout == 0) {
        rc = pthread_mutex_trylock(m_mutex);
    } else {
        const timespec deadline = DeadlineAfter(timeout);
        rc = pthread_mutex_clocklock(m_mutex, CLOCK_MONOTONIC, &deadline);
    }
    switch (rc) {
    case 0:
        return Obtained;
    case EOWNERDEAD:
        // The mutex is ours; mark it usable again for the waiters after us.
        pthread_mutex_consistent(m_mutex);
        return Abandoned;
    case EBUSY:
    case ETIMEDOUT:
        return TimedOut;
    default:
        return Failed;
    }
}

bool RobustMutex::Release()
{
    return pthread_mutex_unlock(m_mutex) == 0;
}

} // namespace kvshm
