// The per-thread lists of free blocks for strings, arrays and objects.
// Blocks up to 256 bytes come in eight classes of 32 bytes, each list
// keeping at most 128; longer ones in four classes of 512 to 4096 bytes,
// each keeping at most 16. The rest go back to the heap, as do a thread's
// blocks when it ends. Under the address sanitizer a kept block is
// poisoned until it is handed out again.
#include "BlockSizes.h"

#include <bit>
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

constexpr int kFineClasses = kLargestFineBlock / kBlockGrain;
// 512, 1024, 2048 and 4096 bytes.
constexpr int kClasses = kFineClasses + 4;
static_assert(std::size_t{1} << kClasses == kLargestKeptBlock);
constexpr int kKept = 128;
constexpr int kKeptLong = 16;

// The bytes of a block of class `c`.
inline std::size_t ClassBytes(std::size_t c)
{
    return c < kFineClasses ? (c + 1) * kBlockGrain : std::size_t{1} << (c + 1);
}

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
            KVMFC_UNPOISON(lists->blocks[c][i], ClassBytes(c));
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

// A kept block of class `c`, else one from the heap.
inline void* TakeOfClass(std::size_t c)
{
    FreeLists& lists = Lists();
    if (lists.counts[c] == 0)
        return ::operator new(ClassBytes(c));
    void* block = lists.blocks[c][--lists.counts[c]];
    KVMFC_UNPOISON(block, ClassBytes(c));
    return block;
}

// Keeps a block of class `c` while its list has room, else frees it.
inline void GiveOfClass(void* block, std::size_t c, int kept)
{
    // A thread that never took a string keeps none: freeing must not allocate.
    FreeLists* lists = t_lists;
    if (lists == nullptr || lists->closed || lists->counts[c] == kept) {
        ::operator delete(block);
        return;
    }
    KVMFC_POISON(block, ClassBytes(c));
    lists->blocks[c][lists->counts[c]++] = block;
}

// The class of a block of 257 to kLargestKeptBlock bytes: up to 512
// bytes class 8, up to 1024 class 9, and so on.
inline std::size_t LongClassOf(std::size_t bytes)
{
    return static_cast<std::size_t>(std::bit_width(bytes - 1)) - 1;
}

// Out of line, so that the short strings' path stays as short as it was.
[[gnu::noinline]] void* TakeLongBlock(std::size_t bytes)
{
    if (bytes - 1 >= kLargestKeptBlock)
        return ::operator new(bytes);
    return TakeOfClass(LongClassOf(bytes));
}

[[gnu::noinline]] void GiveLongBlock(void* block, std::size_t bytes)
{
    if (bytes - 1 >= kLargestKeptBlock) {
        ::operator delete(block);
        return;
    }
    GiveOfClass(block, LongClassOf(bytes), kKeptLong);
}

} // namespace

// Blocks of 0 bytes, and those above the largest class, come from the heap.
void* TakeBlock(std::size_t bytes)
{
    if (bytes - 1 >= kLargestFineBlock)
        return TakeLongBlock(bytes);
    return TakeOfClass((bytes - 1) / kBlockGrain);
}

void GiveBlock(void* block, std::size_t bytes) noexcept
{
    if (bytes - 1 >= kLargestFineBlock) {
        GiveLongBlock(block, bytes);
        return;
    }
    GiveOfClass(block, (bytes - 1) / kBlockGrain, kKept);
}

} // namespace kvmfc
