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

constexpr std::size_t kGrain = kStringBlockGrain;
constexpr int kClasses = kLargestStringBlock / kStringBlockGrain;
constexpr int kKept = 64;

// Plain data, so that it stays readable while the thread's other objects
// are destroyed; `closed` sends blocks given back after that to the heap.
struct FreeLists {
    void* blocks[kClasses][kKept];
    int counts[kClasses];
    bool closed;
};

// Where an ended thread's strings go: nothing kept, everything to the heap.
FreeLists g_closed{{}, {}, true};

// A thread's lists are found through one pointer of the initial-exec model:
// in a shared library any other finding of a thread's own variable is a
// call, and one pointer fits the room kept for libraries loaded later.
thread_local FreeLists* t_lists __attribute__((tls_model("initial-exec"))) = nullptr;

void DrainAll()
{
    FreeLists* lists = t_lists;
    t_lists = &g_closed;
    if (lists == nullptr || lists == &g_closed)
        return;
    for (int c = 0; c < kClasses; ++c) {
        for (int i = 0; i < lists->counts[c]; ++i) {
            KVMFC_UNPOISON(lists->blocks[c][i], (c + 1) * kGrain);
            ::operator delete(lists->blocks[c][i]);
        }
    }
    delete lists;
}

// Empties the lists when the thread ends; arming it registers that.
struct Drain {
    bool armed = false;
    void Arm() { armed = true; }
    ~Drain() { DrainAll(); }
};

thread_local Drain t_drain;

// The thread's lists, made on its first string (out of line, so that the
// usual path keeps no registers of its own).
[[gnu::noinline]] FreeLists& MadeLists()
{
    t_lists = new FreeLists{};
    t_drain.Arm();
    return *t_lists;
}

inline FreeLists& Lists()
{
    FreeLists* lists = t_lists;
    return lists != nullptr ? *lists : MadeLists();
}

// The class of a block of `bytes`; false for one the heap serves directly
// (none of 0 bytes or above the largest class).
inline bool ClassOf(std::size_t bytes, std::size_t& c)
{
    c = (bytes - 1) / kGrain;
    return bytes - 1 < kGrain * kClasses;
}

} // namespace

void* TakeStringBlock(std::size_t bytes)
{
    std::size_t c = 0;
    if (!ClassOf(bytes, c))
        return ::operator new(bytes);
    FreeLists& lists = Lists();
    if (lists.counts[c] == 0)
        return ::operator new((c + 1) * kGrain);
    void* block = lists.blocks[c][--lists.counts[c]];
    KVMFC_UNPOISON(block, (c + 1) * kGrain);
    return block;
}

void GiveStringBlock(void* block, std::size_t bytes)
{
    std::size_t c = 0;
    if (!ClassOf(bytes, c)) {
        ::operator delete(block);
        return;
    }
    // A thread that never took a string keeps none: freeing must not allocate.
    FreeLists* lists = t_lists;
    if (lists == nullptr || lists->closed || lists->counts[c] == kKept) {
        ::operator delete(block);
        return;
    }
    KVMFC_POISON(block, (c + 1) * kGrain);
    lists->blocks[c][lists->counts[c]++] = block;
}

} // namespace kvmfc
