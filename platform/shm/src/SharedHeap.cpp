#include "kvshm/SharedHeap.h"

#include "kvshm/RobustMutex.h"
#include "kvshm/SharedObject.h"

#include <cerrno>
#include <cstring>

namespace kvshm {

// Every field of the view is an unsigned 32-bit value at a fixed offset.
struct SharedHeap::ViewHeader {
    std::uint32_t created;    // 1 once laid out
    std::uint32_t firstFree;  // offset of the first free piece, 0 for none
    std::uint32_t committed;  // bytes usable so far
    std::uint32_t freeCount;  // number of free pieces
    std::uint32_t unused;
    std::uint32_t handedOut;  // number of pieces handed out
    std::uint32_t totalSize;
};

namespace {

// Piece sizes are rounded to 4 bytes, so that pieces stay aligned behind an aligned header area.
std::uint32_t RoundUp4(std::uint32_t n)
{
    return (n + 3u) & ~3u;
}

// Holds the heap's mutex for a scope. An abandoned mutex is taken over: a
// piece list left half-changed cannot be mended here, and refusing would
// stop every later user.
class HeapGuard
{
public:
    explicit HeapGuard(RobustMutex& mutex) : m_mutex(mutex), m_held(mutex.Wait(-1) != RobustMutex::Failed) {}
    ~HeapGuard()
    {
        if (m_held)
            m_mutex.Release();
    }
    bool Held() const { return m_held; }

private:
    RobustMutex& m_mutex;
    bool m_held;
};

} // namespace

std::unique_ptr<SharedHeap> SharedHeap::Open(const std::string& name, unsigned headerSize, unsigned totalSize)
{
    std::unique_ptr<SharedHeap> heap(new SharedHeap);
    heap->m_heapStart = kViewHeaderSize + (headerSize == 0 ? 1 : headerSize);
    if (totalSize < heap->m_heapStart + kPieceHeaderSize + 4) {
        errno = EINVAL;
        return nullptr;
    }
    heap->m_lock = RobustMutex::OpenNamed("SEM32_" + name + "Lock");
    if (!heap->m_lock)
        return nullptr;
    HeapGuard guard(*heap->m_lock);
    const std::uint32_t heapStart = heap->m_heapStart;
    heap->m_mapping = SharedObject::Open(name, totalSize, [heapStart, totalSize](void* memory) {
        auto* view = static_cast<ViewHeader*>(memory);
        view->created = 1;
        view->firstFree = heapStart;
        view->committed = totalSize; // the system commits pages as they are touched
        view->freeCount = 1;
        view->totalSize = totalSize;
        const std::uint32_t firstSize = totalSize - heapStart - kPieceHeaderSize;
        std::memcpy(static_cast<unsigned char*>(memory) + heapStart, &firstSize, 4);
    });
    if (!heap->m_mapping)
        return nullptr;
    heap->m_view = static_cast<unsigned char*>(heap->m_mapping->Address());
    return heap;
}

SharedHeap::~SharedHeap()
{
    // The last user of a heap clears what ended users left, as it leaves:
    // the sweep opens every object of the user, which no first use of the
    // heap should wait for.
    const bool last = m_mapping && m_mapping->Close();
    m_mapping.reset();
    m_lock.reset();
    if (last)
        SharedObject::RemoveUnused();
}

bool SharedHeap::IsNew() const
{
    return m_mapping->IsNew();
}

SharedHeap::ViewHeader* SharedHeap::View() const
{
    static_assert(sizeof(ViewHeader) == kViewHeaderSize);
    return reinterpret_cast<ViewHeader*>(m_view);
}

std::uint32_t SharedHeap::SizeOf(std::uint32_t piece) const
{
    std::uint32_t size;
    std::memcpy(&size, m_view + piece, 4);
    return size;
}

std::uint32_t SharedHeap::NextOf(std::uint32_t piece) const
{
    std::uint32_t next;
    std::memcpy(&next, m_view + piece + 4, 4);
    return next;
}

void SharedHeap::SetSize(std::uint32_t piece, std::uint32_t size)
{
    std::memcpy(m_view + piece, &size, 4);
}

void SharedHeap::SetNext(std::uint32_t piece, std::uint32_t next)
{
    std::memcpy(m_view + piece + 4, &next, 4);
}

bool SharedHeap::IsPieceOffset(std::uint32_t offset) const
{
    return offset >= m_heapStart && (offset - m_heapStart) % 4 == 0 && offset <= View()->totalSize - kPieceHeaderSize;
}

std::uint32_t SharedHeap::Allocate(unsigned requested)
{
    const std::uint32_t size = RoundUp4(requested == 0 ? 1 : requested);
    if (size < requested)
        return 0;
    HeapGuard guard(*m_lock);
    if (!guard.Held())
        return 0;
    ViewHeader* view = View();

    std::uint32_t previous = 0;
    std::uint32_t offset = view->firstFree;
    for (std::uint32_t walked = 0; offset != 0 && walked < view->freeCount; ++walked) {
        if (SizeOf(offset) >= size)
            break;
        previous = offset;
        offset = NextOf(offset);
    }
    if (offset == 0 || SizeOf(offset) < size)
        return 0; // a full heap is the caller's failure to report, not the end of the process

    const std::uint32_t replacement = Split(offset, size);
    if (previous == 0)
        view->firstFree = replacement;
    else
        SetNext(previous, replacement);
    SetNext(offset, 0);
    view->handedOut += 1;
    return offset + kPieceHeaderSize;
}

// Cuts size bytes off the free piece at offset and returns what takes its
// place in the free list: the rest, or the next free piece when the rest is
// too small to hold a piece of its own.
std::uint32_t SharedHeap::Split(std::uint32_t offset, std::uint32_t size)
{
    const std::uint32_t whole = SizeOf(offset);
    if (whole <= size + kPieceHeaderSize) {
        View()->freeCount -= 1;
        return NextOf(offset);
    }
    const std::uint32_t rest = offset + kPieceHeaderSize + size;
    SetSize(rest, whole - size - kPieceHeaderSize);
    SetNext(rest, NextOf(offset));
    SetSize(offset, size);
    return rest;
}

void SharedHeap::Free(std::uint32_t dataOffset)
{
    if (dataOffset < kPieceHeaderSize || !IsPieceOffset(dataOffset - kPieceHeaderSize))
        return;
    const std::uint32_t offset = dataOffset - kPieceHeaderSize;
    HeapGuard guard(*m_lock);
    if (!guard.Held())
        return;
    ViewHeader* view = View();

    // Find the free pieces before and after it; a piece already free is left alone.
    std::uint32_t previous = 0;
    std::uint32_t next = view->firstFree;
    for (std::uint32_t walked = 0; next != 0 && next < offset && walked < view->freeCount; ++walked) {
        previous = next;
        next = NextOf(next);
    }
    if (next == offset)
        return;
    MergeFree(previous, offset, next);
    view->handedOut -= 1;
}

// Links the piece at offset into the free list between previous and next,
// joining it with either neighbour it touches. Each join unlinks the piece
// it swallows before growing over it, so that a process killed in between
// leaves a piece lost to the heap, never one that two allocations could share.
void SharedHeap::MergeFree(std::uint32_t previous, std::uint32_t offset, std::uint32_t next)
{
    ViewHeader* view = View();
    SetNext(offset, next);
    if (previous == 0)
        view->firstFree = offset;
    else
        SetNext(previous, offset);
    view->freeCount += 1;

    if (next != 0 && offset + kPieceHeaderSize + SizeOf(offset) == next) {
        SetNext(offset, NextOf(next));
        SetSize(offset, SizeOf(offset) + SizeOf(next) + kPieceHeaderSize);
        view->freeCount -= 1;
    }
    if (previous != 0 && previous + kPieceHeaderSize + SizeOf(previous) == offset) {
        SetNext(previous, NextOf(offset));
        SetSize(previous, SizeOf(previous) + SizeOf(offset) + kPieceHeaderSize);
        view->freeCount -= 1;
    }
}

std::uint32_t SharedHeap::ToOffset(const void* address) const
{
    if (!address)
        return 0;
    return static_cast<std::uint32_t>(static_cast<const unsigned char*>(address) - m_view);
}

void* SharedHeap::ToAddress(std::uint32_t offset) const
{
    return offset == 0 ? nullptr : m_view + offset;
}

} // namespace kvshm
