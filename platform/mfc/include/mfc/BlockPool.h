// Memory blocks kept per thread by size class for reuse: string buffers,
// the element blocks of arrays and objects are mostly small and
// short-lived, and the general allocator costs more than the work done on
// them.
#pragma once

#include <cstddef>

namespace kvmfc {

// A block of at least `bytes` bytes.
void* TakeBlock(std::size_t bytes);
// Gives back a block TakeBlock gave for the same `bytes`.
void GiveBlock(void* block, std::size_t bytes) noexcept;

} // namespace kvmfc
