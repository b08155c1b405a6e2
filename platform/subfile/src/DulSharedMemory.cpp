/*
 * A thin front to the named kvshm heap, which hands out memory as offsets that mean the same in
 * every process.
 */
#include "DulSharedMemory.h"

#include <kvshm/SharedHeap.h>

#include <new>

DulSharedMemory::DulSharedMemory(const char* name, unsigned headerSize, unsigned totalSize)
    : m_heap(kvshm::SharedHeap::Open(name ? name : "", headerSize, totalSize))
{
    // A heap that cannot be opened ends construction here, so the other methods use m_heap
    // unchecked.
    if (!m_heap)
        throw std::bad_alloc();
}

DulSharedMemory::~DulSharedMemory() = default;

std::uint32_t DulSharedMemory::Allocate(unsigned size)
{
    return m_heap->Allocate(size);
}

void DulSharedMemory::Free(std::uint32_t offset)
{
    m_heap->Free(offset);
}

std::uint32_t DulSharedMemory::ToOffset(const void* address) const
{
    return m_heap->ToOffset(address);
}

void* DulSharedMemory::ToAddress(std::uint32_t offset) const
{
    return m_heap->ToAddress(offset);
}

void* DulSharedMemory::GetHeaderArea() const
{
    return m_heap->HeaderArea();
}
