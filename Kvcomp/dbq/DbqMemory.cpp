#include "DbqMemory.h"

#include "DbqStrings.h"

#include <mfc/KvHooks.h>

#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <queue>
#include <vector>

namespace dbq {
namespace {

// A handle is the slot number + 1 in its low 22 bits and the slot's
// generation above them, so a handle kept past its free is refused.
constexpr std::uint32_t kSlotBits = 22;
constexpr std::uint32_t kSlotMask = (1u << kSlotBits) - 1;
constexpr std::uint32_t kGenerations = 1u << (32 - kSlotBits);

struct Slot {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::uint32_t size = 0;
    std::uint32_t generation = 1;
    std::uint32_t locks = 0;
    bool live = false;
};

struct Table {
    std::vector<Slot> slots;
    // Free slots, lowest first, so that an empty table hands out slot 0 again.
    std::priority_queue<std::uint32_t, std::vector<std::uint32_t>, std::greater<>> free;
    std::size_t live = 0;
};

Table& TheTable()
{
    static Table table;
    return table;
}

Slot* Find(DbqHandle handle)
{
    std::uint32_t index = (handle & kSlotMask);
    if (index == 0)
        return nullptr;
    Table& table = TheTable();
    if (index > table.slots.size())
        return nullptr;
    Slot& slot = table.slots[index - 1];
    if (!slot.live || slot.generation != handle >> kSlotBits)
        return nullptr;
    return &slot;
}

std::unique_ptr<std::uint8_t[]> ZeroBytes(std::uint32_t size)
{
    if (size > kLargestBlock)
        return nullptr;
    // One byte at least, so that a block of size 0 still has an address.
    return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[size ? size : 1]());
}

// The allocation is tried once more unless asked not to: memory freed since
// (by the box's owner, say) may be enough then.
std::unique_ptr<std::uint8_t[]> ZeroBytesRetried(std::uint32_t size, std::uint32_t options)
{
    auto bytes = ZeroBytes(size);
    if (!bytes && !(options & kNoRetry))
        bytes = ZeroBytes(size);
    if (!bytes && (options & kShowOutOfMemory))
        OutOfMemory();
    return bytes;
}

DbqHandle Place(std::unique_ptr<std::uint8_t[]> bytes, std::uint32_t size)
{
    Table& table = TheTable();
    std::uint32_t index;
    if (!table.free.empty()) {
        index = table.free.top();
        table.free.pop();
    } else {
        if (table.slots.size() >= kSlotMask)
            return 0;
        table.slots.emplace_back();
        index = static_cast<std::uint32_t>(table.slots.size() - 1);
    }
    Slot& slot = table.slots[index];
    slot.bytes = std::move(bytes);
    slot.size = size;
    slot.locks = 0;
    slot.live = true;
    ++table.live;
    return (slot.generation << kSlotBits) | (index + 1);
}

bool g_boxOpen = false;

} // namespace

DbqHandle Alloc(std::uint32_t size, std::uint32_t options)
{
    auto bytes = ZeroBytesRetried(size, options);
    return bytes ? Place(std::move(bytes), size) : 0;
}

DbqHandle AllocCopy(const void* bytes, std::uint32_t size)
{
    DbqHandle handle = Alloc(size);
    if (handle && size)
        std::memcpy(Find(handle)->bytes.get(), bytes, size);
    return handle;
}

void Free(DbqHandle handle)
{
    Slot* slot = Find(handle);
    if (!slot)
        return;
    slot->bytes.reset();
    slot->live = false;
    // The last generation is never used: a handle of all ones would read as -1.
    slot->generation = slot->generation + 2 >= kGenerations ? 1 : slot->generation + 1;
    Table& table = TheTable();
    table.free.push((handle & kSlotMask) - 1);
    --table.live;
}

void* Lock(DbqHandle handle, std::uint32_t options)
{
    Slot* slot = Find(handle);
    if (!slot) {
        if (handle && (options & kShowOutOfMemory))
            OutOfMemory();
        return nullptr;
    }
    ++slot->locks;
    return slot->bytes.get();
}

std::uint32_t Unlock(DbqHandle handle)
{
    Slot* slot = Find(handle);
    if (!slot)
        return 0;
    if (slot->locks == 0)
        return 1;
    --slot->locks;
    return slot->locks != 0 ? 1 : 0;
}

DbqHandle ReAlloc(DbqHandle handle, std::uint32_t size, std::uint32_t options)
{
    Slot* slot = Find(handle);
    if (!slot || slot->locks != 0)
        return 0;
    auto bytes = ZeroBytesRetried(size, options);
    if (!bytes)
        return 0;
    std::memcpy(bytes.get(), slot->bytes.get(), size < slot->size ? size : slot->size);
    slot->bytes = std::move(bytes);
    slot->size = size;
    return handle;
}

std::uint32_t Size(DbqHandle handle)
{
    Slot* slot = Find(handle);
    return slot ? slot->size : 0;
}

std::uint32_t LockCount(DbqHandle handle)
{
    Slot* slot = Find(handle);
    return slot ? slot->locks : 0;
}

std::size_t LiveBlocks()
{
    return TheTable().live;
}

void OutOfMemory()
{
    if (g_boxOpen)
        return;
    g_boxOpen = true;
    AfxMessageBox(String(kStringNoMemory), MB_OK | MB_ICONWARNING);
    g_boxOpen = false;
}

} // namespace dbq
