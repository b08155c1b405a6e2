// The windows of DulMemoryBuffer: which window serves a range, and how a
// window gives way to another range.
#include "DulMemoryBuffer.h"

#include <algorithm>
#include <cstring>

namespace {

// A window doubles in place, while the ranges asked for carry on from its
// end, up to this many steps: runs of appends and reads then move through
// the spill file in large pieces, and a small buffer never grows large.
constexpr long kMostWindowSteps = 128;

// The size a window grows to so as to cover [offset, offset + length), or 0
// when the range does not carry on from the window or would need more than
// the most steps.
long GrownSize(const MemoryBuffer& window, long offset, long length, long step)
{
    long needed = offset + length - window.fStart;
    long largest = step * kMostWindowSteps;
    if (step <= 0 || offset < window.fStart || offset > window.fStart + window.fSize || needed > largest)
        return 0;
    long stepped = (needed + step - 1) / step * step;
    return std::min(std::max(2 * window.fSize, stepped), largest);
}

} // namespace

void MemoryBuffer::CopyDirtyPortion(long start, long size, const MemoryBuffer& other)
{
    if (!fData || !other.fData || !other.fDirty)
        return;
    long from = std::max(std::max(start, other.fStart), fStart);
    long to = std::min(std::min(start + size, other.fStart + other.fSize), fStart + fSize);
    if (from < to)
        std::memcpy(At(from), other.At(from), static_cast<size_t>(to - from));
}

void MemoryBuffer::ReleaseMemory()
{
    fData.reset();
    fSize = 0;
    fStart = -1;
    fDirty = false;
}

DulMemoryBuffer::DulMemoryBuffer() = default;

DulMemoryBuffer::~DulMemoryBuffer()
{
    CloseTemporaryFile();
    DeleteTemporaryFile();
}

void* DulMemoryBuffer::AddressSpaceElsewhere(long offset, long length)
{
    if (fReadWindow.Contains(offset, length)) {
        fUsedSize = std::max(fUsedSize, offset + length);
        fReadWindow.CopyDirtyPortion(fReadWindow.fStart, fReadWindow.fSize, fWriteWindow);
        NoteClearRange();
        return fReadWindow.At(offset);
    }
    if (fWriteWindow.fDirty) {
        // A read elsewhere need not write the pending bytes out.
        AddressSpaceInternal(offset, length, fReadWindow);
        fReadWindow.CopyDirtyPortion(fReadWindow.fStart, fReadWindow.fSize, fWriteWindow);
        NoteClearRange();
        return fReadWindow.At(offset);
    }
    return AddressSpaceInternal(offset, length, fWriteWindow);
}

// Bytes the write window does not hold are the same in the read window and
// the file (moving the write window hands its dirty bytes to both).
void DulMemoryBuffer::NoteClearRange()
{
    if (fReadWindow.fStart < 0 || fReadWindow.Overlaps(fWriteWindow)) {
        ForgetClearRange();
        return;
    }
    fClearFrom = fReadWindow.fStart;
    fClearTo = std::min(fReadWindow.fStart + fReadWindow.fSize, fUsedSize);
}

void* DulMemoryBuffer::AddressSpaceForWriteElsewhere(long offset, long length)
{
    void* address = AddressSpaceInternal(offset, length, fWriteWindow);
    fWriteWindow.fDirty = true;
    return address;
}

void* DulMemoryBuffer::AllocateSpace(long length)
{
    return AddressSpaceForWrite(fUsedSize, length);
}

long DulMemoryBuffer::WindowSizeFor(long length) const
{
    if (fBlockSize <= 0)
        return std::max(length, 1L);
    long blocks = (length + fBlockSize - 1) / fBlockSize;
    return std::max(blocks, 1L) * fBlockSize;
}

