// DulMemoryBuffer: the growable byte space the cells of the typed columns live
// in. This form keeps every byte in memory; bytes never addressed read as 0.
#pragma once

#include "KvsqlExport.h"

#include <vector>

class KVSQL_EXPORT DulMemoryBuffer {
public:
    DulMemoryBuffer() = default;
    DulMemoryBuffer(const DulMemoryBuffer& source) = default;
    DulMemoryBuffer& operator=(const DulMemoryBuffer& source) = default;
    virtual ~DulMemoryBuffer();

    // The growth step; -1 means none set.
    void SetBufferSize(long blockSize) { fBlockSize = blockSize; }
    long GetBufferSize() const { return fBlockSize; }
    // One past the highest byte ever addressed.
    long GetUsedSize() const { return static_cast<long>(fBytes.size()); }

    // The bytes [offset, offset + length); the used size grows to cover them.
    // The address stays valid until the buffer next grows.
    void* AddressSpace(long offset, long length);
    void* AddressSpaceForWrite(long offset, long length);
    // length new bytes at the end; offset receives where they start.
    void* AllocateSpace(long length, void*& address, long& offset);
    void ClearBuffer();

private:
    std::vector<unsigned char> fBytes;
    long fBlockSize = 8192;
};
