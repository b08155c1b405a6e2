// The per-thread lists of free string blocks. Blocks up to 256 bytes come
// in eight classes of 32 bytes; each list keeps at most 64 blocks and gives
// the rest back to the heap, as does a thread that is ending. Under the
// address sanitizer a kept block is poisoned until it is handed out again.
#include "CStringPool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KVMFC_POISON_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVMFC_POISON_BLOCKS 1
#endif
#endif

#ifdef KVMFC_POISON_BLOCKS
#include <sanitizer/asan_interface.h>
#define KVMFC_POISON(block, bytes) ASAN_POISON_MEMORY_REGION(block, bytes)
#define KVMFC_UNPOISON(block, bytes) ASAN_UNPOISON_MEMORY_REGION(block, bytes)
#else
#define KVMFC_POISON(block, bytes) ((void)(block), (void)(bytes))
#define KVMFC_UNPOISON(block, bytes) ((void)(block), (void)(bytes))
#endif

namespace kvmfc {
namespace {

constexpr std::size_t kGrain = 32;
constexpr int kClasses = 8;
constexpr int kKept = 64;

// Plain data, so that it stays readable while the thread's other objects
// are destroyed; `closed` sends blocks given back after that to the heap.
struct FreeLists {
    void* blocks[kClasses][kKept];
    int counts[kClasses];
    bool armed;
    bool closed;
};

thread_local FreeLists t_lists;

void DrainAll()
{
    t_lists.closed = true;
    for (int c = 0; c < kClasses; ++c) {
        for (int i = 0; i < t_lists.counts[c]; ++i) {
            KVMFC_UNPOISON(t_lists.blocks[c][i], (c + 1) * kGrain);
            ::operator delete(t_lists.blocks[c][i]);
        }
        t_lists.counts[c] = 0;
    }
}

// Empties the lists when the thread ends; arming it registers that.
struct Drain {
    void Arm() { t_lists.armed = true; }
    ~Drain() { DrainAll(); }
};

thread_local Drain t_drain;

// The class of a block of `bytes`, -1 for one the heap serves directly.
int ClassOf(std::size_t bytes)
{
    return bytes <= kGrain * kClasses ? static_cast<int>((bytes - 1) / kGrain) : -1;
}

} // namespace

// The lists are found once per call: each finding of a thread's own
// variable in a shared library is a call of its own.
void* TakeStringBlock(std::size_t bytes)
{
    const int c = ClassOf(bytes);
    if (c < 0)
        return ::operator new(bytes);
    FreeLists& lists = t_lists;
    if (lists.counts[c] == 0)
        return ::operator new((c + 1) * kGrain);
    void* block = lists.blocks[c][--lists.counts[c]];
    KVMFC_UNPOISON(block, (c + 1) * kGrain);
    return block;
}

void GiveStringBlock(void* block, std::size_t bytes)
{
    const int c = ClassOf(bytes);
    FreeLists& lists = t_lists;
    if (c < 0 || lists.closed || lists.counts[c] == kKept) {
        ::operator delete(block);
        return;
    }
    KVMFC_POISON(block, (c + 1) * kGrain);
    lists.blocks[c][lists.counts[c]++] = block;
    if (!lists.armed)
        t_drain.Arm();
}

} // namespace kvmfc
