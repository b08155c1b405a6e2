// What SQLite allocates while a job's statement steps is counted against the
// job's memory: an allocation that would grow the heap past it fails, so the
// statement ends (out of memory, the host's resource limit) before SQLite
// has built a row or value the job may not hold.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kvhost {

// Puts the counting allocator in front of SQLite's own; to be called before
// SQLite is first used. False when SQLite was in use already: nothing is
// counted then.
bool installJobHeap();

// While it lives, the calling thread's allocations through SQLite may grow
// the heap by at most `bytes` (what is freed meanwhile makes room again).
class HeapAllowance {
public:
    explicit HeapAllowance(size_t bytes);
    ~HeapAllowance();
    HeapAllowance(const HeapAllowance&) = delete;
    HeapAllowance& operator=(const HeapAllowance&) = delete;

    // Whether an allocation was refused.
    bool exceeded() const { return count_.exceeded; }

    struct Count {
        int64_t allowed;
        int64_t grown = 0;
        bool exceeded = false;
    };

private:
    Count count_;
    Count* outer_;
};

} // namespace kvhost
