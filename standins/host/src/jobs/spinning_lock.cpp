#include "spinning_lock.h"

#include <chrono>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace kvhost {

namespace {

// How long a waiter spins before it sleeps: a few lock calls' worth.
constexpr auto kSpin = std::chrono::microseconds(8);

void spinPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

void futexSleep(std::atomic<uint32_t>& state, uint32_t value)
{
    ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(&state), FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
}

void futexWakeOne(std::atomic<uint32_t>& state)
{
    ::syscall(SYS_futex, reinterpret_cast<uint32_t*>(&state), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

} // namespace

bool SpinningLock::spin()
{
    const auto until = std::chrono::steady_clock::now() + kSpin;
    do {
        for (int i = 0; i < 32; ++i) {
            spinPause();
            if (state_.load(std::memory_order_relaxed) == 0 && takeFree())
                return true;
        }
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

void SpinningLock::wait()
{
    if (spin())
        return;
    // Marked as having a sleeper, so that its holder wakes one on leaving.
    while (state_.exchange(2, std::memory_order_acquire) != 0)
        futexSleep(state_, 2);
}

void SpinningLock::unlock()
{
    if (state_.exchange(0, std::memory_order_release) == 2)
        futexWakeOne(state_);
}

} // namespace kvhost
