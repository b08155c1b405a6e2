#include "DulSharedMemory.h"

#include "DulKernelObject.h"
#include "DulSharedLock.h"

#include <mfc/afx.h>

#include <cstring>
#include <string>

// Every field of the view is an unsigned 32-bit value at a fixed offset.
struct DulSharedMemory::ViewHeader {
    std::uint32_t created;    // 1 once laid out
    std::uint32_t firstFree;  // offset of the first free piece, 0 for none
    std::uint32_t committed;  // bytes usable so far
    std::uint32_t freeCount;  // number of free pieces
    std::uint32_t unused;
    std::uint32_t handedOut;  // number of pieces handed out
    std::uint32_t totalSize;
};

// Each piece starts with its data size and, while free, the next free piece.
struct DulSharedMemory::Piece {
    std::uint32_t size;
    std::uint32_t next;
};

namespace {

constexpr std::uint32_t kViewHeaderSize = 28;
constexpr std::uint32_t kPieceHeaderSize = 8;

// Pieces hold records of 32-bit fields: keep every piece 4-byte aligned.
std::uint32_t RoundUp4(std::uint32_t n)
{
    return (n + 3u) & ~3u;
}

class HeapGuard
{
public:
    explicit HeapGuard(DulGlobalLock& lock) : m_lock(lock) { m_lock.Lock(-1); }
    ~HeapGuard() { m_lock.Unlock(); }

private:
    DulGlobalLock& m_lock;
};

} // namespace

DulSharedMemory::DulSharedMemory(const char* name, unsigned headerSize, unsigned totalSize)
{
    const std::string mappingName = name ? name : "";
    m_lock = std::make_unique<DulGlobalLock>((mappingName + "Lock").c_str());
    HeapGuard guard(*m_lock);

    headerSize = RoundUp4(headerSize == 0 ? 1 : headerSize);
    m_heapStart = kViewHeaderSize + headerSize;
    if (totalSize < m_heapStart + kPieceHeaderSize + 4)
        AfxThrowMemoryException();

    m_mapping = DulKernelObject::Open(mappingName, totalSize, [&](void* memory) {
        auto* view = static_cast<ViewHeader*>(memory);
        view->created = 1;
        view->firstFree = m_heapStart;
        view->committed = totalSize; // the system commits pages as they are touched
        view->freeCount = 1;
        view->unused = 0;
        view->handedOut = 0;
        view->totalSize = totalSize;
        auto* first = reinterpret_cast<Piece*>(static_cast<unsigned char*>(memory) + m_heapStart);
        first->size = totalSize - m_heapStart - kPieceHeaderSize;
        first->next = 0;
    });
    if (!m_mapping)
        AfxThrowMemoryException();
    if (m_mapping->IsNew())
        DulKernelObject::RemoveUnused(); // the first user of a heap clears what ended users left
    m_view = static_cast<unsigned char*>(m_mapping->Address());
    m_headerArea = m_view + kViewHeaderSize;
}

DulSharedMemory::~DulSharedMemory()
{
    m_mapping.reset();
    m_lock.reset();
}

DulSharedMemory::ViewHeader* DulSharedMemory::View() const
{
    return reinterpret_cast<ViewHeader*>(m_view);
}

DulSharedMemory::Piece* DulSharedMemory::PieceAt(std::uint32_t offset) const
{
    return reinterpret_cast<Piece*>(m_view + offset);
}

bool DulSharedMemory::IsPieceOffset(std::uint32_t offset) const
{
    return offset >= m_heapStart && offset % 4 == 0
           && offset <= View()->totalSize - kPieceHeaderSize;
}

std::uint32_t DulSharedMemory::Allocate(unsigned requested)
{
    const std::uint32_t size = RoundUp4(requested == 0 ? 1 : requested);
    if (size < requested)
        return 0;
    HeapGuard guard(*m_lock);
    ViewHeader* view = View();

    std::uint32_t previous = 0;
    std::uint32_t offset = view->firstFree;
    for (std::uint32_t walked = 0; offset != 0 && walked < view->freeCount; ++walked) {
        if (PieceAt(offset)->size >= size)
            break;
        previous = offset;
        offset = PieceAt(offset)->next;
    }
    if (offset == 0 || PieceAt(offset)->size < size)
        return 0; // a full heap is the caller's failure to report, not the end of the process

    Piece* piece = PieceAt(offset);
    std::uint32_t replacement;
    if (piece->size > size + kPieceHeaderSize) {
        const std::uint32_t restOffset = offset + kPieceHeaderSize + size;
        Piece* rest = PieceAt(restOffset);
        rest->size = piece->size - size - kPieceHeaderSize;
        rest->next = piece->next;
        piece->size = size;
        replacement = restOffset;
    } else {
        replacement = piece->next;
        view->freeCount -= 1;
    }
    if (previous == 0)
        view->firstFree = replacement;
    else
        PieceAt(previous)->next = replacement;
    piece->next = 0;
    view->handedOut += 1;
    return offset + kPieceHeaderSize;
}

void DulSharedMemory::Free(std::uint32_t dataOffset)
{
    if (dataOffset < kPieceHeaderSize || !IsPieceOffset(dataOffset - kPieceHeaderSize))
        return;
    const std::uint32_t offset = dataOffset - kPieceHeaderSize;
    HeapGuard guard(*m_lock);
    ViewHeader* view = View();
    Piece* piece = PieceAt(offset);

    // Find the free pieces before and after it; a piece already free is left alone.
    std::uint32_t previous = 0;
    std::uint32_t next = view->firstFree;
    for (std::uint32_t walked = 0; next != 0 && next < offset && walked < view->freeCount; ++walked) {
        previous = next;
        next = PieceAt(next)->next;
    }
    if (next == offset)
        return;

    piece->next = next;
    if (previous == 0)
        view->firstFree = offset;
    else
        PieceAt(previous)->next = offset;
    view->freeCount += 1;

    if (next != 0 && offset + kPieceHeaderSize + piece->size == next) {
        piece->size += PieceAt(next)->size + kPieceHeaderSize;
        piece->next = PieceAt(next)->next;
        view->freeCount -= 1;
    }
    if (previous != 0) {
        Piece* before = PieceAt(previous);
        if (previous + kPieceHeaderSize + before->size == offset) {
            before->size += piece->size + kPieceHeaderSize;
            before->next = piece->next;
            view->freeCount -= 1;
        }
    }
    view->handedOut -= 1;
}

std::uint32_t DulSharedMemory::ToOffset(const void* address) const
{
    if (!address)
        return 0;
    return static_cast<std::uint32_t>(static_cast<const unsigned char*>(address) - m_view);
}

void* DulSharedMemory::ToAddress(std::uint32_t offset) const
{
    return offset == 0 ? nullptr : m_view + offset;
}
