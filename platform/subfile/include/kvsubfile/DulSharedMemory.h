#pragma once
// A named mapping shared by every process of the user, carrying a fixed
// header area for the caller and a heap addressed by offsets from the start
// of the view, so that an offset names the same piece in every process.
#include <cstdint>
#include <memory>

namespace kvshm {
class SharedHeap;
}

class DulSharedMemory
{
public:
    // Throws std::bad_alloc when the mapping cannot be made.
    DulSharedMemory(const char* name, unsigned headerSize, unsigned totalSize);
    ~DulSharedMemory();
    DulSharedMemory(const DulSharedMemory&) = delete;
    DulSharedMemory& operator=(const DulSharedMemory&) = delete;

    // Offset of a new piece of at least size bytes; 0 when the heap is full.
    std::uint32_t Allocate(unsigned size);
    // Gives back a piece that Allocate handed out; 0 is ignored.
    void Free(std::uint32_t offset);

    std::uint32_t ToOffset(const void* address) const;
    void* ToAddress(std::uint32_t offset) const;
    template <class T> T* At(std::uint32_t offset) const { return static_cast<T*>(ToAddress(offset)); }

    // The caller's fixed header area, zeroed when the mapping was created.
    void* GetHeaderArea() const;

private:
    std::unique_ptr<kvshm::SharedHeap> m_heap;
};
