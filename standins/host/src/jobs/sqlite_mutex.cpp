#include "sqlite_mutex.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <linux/futex.h>
#include <new>
#include <sqlite3.h>
#include <sys/syscall.h>
#include <unistd.h>

// SQLite declares the type and leaves it to the mutex methods to define.
struct sqlite3_mutex {
    // 0 free, 1 held, 2 held with a sleeper that must be woken.
    std::atomic<uint32_t> state{0};
    std::atomic<uint64_t> owner{0};  // the holding thread, for recursion
    int depth = 0;
    bool recursive = false;
    bool dynamic = false;  // made by mutexAlloc, not one of the static ones
};

namespace kvhost {

namespace {

// How long a waiter spins before it sleeps: a few lock calls' worth.
constexpr auto kMutexSpin = std::chrono::microseconds(8);

void spinPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

uint64_t mutexThreadId()
{
    static thread_local const uint64_t id = static_cast<uint64_t>(::syscall(SYS_gettid));
    return id;
}

void futexSleep(std::atomic<uint32_t>& state, uint32_t value)
{
    ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(&state), FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
}

void futexWakeOne(std::atomic<uint32_t>& state)
{
    ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(&state), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

bool takeFreeMutex(sqlite3_mutex* m)
{
    uint32_t expected = 0;
    return m->state.compare_exchange_strong(expected, 1, std::memory_order_acquire);
}

bool spinForMutex(sqlite3_mutex* m)
{
    const auto until = std::chrono::steady_clock::now() + kMutexSpin;
    do {
        for (int i = 0; i < 32; ++i) {
            spinPause();
            if (m->state.load(std::memory_order_relaxed) == 0 && takeFreeMutex(m))
                return true;
        }
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

void takeMutex(sqlite3_mutex* m)
{
    if (takeFreeMutex(m) || spinForMutex(m))
        return;
    // Marked as having a sleeper, so that its holder wakes one on leaving.
    while (m->state.exchange(2, std::memory_order_acquire) != 0)
        futexSleep(m->state, 2);
}

bool mutexOwnedHere(sqlite3_mutex* m) { return m->owner.load(std::memory_order_relaxed) == mutexThreadId(); }

void mutexEnter(sqlite3_mutex* m)
{
    if (!(m->recursive && mutexOwnedHere(m)))
        takeMutex(m);
    m->owner.store(mutexThreadId(), std::memory_order_relaxed);
    ++m->depth;
}

int mutexTry(sqlite3_mutex* m)
{
    if (!(m->recursive && mutexOwnedHere(m)) && !takeFreeMutex(m))
        return SQLITE_BUSY;
    m->owner.store(mutexThreadId(), std::memory_order_relaxed);
    ++m->depth;
    return SQLITE_OK;
}

void mutexLeave(sqlite3_mutex* m)
{
    if (--m->depth > 0)
        return;
    m->owner.store(0, std::memory_order_relaxed);
    if (m->state.exchange(0, std::memory_order_release) == 2)
        futexWakeOne(m->state);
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
