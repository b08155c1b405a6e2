// A lock for critical sections of a few hundred nanoseconds that every job
// passes through: a waiter spins a few microseconds before it sleeps, since
// putting a thread to sleep and waking it costs more than the wait.
#pragma once

#include <atomic>
#include <cstdint>

namespace kvhost {

class SpinningLock {
public:
    void lock()
    {
        if (!takeFree())
            wait();
    }
    bool try_lock() { return takeFree(); }
    void unlock();

private:
    bool takeFree()
    {
        uint32_t expected = 0;
        return state_.compare_exchange_strong(expected, 1, std::memory_order_acquire);
    }
    void wait();
    bool spin();

    // 0 free, 1 held, 2 held with a sleeper that must be woken.
    std::atomic<uint32_t> state_{0};
};

} // namespace kvhost
