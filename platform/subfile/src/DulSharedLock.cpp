/*
 * Locks for the threads of one process (an unnamed mutex) or for several processes (a named one),
 * some of them with a block of memory that Acquire hands out under the lock. The base class does
 * the waiting and releasing on whatever mutex a derived constructor has set, and answers NoHandle
 * when there is none. The conditional lock also remembers its owning thread, so that code called
 * under the lock can ask for it again without waiting.
 */
#include "DulSharedLock.h"

#include <kvshm/RobustMutex.h>
#include <kvshm/SharedObject.h>

#include <cerrno>
#include <cstdlib>
#include <sched.h>
#include <ctime>
#include <string>
#include <unistd.h>

namespace {

DulSharedLock::Status StatusOf(kvshm::RobustMutex::WaitResult result)
{
    switch (result) {
    case kvshm::RobustMutex::Obtained:
        return DulSharedLock::Done;
    case kvshm::RobustMutex::TimedOut:
        return DulSharedLock::TimeOut;
    case kvshm::RobustMutex::Abandoned:
        return DulSharedLock::Abandoned;
    case kvshm::RobustMutex::Failed:
        break;
    }
    return DulSharedLock::NoHandle;
}

} // namespace

DulSharedLock::DulSharedLock() = default;

DulSharedLock::~DulSharedLock()
{
    if (m_mutex)
        m_mutex->Release(); // refused when this thread does not hold it, which is harmless
}

DulSharedLock::Status DulSharedLock::Lock(long timeout)
{
    if (!m_mutex)
        return NoHandle;
    return StatusOf(m_mutex->Wait(timeout));
}

// Done tells only that there was a mutex; the result of the release itself is not passed on.
DulSharedLock::Status DulSharedLock::Unlock()
{
    if (!m_mutex)
        return NoHandle;
    m_mutex->Release();
    return Done;
}

DulSharedLock::Status DulSharedLock::Acquire(void** memory, long timeout)
{
    if (memory)
        *memory = nullptr;
    const Status status = Lock(timeout);
    // Memory is handed out on Done alone; after any other status, Abandoned included, the caller's
    // pointer is null.
    if (status == Done && memory)
        *memory = m_memory;
    return status;
}

DulSharedLock::Status DulSharedLock::Release(void** memory)
{
    if (memory)
        *memory = nullptr;
    return Unlock();
}

DulTaskLock::DulTaskLock()
{
    m_mutex = kvshm::RobustMutex::CreateUnnamed();
}

// NoMutex keeps the base constructor from making an unnamed mutex first. Processes share the lock
// by giving the same name.
DulGlobalLock::DulGlobalLock(const char* name) : DulTaskLock(NoMutex {})
{
    m_mutex = kvshm::RobustMutex::OpenNamed(std::string("SEM32_") + (name ? name : ""));
}

DulGlobalConditionalLock::DulGlobalConditionalLock(const char* name) : DulGlobalLock(name) {}

bool DulGlobalConditionalLock::CallerIsOwner() const
{
    // Only the calling thread ever stores its own id here, so a match cannot be undone by another
    // thread's Lock.
    const pid_t owner = m_ownerThread.load();
    return owner != 0 && owner == gettid();
}

DulSharedLock::Status DulGlobalConditionalLock::Lock(long timeout)
{
    const Status status = DulSharedLock::Lock(timeout);
    if (status == Done || status == Abandoned)
        m_ownerThread = gettid();
    return status;
}

DulSharedLock::Status DulGlobalConditionalLock::Unlock()
{
    // Cleared while the mutex is still held; after the release it could wipe out the id of the
    // next owner.
    m_ownerThread = 0;
    return DulSharedLock::Unlock();
}

// Must be paired with ConditionalUnlock. Inside a Lock by the same thread both do nothing, and the
// mutex stays held until the outer Unlock; otherwise they take and release it without recording an
// owner.
DulSharedLock::Status DulGlobalConditionalLock::ConditionalLock(long timeout)
{
    if (CallerIsOwner())
        return Done;
    return DulSharedLock::Lock(timeout);
}

DulSharedLock::Status DulGlobalConditionalLock::ConditionalUnlock()
{
    if (CallerIsOwner())
        return Done;
    return DulSharedLock::Unlock();
}

DulTaskObject::DulTaskObject(unsigned size)
{
    m_memory = std::calloc(size ? size : 1, 1);
}

DulTaskObject::~DulTaskObject()
{
    std::free(m_memory);
}

DulGlobalObject::DulGlobalObject(unsigned size, const char* name) : DulGlobalLock(name)
{
    m_mapping = kvshm::SharedObject::Open(std::string("SHAREMEM_") + (name ? name : ""), size);
    if (m_mapping)
        m_memory = m_mapping->Address();
}

DulGlobalObject::~DulGlobalObject()
{
    m_memory = nullptr;
    m_mapping.reset();
}

void DulSuspend(long milliseconds)
{
    if (milliseconds <= 0) {
        sched_yield();
        return;
    }
    // 1500 ms becomes 1 s and 500000000 ns. nanosleep writes the time left back into t, so a sleep
    // cut short by a signal goes on for the rest only.
    timespec t {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}
