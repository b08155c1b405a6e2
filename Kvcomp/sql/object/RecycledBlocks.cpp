// The per-thread list of kept blocks: of the size first given back, at most
// kKept of them; other sizes, the rest and the blocks given back after the
// thread's end go to the heap. Under the address sanitizer a kept block is
// poisoned until it is handed out again.
#include "RecycledBlocks.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KVSQL_POISON_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVSQL_POISON_BLOCKS 1
#endif
#endif

#ifdef KVSQL_POISON_BLOCKS
#include <sanitizer/asan_interface.h>
#define KVSQL_POISON(block, bytes) ASAN_POISON_MEMORY_REGION(block, bytes)
#define KVSQL_UNPOISON(block, bytes) ASAN_UNPOISON_MEMORY_REGION(block, bytes)
#else
#define KVSQL_POISON(block, bytes) ((void)(block), (void)(bytes))
#define KVSQL_UNPOISON(block, bytes) ((void)(block), (void)(bytes))
#endif

namespace kvsql {
namespace {

constexpr int kKept = 8;

// Plain data, so that it stays readable while the thread's other objects
// are destroyed; `closed` sends blocks given back after that to the heap.
struct KeptBlocks {
    void* blocks[kKept];
    std::size_t bytes;
    int count;
    bool closed;
};

KeptBlocks g_closed{{}, 0, 0, true};

thread_local KeptBlocks* t_kept __attribute__((tls_model("initial-exec"))) = nullptr;

void FreeKept()
{
    KeptBlocks* kept = t_kept;
    t_kept = &g_closed;
    if (kept == nullptr || kept == &g_closed)
        return;
    for (int i = 0; i < kept->count; ++i) {
        KVSQL_UNPOISON(kept->blocks[i], kept->bytes);
        ::operator delete(kept->blocks[i]);
    }
    delete kept;
}

// Frees the kept blocks when the thread ends; arming it registers that.
struct Drain {
    bool armed = false;
    void Arm() { armed = true; }
    ~Drain() { FreeKept(); }
};

thread_local Drain t_drain;

// The thread's list, made on its first block (out of line, so that the
// usual path keeps no registers of its own).
[[gnu::noinline]] KeptBlocks* MadeList(std::size_t bytes)
{
    t_kept = new KeptBlocks{{}, bytes, 0, false};
    t_drain.Arm();
    return t_kept;
}

} // namespace

void* TakeRecycledBlock(std::size_t bytes)
{
    KeptBlocks* kept = t_kept;
    if (kept == nullptr)
        kept = MadeList(bytes);
    if (kept->count == 0 || kept->bytes != bytes)
        return ::operator new(bytes);
    void* block = kept->blocks[--kept->count];
    KVSQL_UNPOISON(block, bytes);
    return block;
}

void GiveRecycledBlock(void* block, std::size_t bytes) noexcept
{
    // A thread that never took a block keeps none: freeing must not allocate.
    KeptBlocks* kept = t_kept;
    if (kept == nullptr || kept->closed || kept->count == kKept || (kept->count > 0 && kept->bytes != bytes)) {
        ::operator delete(block);
        return;
    }
    kept->bytes = bytes;
    KVSQL_POISON(block, bytes);
    kept->blocks[kept->count++] = block;
}

} // namespace kvsql
