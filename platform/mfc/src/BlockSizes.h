// The size classes of the kept blocks (mfc/BlockPool.h) that string buffers,
// array elements and objects take. Internal to the library.
#pragma once

#include <mfc/BlockPool.h>

#include <bit>
#include <cstddef>

namespace kvmfc {

constexpr std::size_t kBlockGrain = 32;
// Blocks up to this size come in classes of kBlockGrain bytes, longer
// ones up to kLargestKeptBlock in classes of powers of two: the long
// blocks a statement takes are few, but each taken from the heap costs more
// than the work done on it.
constexpr std::size_t kLargestFineBlock = 256;
constexpr std::size_t kLargestKeptBlock = 4096;

// The size of the block TakeBlock gives for `bytes`: a kept block's
// whole class, or `bytes` itself from the heap.
inline std::size_t KeptBlockSize(std::size_t bytes)
{
    if (bytes - 1 < kLargestFineBlock)
        return (bytes + kBlockGrain - 1) / kBlockGrain * kBlockGrain;
    return bytes - 1 < kLargestKeptBlock ? std::bit_ceil(bytes) : bytes;
}

} // namespace kvmfc
