#include "kvshm/RobustMutex.h"

#include "kvshm/SharedObject.h"

#include <cerrno>
#include <ctime>
#include <linux/futex.h>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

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

// True when another live thread of this process holds the mutex: glibc
// keeps the holder's thread id in the mutex itself.
bool HeldByOtherThreadHere(const pthread_mutex_t* mutex)
{
    const pid_t owner = static_cast<pid_t>(mutex->__data.__owner & FUTEX_TID_MASK);
    return owner != 0 && owner != gettid() && syscall(SYS_tgkill, getpid(), owner, 0) == 0;
}

// Mappings that must outlive their mutex objects; never destroyed, as the
// holder's list may still lead into them.
void KeepMapped(std::unique_ptr<kvshm::SharedObject> object)
{
    static auto* kept = new std::vector<std::unique_ptr<kvshm::SharedObject>>;
    static std::mutex guard;
    const std::lock_guard<std::mutex> lock(guard);
    kept->push_back(std::move(object));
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

// A held robust mutex is linked into its holder's list of held mutexes
// through the mutex's own memory, and the next lock that thread takes writes
// through that link. So the calling thread's holds are given up before the
// memory goes, and a mutex another thread here still holds keeps its mapping.
RobustMutex::~RobustMutex()
{
    if (m_private) {
        pthread_mutex_destroy(m_private.get());
        return;
    }
    while (pthread_mutex_unlock(m_mutex) == 0) {
    }
    if (HeldByOtherThreadHere(m_mutex))
        KeepMapped(std::move(m_shared));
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