void* DulMemoryBuffer::AddressSpaceInternal(long offset, long length, MemoryBuffer& window)
{
    ForgetClearRange();
    if (!window.fData) {
        window.fSize = WindowSizeFor(length);
        window.fData.reset(new unsigned char[window.fSize]);
        window.fStart = offset;
        FillWindow(window);
    } else if (!window.Contains(offset, length)) {
        long grownSize = GrownSize(window, offset, length, fBlockSize);
        if (grownSize > 0) {
            // Read whole, then given the old bytes back: a failed read
            // leaves the window as it was.
            MemoryBuffer grown;
            grown.fData.reset(new unsigned char[grownSize]);
            grown.fSize = grownSize;
            grown.fStart = window.fStart;
            FillWindow(grown);
            std::memcpy(grown.fData.get(), window.fData.get(), static_cast<size_t>(window.fSize));
            grown.fDirty = window.fDirty;
            window = std::move(grown);
        } else {
            if (window.fDirty)
                WriteBuffer(window);
            if (length > window.fSize) {
                window.fData.reset(new unsigned char[length]);
                window.fSize = length;
            }
            window.fStart = offset;
            FillWindow(window);
        }
    }
    fUsedSize = std::max(fUsedSize, offset + length);
    return window.At(offset);
}

// Bytes never written read as zero, so a row skipped over reads as null and
// a reused window never shows another range's bytes.
// Only the bytes the file does not supply are zeroed; a failed read leaves
// the whole window zero.
void DulMemoryBuffer::FillWindow(MemoryBuffer& window)
{
    window.fDirty = false;
    long read = 0;
    if (window.fStart < fUsedSize && !fFileName.IsEmpty()) {
        try {
            read = ReadBuffer(window);
        } catch (...) {
            std::memset(window.fData.get(), 0, static_cast<size_t>(window.fSize));
            throw;
        }
    }
    std::memset(window.fData.get() + read, 0, static_cast<size_t>(window.fSize - read));
}

void DulMemoryBuffer::SwapBuffer(long offset1, long offset2, long length, unsigned char* scratch)
{
    long low = std::min(offset1, offset2);
    long span = std::max(offset1, offset2) - low + length;
    if (span <= fWriteWindow.fSize) {
        auto* bytes = static_cast<unsigned char*>(AddressSpaceForWrite(low, span));
        unsigned char* first = bytes + (offset1 - low);
        unsigned char* second = bytes + (offset2 - low);
        std::memcpy(scratch, first, length);
        std::memmove(first, second, length);
        std::memcpy(second, scratch, length);
        return;
    }
    bool secondInWrite = fWriteWindow.Contains(offset2, length) ||
                         (fReadWindow.Contains(offset1, length) && !fWriteWindow.Contains(offset1, length));
    long inWrite = secondInWrite ? offset2 : offset1;
    long inRead = secondInWrite ? offset1 : offset2;
    auto* writeBytes = static_cast<unsigned char*>(AddressSpaceForWrite(inWrite, length));
    auto* readBytes = static_cast<unsigned char*>(AddressSpaceInternal(inRead, length, fReadWindow));
    fReadWindow.CopyDirtyPortion(fReadWindow.fStart, fReadWindow.fSize, fWriteWindow);
    readBytes = fReadWindow.At(inRead);
    std::memcpy(scratch, writeBytes, length);
    std::memcpy(writeBytes, readBytes, length);
    std::memcpy(readBytes, scratch, length);
    // Each window takes the other's fresh range where they overlap; the read
    // window is never left dirty: its bytes go to the file at once.
    fReadWindow.fDirty = true;
    fWriteWindow.CopyDirtyPortion(inRead, length, fReadWindow);
    fReadWindow.CopyDirtyPortion(inWrite, length, fWriteWindow);
    WriteBuffer(fReadWindow);
}

void DulMemoryBuffer::ReleaseMemory()
{
    ForgetClearRange();
    fReadWindow.ReleaseMemory();
    if (fWriteWindow.fDirty)
        WriteBuffer(fWriteWindow);
    CloseTemporaryFile();
    fWriteWindow.ReleaseMemory();
}

void DulMemoryBuffer::DoneWriting()
{
    ForgetClearRange();
    fReadWindow.ReleaseMemory();
    if (fWriteWindow.fDirty)
        WriteBuffer(fWriteWindow);
    CloseTemporaryFile();
    fDoneWriting = true;
}

void DulMemoryBuffer::ClearBuffer()
{
    ForgetClearRange();
    fReadWindow.ReleaseMemory();
    fWriteWindow.ReleaseMemory();
    CloseTemporaryFile();
    DeleteTemporaryFile();
    fUsedSize = 0;
    fDoneWriting = false;
}
