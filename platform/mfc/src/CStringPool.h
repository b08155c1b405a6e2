// String buffers by size class, kept per thread for reuse: most strings are
// short and short-lived, and the general allocator costs more than the work
// done on them. Internal to the library.
#pragma once

#include <cstddef>

namespace kvmfc {

constexpr std::size_t kStringBlockGrain = 32;
constexpr std::size_t kLargestStringBlock = 256;

// The size of the block TakeStringBlock gives for `bytes`: a kept block's
// whole class, or `bytes` itself from the heap.
inline std::size_t StringBlockSize(std::size_t bytes)
{
    if (bytes - 1 >= kLargestStringBlock)
        return bytes;
    return (bytes + kStringBlockGrain - 1) / kStringBlockGrain * kStringBlockGrain;
}

// A block of at least `bytes` bytes.
void* TakeStringBlock(std::size_t bytes);
// Gives back a block TakeStringBlock gave for the same `bytes`.
void GiveStringBlock(void* block, std::size_t bytes);

} // namespace kvmfc
