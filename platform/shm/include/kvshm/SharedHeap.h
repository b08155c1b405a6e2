#pragma once
// A named block of shared memory with a small first-fit heap, laid out the
// same by every process (and peer program) that maps it: a 28-byte view
// header, the caller's header area, then pieces addressed by offsets.
// Pieces are 4-byte aligned when the header area's size is a multiple of 4.
#include <cstdint>
#include <memory>
#include <string>

namespace kvshm {

class RobustMutex;
class SharedObject;

class SharedHeap
{
public:
    // Opens the block called name, laying it out when no live process has
    // it open; headerSize 0 is taken as 1. Allocation is guarded by the
    // named mutex "SEM32_<name>Lock". Null with errno set when the block
    // cannot be made (EINVAL when totalSize cannot hold the layout). The
    // last process to close a block removes the user's objects that ended
    // processes left (SharedObject::RemoveUnused).
    static std::unique_ptr<SharedHeap> Open(const std::string& name, unsigned headerSize, unsigned totalSize);

    ~SharedHeap();
    SharedHeap(const SharedHeap&) = delete;
    SharedHeap& operator=(const SharedHeap&) = delete;

    // Offset of a new piece of at least size bytes; 0 when the heap is full.
    std::uint32_t Allocate(unsigned size);
    // Gives back a piece that Allocate handed out; 0 and pieces already free are ignored.
    void Free(std::uint32_t offset);

    std::uint32_t ToOffset(const void* address) const;
    void* ToAddress(std::uint32_t offset) const;

    // The caller's header area, zero-filled when the block was laid out.
    void* HeaderArea() const { return m_view + kViewHeaderSize; }
    bool IsNew() const;

    static constexpr std::uint32_t kViewHeaderSize = 28;
    static constexpr std::uint32_t kPieceHeaderSize = 8;

private:
    struct ViewHeader;

    SharedHeap() = default;
    ViewHeader* View() const;
    // A piece's head: its data size, and while it is free the next free piece.
    // Pieces start where the header area ends, so they need not be aligned.
    std::uint32_t SizeOf(std::uint32_t piece) const;
    std::uint32_t NextOf(std::uint32_t piece) const;
    void SetSize(std::uint32_t piece, std::uint32_t size);
    void SetNext(std::uint32_t piece, std::uint32_t next);
    bool IsPieceOffset(std::uint32_t offset) const;
    std::uint32_t Split(std::uint32_t offset, std::uint32_t size);
    void MergeFree(std::uint32_t previous, std::uint32_t offset, std::uint32_t next);

    std::unique_ptr<RobustMutex> m_lock;
    std::unique_ptr<SharedObject> m_mapping;
    unsigned char* m_view = nullptr;
    std::uint32_t m_heapStart = 0;
};

} // namespace kvshm
