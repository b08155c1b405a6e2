#pragma once
// Locks between threads and processes, and blocks of memory guarded by them.
#include <atomic>
#include <memory>
#include <sys/types.h>

namespace kvshm {
class RobustMutex;
class SharedObject;
}

class DulSharedLock
{
public:
    enum Status { Done = 0, TimeOut = 1, Abandoned = 2, NoHandle = 3 };

    virtual ~DulSharedLock();
    DulSharedLock(const DulSharedLock&) = delete;
    DulSharedLock& operator=(const DulSharedLock&) = delete;

    // timeout in milliseconds, -1 without limit.
    virtual Status Lock(long timeout);
    virtual Status Unlock();
    // Locks, then hands out the guarded memory (none for plain locks).
    virtual Status Acquire(void** memory, long timeout);
    virtual Status Release(void** memory);

protected:
    DulSharedLock();

    std::unique_ptr<kvshm::RobustMutex> m_mutex;
    std::unique_ptr<kvshm::SharedObject> m_mapping;
    void* m_memory = nullptr;
};

// An unnamed lock, private to the process.
class DulTaskLock : public DulSharedLock
{
public:
    DulTaskLock();

protected:
    struct NoMutex {};
    explicit DulTaskLock(NoMutex) {}
};

// A lock shared by every process of the user that names it alike.
class DulGlobalLock : public DulTaskLock
{
public:
    explicit DulGlobalLock(const char* name);
};

// A named lock whose owning thread passes through nested ConditionalLock calls.
class DulGlobalConditionalLock : public DulGlobalLock
{
public:
    explicit DulGlobalConditionalLock(const char* name);

    Status Lock(long timeout) override;
    Status Unlock() override;
    Status ConditionalLock(long timeout);
    Status ConditionalUnlock();

private:
    bool CallerIsOwner() const;

    std::atomic<pid_t> m_ownerThread {0};
};

// A zero-filled block of the process guarded by an unnamed lock.
class DulTaskObject : public DulTaskLock
{
public:
    explicit DulTaskObject(unsigned size);
    ~DulTaskObject() override;
};

// A block of memory shared under a name by every process of the user,
// zero-filled by the process that creates it.
class DulGlobalObject : public DulGlobalLock
{
public:
    DulGlobalObject(unsigned size, const char* name);
    ~DulGlobalObject() override;
};

// Sleeps the calling thread; 0 only yields.
void DulSuspend(long milliseconds);
