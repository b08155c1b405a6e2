#pragma once
// Scoped holds of the container lock, and of a sub-file's lock before it.
#include "DulSharedLock.h"
#include "DulSubFile.h"

class DulSubFile::ContainerGuard
{
public:
    ContainerGuard() { ContainerLock().Lock(-1); } // an abandoned lock is ours as well
    ~ContainerGuard() { ContainerLock().Unlock(); }
    ContainerGuard(const ContainerGuard&) = delete;
    ContainerGuard& operator=(const ContainerGuard&) = delete;
};

class DulSubFile::StreamGuard
{
public:
    explicit StreamGuard(DulGlobalConditionalLock* subFileLock) : m_subFileLock(subFileLock)
    {
        if (m_subFileLock)
            m_subFileLock->ConditionalLock(-1);
        ContainerLock().Lock(-1);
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
