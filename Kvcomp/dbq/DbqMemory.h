// Blocks of the library's global memory: 32-bit handles from one table,
// each block zero-filled and locked for access with a count, never an address.
#pragma once

#include <cstddef>
#include <cstdint>

using DbqHandle = std::uint32_t;

namespace dbq {

// Options of the allocation exports.
constexpr std::uint32_t kShowOutOfMemory = 0x02;
constexpr std::uint32_t kNoRetry = 0x10;
// The largest block the table hands out; larger requests fail as out of memory.
constexpr std::uint32_t kLargestBlock = 256u << 20;

DbqHandle Alloc(std::uint32_t size, std::uint32_t options = kShowOutOfMemory);
void Free(DbqHandle handle);
// The block's address with its lock count raised; null for a stale handle.
void* Lock(DbqHandle handle, std::uint32_t options = 0);
// 1 while the block stays locked or had no lock, 0 once unlocked or stale.
std::uint32_t Unlock(DbqHandle handle);
// Resizes an unlocked block, the new bytes zero; 0 when the handle is stale,
// the block is locked or memory runs out (the block then stays as it was).
DbqHandle ReAlloc(DbqHandle handle, std::uint32_t size, std::uint32_t options = kShowOutOfMemory);
std::uint32_t Size(DbqHandle handle);
std::uint32_t LockCount(DbqHandle handle);
// Blocks alive in the table.
std::size_t LiveBlocks();
// A new block holding a copy of bytes; 0 on failure.
DbqHandle AllocCopy(const void* bytes, std::uint32_t size);

// Shows "Not enough memory." unless such a box is open already.
void OutOfMemory();

} // namespace dbq
