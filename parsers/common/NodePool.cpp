#include "NodePool.h"

#include <new>

namespace kvpool {

namespace {

struct FreeBlock {
    FreeBlock* next;
};

constexpr std::size_t kStep = 16;
constexpr std::size_t kClasses = 8; // blocks of up to 128 bytes are pooled

// GCC names AddressSanitizer with a macro, clang (before 16) only as a feature.
#if defined(__SANITIZE_ADDRESS__)
#define KV_POOL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_POOL_SANITIZED 1
#endif
#endif

#if defined(KV_POOL_SANITIZED)
constexpr std::size_t kPooledBlocks = 0; // let the sanitizer see every block's life
#else
constexpr std::size_t kPooledBlocks = 8192;
#endif

// Freed blocks of this thread by size class, handed back to the heap when the
// thread ends.
struct Lists {
    FreeBlock* head[kClasses] = {};
    std::size_t count[kClasses] = {};
    ~Lists()
    {
        for (FreeBlock*& first : head) {
            while (first) {
                FreeBlock* block = first;
                first = block->next;
                ::operator delete(block);
            }
        }
    }
};

thread_local Lists lists;

// The class of `size`, or kClasses when it is not pooled.
std::size_t ClassOf(std::size_t size)
{
    const std::size_t index = (size + kStep - 1) / kStep - 1;
    return size == 0 || index >= kClasses ? kClasses : index;
}

} // namespace

void* Take(std::size_t size)
{
    const std::size_t index = ClassOf(size);
    if (index < kClasses && lists.head[index]) {
        FreeBlock* block = lists.head[index];
        lists.head[index] = block->next;
        --lists.count[index];
        return block;
    }
    return ::operator new(index < kClasses ? (index + 1) * kStep : size);
}

void Give(void* block, std::size_t size) noexcept
{
    if (!block)
        return;
    const std::size_t index = ClassOf(size);
    if (index < kClasses && lists.count[index] < kPooledBlocks) {
        auto* free = static_cast<FreeBlock*>(block);
        free->next = lists.head[index];
        lists.head[index] = free;
        ++lists.count[index];
        return;
    }
    ::operator delete(block);
}

} // namespace kvpool
