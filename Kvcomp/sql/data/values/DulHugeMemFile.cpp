/*
 * Keeps a file's contents in one memory block, tracked by three numbers: the bytes allocated, the
 * bytes in use and the current position. Writes pass through GrowFile, which enlarges the block in
 * whole grow steps before the bytes are copied. A second pointer, fHandle, equals the buffer while
 * the block is large or shared and is null otherwise, and Detach uses it to decide whether the
 * block can be handed out. Close frees an owned buffer and also clears the grow step, so a closed
 * file cannot grow again until a new step is set.
 */
#include "DulHugeMemFile.h"

#include <mfc/CFileException.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

IMPLEMENT_SERIAL(DulHugeMemFile, CMemFile, 1)

namespace {

// The archive form keeps sizes in 32 bits: no file grows past them.
constexpr unsigned long kLargestSize = 0xFFFFFFFFul;

} // namespace

DulHugeMemFile::DulHugeMemFile(unsigned int growSize, int shared)
    : CMemFile(0), fGrowSize(growSize), fAllocationFlags(shared ? kMoveableShared : kMoveable)
{
    m_hFile = hFileNull;
}

DulHugeMemFile::DulHugeMemFile(unsigned char* buffer, unsigned long size)
    : CMemFile(0), fGrowSize(0), fBufferSize(size), fBuffer(buffer), fOwnsBuffer(0),
      fAllocationFlags(kMoveable)
{
    m_hFile = hFileNull;
}

// The copy owns a block of its own and keeps the length, but its position starts at 0.
DulHugeMemFile::DulHugeMemFile(const DulHugeMemFile& other)
    : CMemFile(0), fGrowSize(other.fGrowSize), fAllocationFlags(other.fAllocationFlags)
{
    m_hFile = hFileNull;
    GrowFile(other.fBufferSize);
    if (other.fBufferSize > 0)
        std::memcpy(fBuffer, other.fBuffer, other.fBufferSize);
    fLength = other.fLength;
}

DulHugeMemFile::~DulHugeMemFile()
{
    Close();
}

BYTE* DulHugeMemFile::Alloc(DWORD size)
{
    // At least one byte is requested because malloc(0) may return null, which GrowFile would take
    // for a lack of memory.
    auto* block = static_cast<BYTE*>(std::malloc(std::max<DWORD>(size, 1)));
    // An unshared block of 65535 bytes leaves the handle null; one of 65536 bytes sets it.
    fHandle = IsSmall(size) ? nullptr : block;
    return block;
}

void DulHugeMemFile::Free(BYTE*)
{
    // The member is freed, not the argument, so this must run before fBuffer is changed.
    std::free(fBuffer);
    fBuffer = nullptr;
    fHandle = nullptr;
}

// Moves the contents into a block of the new size: a heap block while small
// and not shared, else a block of its own.
unsigned char* DulHugeMemFile::Realloc(void*, unsigned long newSize)
{
    auto* block = static_cast<unsigned char*>(std::malloc(std::max(newSize, 1ul)));
    if (!block)
        return nullptr;
    // On failure above, the old block is still in place. From here on it is freed while fBuffer
    // still points to it, so the caller must store the returned block and its size at once.
    std::memcpy(block, fBuffer, std::min(fBufferSize, newSize));
    std::free(fBuffer);
    fHandle = IsSmall(newSize) ? nullptr : block;
    return block;
}

void DulHugeMemFile::GrowFile(DWORD newLength)
{
    if (newLength <= fBufferSize)
        return;
    // A file on a caller's buffer, or one without a grow step, cannot grow.
    if (!fOwnsBuffer || fGrowSize == 0)
        AfxThrowFileException(CFileException::diskFull);
    // Rounds the missing bytes up to whole steps: with 1024 bytes held, a step of 1024 and 1500
    // needed, (476 + 1023) / 1024 is 1 and the new size is 2048.
    unsigned long steps = (newLength - fBufferSize + fGrowSize - 1) / fGrowSize;
    unsigned long long size = fBufferSize + static_cast<unsigned long long>(steps) * fGrowSize;
    if (size > kLargestSize)
        AfxThrowMemoryException();
    unsigned char* block = fBuffer ? Realloc(fHandle, size) : Alloc(static_cast<DWORD>(size));
    if (!block)
        AfxThrowMemoryException();
    fBuffer = block;
    fBufferSize = size;
}

CFile* DulHugeMemFile::Duplicate() const
{
    AfxThrowNotSupportedException();
}

void DulHugeMemFile::LockRange(DWORD, DWORD)
{
    AfxThrowNotSupportedException();
}

void DulHugeMemFile::UnlockRange(DWORD, DWORD)
{
    AfxThrowNotSupportedException();
}

LONG DulHugeMemFile::Seek(LONG offset, UINT from)
{
    if (from == begin)
        fPosition = static_cast<unsigned long>(offset);
    else if (from == current)
        fPosition += offset;
    else
        fPosition = fLength - offset; // counted back from the end
    // Wraps the position to 32 bits. It is not checked against the length here; ReadHuge returns 0
    // for a position at or past the end.
    fPosition &= kLargestSize;
    return static_cast<LONG>(fPosition);
}

void DulHugeMemFile::SetLength(DWORD length)
{
    if (length > fBufferSize)
        GrowFile(length);
    // Shortening pulls the position back to the new end but keeps the allocated block.
    fPosition = std::min<unsigned long>(fPosition, length);
    fLength = length;
}

unsigned long DulHugeMemFile::ReadHuge(void* buffer, unsigned long count)
{
    if (fPosition >= fLength)
        return 0;
    count = std::min(count, fLength - fPosition);
    std::memcpy(buffer, fBuffer + fPosition, count);
    fPosition += count;
    return count;
}

UINT DulHugeMemFile::Read(void* buffer, UINT count)
{
    return static_cast<UINT>(ReadHuge(buffer, count));
}

void DulHugeMemFile::WriteHuge(const void* buffer, unsigned long count)
{
    if (count == 0)
        return;
    if (fPosition + count > kLargestSize)
        AfxThrowFileException(CFileException::diskFull);
    // Growth comes first because it may move the buffer; if it throws, position and length are
    // unchanged.
    GrowFile(static_cast<DWORD>(fPosition + count));
    std::memcpy(fBuffer + fPosition, buffer, count);
    fPosition += count;
    fLength = std::max(fLength, fPosition);
}

void DulHugeMemFile::Write(const void* buffer, UINT count)
{
    WriteHuge(buffer, count);
}

void* DulHugeMemFile::GetCurrentPositionAddress()
{
    return fBuffer && fPosition <= fBufferSize ? fBuffer + fPosition : nullptr;
}

void* DulHugeMemFile::Detach()
{
    void* handle = fHandle;
    if (!handle && fOwnsBuffer)
        std::free(fBuffer); // contents on the heap are not handed out
    fBuffer = nullptr;
    fHandle = nullptr;
    // Unlike Close, this keeps the grow step, so a file that owns its buffer can be written again
    // afterwards.
    fBufferSize = fLength = fPosition = 0;
    return handle;
}

void DulHugeMemFile::Close()
{
    if (fOwnsBuffer && fBuffer)
        Free(fBuffer);
    fBuffer = nullptr;
    fHandle = nullptr;
    fGrowSize = fPosition = fBufferSize = fLength = 0;
}
