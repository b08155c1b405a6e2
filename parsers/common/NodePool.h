// Per-thread free lists of small fixed-size blocks, for parse-tree nodes that
// come and go by the thousand in every parse. The driver's parse tree and the
// parser libraries' trees allocate their nodes here.
#pragma once

#include <cstddef>

namespace kvpool {

// A block of `size` bytes, from this thread's list when one is free; throws
// std::bad_alloc when the heap has none.
void* Take(std::size_t size);
// Hands a block of `size` bytes back to this thread's list (or to the heap
// when the list is full, or the block is too large to pool).
void Give(void* block, std::size_t size) noexcept;

} // namespace kvpool
