// Blocks of one size kept per thread for reuse, for objects above the
// general allocator's quick sizes: each allocation of such a size makes the
// allocator sort its small free chunks first, which costs more than the
// object's construction. Internal to the library.
#pragma once

#include <cstddef>

namespace kvsql {

// A block of `bytes` bytes: a kept one of that size, else from the heap.
void* TakeRecycledBlock(std::size_t bytes);
// Gives back a block TakeRecycledBlock gave for the same `bytes`.
void GiveRecycledBlock(void* block, std::size_t bytes) noexcept;

} // namespace kvsql
