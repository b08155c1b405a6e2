/*
 * Implements SQLite's mutex methods on top of SpinningLock. installSpinningMutexes hands SQLite
 * the table of functions, and from then on SQLite obtains a mutex through mutexAlloc and takes and
 * releases it through the others. The lock itself knows nothing of recursion: an owner thread id
 * and a depth, both changed only while the lock is held, add it.
 */
#include "sqlite_mutex.h"

#include "spinning_lock.h"

#include <atomic>
#include <cstdint>
#include <new>
#include <sqlite3.h>
#include <sys/syscall.h>
#include <unistd.h>

// SQLite declares the type and leaves it to the mutex methods to define.
struct sqlite3_mutex {
    kvhost::SpinningLock lock;
    std::atomic<uint64_t> owner{0};  // the holding thread, for recursion
    int depth = 0;
    bool recursive = false;
    bool dynamic = false;  // made by mutexAlloc, not one of the static ones
};

namespace kvhost {

namespace {

uint64_t mutexThreadId()
{
    // Kept per thread, so the system call is made once and not at every enter. A thread id is
    // never 0, which leaves 0 free to mean no owner.
    static thread_local const uint64_t id = static_cast<uint64_t>(::syscall(SYS_gettid));
    return id;
}

// Relaxed order is enough: a thread sees its own last store, and whatever value another thread
// left cannot equal the caller's id.
bool mutexOwnedHere(sqlite3_mutex* m) { return m->owner.load(std::memory_order_relaxed) == mutexThreadId(); }

void mutexEnter(sqlite3_mutex* m)
{
    if (!(m->recursive && mutexOwnedHere(m)))
        m->lock.lock();
    m->owner.store(mutexThreadId(), std::memory_order_relaxed);
    ++m->depth;
}

int mutexTry(sqlite3_mutex* m)
{
    if (!(m->recursive && mutexOwnedHere(m)) && !m->lock.try_lock())
        return SQLITE_BUSY;
    m->owner.store(mutexThreadId(), std::memory_order_relaxed);
    ++m->depth;
    return SQLITE_OK;
}

void mutexLeave(sqlite3_mutex* m)
{
    // Entered twice by one thread, a recursive mutex has depth 2: the first leave makes it 1 and
    // keeps the lock, the second makes it 0 and unlocks.
    if (--m->depth > 0)
        return;
    // Cleared while the lock is still held; after the unlock this store could overwrite the next
    // holder's id.
    m->owner.store(0, std::memory_order_relaxed);
    m->lock.unlock();
}

// SQLite's static mutexes, by their ids from SQLITE_MUTEX_STATIC_MAIN on.
constexpr int kFirstStaticMutex = SQLITE_MUTEX_STATIC_MAIN;
constexpr int kStaticMutexes = 16;
sqlite3_mutex g_staticMutexes[kStaticMutexes];

sqlite3_mutex* mutexAlloc(int id)
{
    if (id == SQLITE_MUTEX_FAST || id == SQLITE_MUTEX_RECURSIVE) {
        auto* m = new (std::nothrow) sqlite3_mutex;
        if (m) {
            m->recursive = id == SQLITE_MUTEX_RECURSIVE;
            m->dynamic = true;
        }
        return m;
    }
    const int index = id - kFirstStaticMutex;
    return index >= 0 && index < kStaticMutexes ? &g_staticMutexes[index] : nullptr;
}

void mutexFree(sqlite3_mutex* m)
{
    if (m->dynamic)
        delete m;
}

int mutexInit() { return SQLITE_OK; }
int mutexEnd() { return SQLITE_OK; }
int mutexHeld(sqlite3_mutex* m) { return m == nullptr || mutexOwnedHere(m); }
int mutexNotHeld(sqlite3_mutex* m) { return m == nullptr || !mutexOwnedHere(m); }

} // namespace

bool installSpinningMutexes()
{
    static sqlite3_mutex_methods methods = {mutexInit, mutexEnd,  mutexAlloc, mutexFree,   mutexEnter,
                                            mutexTry,  mutexLeave, mutexHeld, mutexNotHeld};
    return sqlite3_config(SQLITE_CONFIG_MUTEX, &methods) == SQLITE_OK;
}

} // namespace kvhost
