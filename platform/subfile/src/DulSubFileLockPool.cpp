#include "DulSubFileLockPool.h"

#include "DulSharedLock.h"
#include "DulSubFileShared.h"

#include <cstdlib>
#include <deque>
#include <mutex>
#include <unistd.h>
#include <utility>

namespace {

constexpr std::size_t kMostKept = 64;

struct Pool {
    std::mutex lock;
    bool closing = false; // the process is ending: locks given back are closed
    pid_t pid = DulSubFileOwnProcessId();
    std::deque<std::pair<std::string, DulGlobalConditionalLock*>> kept;
    std::deque<std::pair<DulGlobalConditionalLock*, std::string>> names; // of the locks handed out
};

// A child made by fork must not use its parent's locks: they are the parent's to close.
void ForgetAfterFork(Pool& pool)
{
    if (pool.pid == DulSubFileOwnProcessId())
        return;
    pool.kept.clear();
    pool.names.clear();
    pool.pid = DulSubFileOwnProcessId();
}

Pool& ThePool();

// At exit the kept locks are closed, so that their names go as the process goes.
void CloseKept()
{
    Pool& pool = ThePool();
    std::lock_guard guard(pool.lock);
    ForgetAfterFork(pool);
    for (auto& kept : pool.kept)
        delete kept.second;
    pool.kept.clear();
    pool.closing = true;
}

Pool& ThePool()
{
    static Pool* pool = [] {
        std::atexit(CloseKept);
        return new Pool; // outlives every sub-file of the process
    }();
    return *pool;
}

} // namespace

DulGlobalConditionalLock* DulSubFileLockPool::Take(const std::string& name)
{
    Pool& pool = ThePool();
    std::lock_guard guard(pool.lock);
    ForgetAfterFork(pool);
    DulGlobalConditionalLock* lock = nullptr;
    for (auto it = pool.kept.begin(); it != pool.kept.end(); ++it) {
        if (it->first == name) {
            lock = it->second;
            pool.kept.erase(it);
            break;
        }
    }
    if (!lock)
        lock = new DulGlobalConditionalLock(name.c_str());
    pool.names.emplace_back(lock, name);
    return lock;
}

void DulSubFileLockPool::Give(DulGlobalConditionalLock* lock)
{
    if (!lock)
        return;
    lock->Unlock(); // what deleting it would do
    Pool& pool = ThePool();
    std::lock_guard guard(pool.lock);
    ForgetAfterFork(pool);
    std::string name;
    for (auto it = pool.names.begin(); it != pool.names.end(); ++it) {
        if (it->first == lock) {
            name = std::move(it->second);
            pool.names.erase(it);
            break;
        }
    }
    if (name.empty() || pool.closing) {
        delete lock; // handed out before a fork, or the process is ending
        return;
    }
    pool.kept.emplace_back(std::move(name), lock);
    if (pool.kept.size() > kMostKept) {
        delete pool.kept.front().second;
        pool.kept.pop_front();
    }
}
