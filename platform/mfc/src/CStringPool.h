// String buffers by size class, kept per thread for reuse: most strings are
// short and short-lived, and the general allocator costs more than the work
// done on them. Internal to the library.
#pragma once

#include <cstddef>

namespace kvmfc {

// A block of at least `bytes` bytes.
void* TakeStringBlock(std::size_t bytes);
// Gives back a block TakeStringBlock gave for the same `bytes`.
void GiveStringBlock(void* block, std::size_t bytes);

} // namespace kvmfc
