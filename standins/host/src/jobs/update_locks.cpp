// The update locks of the server's jobs, in one table guarded by one mutex.
#include "update_locks.h"

#include <condition_variable>
#include <map>
#include <mutex>

namespace kvhost {

namespace {

struct LockTable {
    std::mutex mutex;
    std::condition_variable freed;
    // Lock key to owner; a table has an entry only while it is held, so a missing entry means
    // free.
    std::map<std::string, const void*> holders;
};

LockTable& locks()
{
    static LockTable table;
    return table;
}

// How often a waiting job looks whether it should stop.
constexpr std::chrono::milliseconds kStopLook{50};

} // namespace

bool takeUpdateLock(const std::string& table, const void* owner, std::chrono::milliseconds wait,
                    const std::function<bool()>& stop)
{
    LockTable& t = locks();
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::unique_lock<std::mutex> lock(t.mutex);
    for (;;) {
        // Looked up anew each round, because waiting lets go of the mutex and another job may have
        // taken the table meanwhile.
        auto held = t.holders.find(table);
        if (held == t.holders.end() || held->second == owner) {
            t.holders[table] = owner;
            return true;
        }
        const auto now = std::chrono::steady_clock::now();
        // A wait of zero fails at once on a held table. `stop` runs with the mutex held, so it
        // must not take or release update locks itself.
        if (now >= deadline || stop())
            return false;
        // Waits in slices: 120 ms becomes 50, 50 and 20 unless a release wakes it.
        t.freed.wait_until(lock, std::min(deadline, now + kStopLook));
    }
}

void releaseUpdateLocks(const void* owner)
{
    LockTable& t = locks();
    bool released = false;
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        for (auto it = t.holders.begin(); it != t.holders.end();)
            if (it->second == owner) {
                it = t.holders.erase(it);
                released = true;
            } else {
                ++it;
            }
    }
    // Waiters for different tables share one condition, so all are woken.
    if (released)
        t.freed.notify_all();
}

} // namespace kvhost
