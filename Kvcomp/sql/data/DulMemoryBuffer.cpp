/*
 * A single vector holds the bytes, and both ways of getting space end in AddressSpace, which grows
 * it when needed.
 */
#include "DulMemoryBuffer.h"

#include <cstddef>

DulMemoryBuffer::~DulMemoryBuffer() = default;

void* DulMemoryBuffer::AddressSpace(long offset, long length)
{
    size_t end = static_cast<size_t>(offset) + static_cast<size_t>(length);
    if (end > fBytes.size())
        fBytes.resize(end);
    return fBytes.data() + offset;
}

void* DulMemoryBuffer::AddressSpaceForWrite(long offset, long length)
{
    return AddressSpace(offset, length);
}

void* DulMemoryBuffer::AllocateSpace(long length, void*& address, long& offset)
{
    // The old size must be read first, as AddressSpace then grows the buffer.
    offset = GetUsedSize();
    address = AddressSpace(offset, length);
    return address;
}

void DulMemoryBuffer::ClearBuffer()
{
    fBytes.clear();
    fBytes.shrink_to_fit();
}
