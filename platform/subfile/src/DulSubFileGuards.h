#pragma once
// Scoped holds of the container lock, and of a sub-file's lock before it.
// A container lock left by a process that ended holding it is taken over,
// and the records that process left are reclaimed at once.
#include "DulSharedLock.h"
#include "DulSubFileCore.h"

class DulSubFileCore::ContainerGuard
{
public:
    explicit ContainerGuard(DulSubFileCore& file)
    {
        if (ContainerLock().Lock(-1) == DulSharedLock::Abandoned)
            file.ReclaimEndedProcesses();
    }
    ~ContainerGuard() { ContainerLock().Unlock(); }
    ContainerGuard(const ContainerGuard&) = delete;
    ContainerGuard& operator=(const ContainerGuard&) = delete;
};

class DulSubFileCore::StreamGuard
{
public:
    explicit StreamGuard(DulSubFileCore& file) : m_subFileLock(file.m_subFileLock)
    {
        if (m_subFileLock)
            m_subFileLock->ConditionalLock(-1);
        if (ContainerLock().Lock(-1) == DulSharedLock::Abandoned)
            file.ReclaimEndedProcesses();
    }
    ~StreamGuard()
    {
        ContainerLock().Unlock();
        if (m_subFileLock)
            m_subFileLock->ConditionalUnlock();
    }
    StreamGuard(const StreamGuard&) = delete;
    StreamGuard& operator=(const StreamGuard&) = delete;

private:
    DulGlobalConditionalLock* m_subFileLock;
};
