// DulMemoryBuffer: the growable byte space the cells of the typed columns live
// in. At most two windows of it are in memory; the rest is spilled to a
// temporary file of its own, and at most a few such files are open at once.
#pragma once

#include "KvsqlExport.h"

#include <mfc/CString.h>

#include <memory>

class CArchive;

// One window onto part of a buffer's byte space.
struct MemoryBuffer {
    std::unique_ptr<unsigned char[]> fData;
    long fSize = 0;
    long fStart = -1; // -1: the window holds nothing
    bool fDirty = false;

    bool Contains(long offset, long length) const
    {
        return fStart >= 0 && offset >= fStart && offset - fStart + length <= fSize;
    }
    bool Overlaps(const MemoryBuffer& other) const
    {
        return fStart < other.fStart + other.fSize && other.fStart < fStart + fSize;
    }
    // Copies the bytes of a dirty other window that overlap [start, start + size).
    void CopyDirtyPortion(long start, long size, const MemoryBuffer& other);
    void ReleaseMemory();
    unsigned char* At(long offset) const { return fData.get() + (offset - fStart); }
};

class KVSQL_EXPORT DulMemoryBuffer {
public:
    DulMemoryBuffer();
    DulMemoryBuffer(const DulMemoryBuffer& source);
    DulMemoryBuffer& operator=(const DulMemoryBuffer& source);
    virtual ~DulMemoryBuffer();
    // The cells as a whole: the bytes in line (copy form).
    virtual void Serialize(CArchive& ar);
    // Only the used size and the temporary file's name. Loading takes the
    // bytes from the live buffer of this process that owns that file.
    void SerializeWithoutCopy(CArchive& ar);

    // The window size step; -1 means unset (a first window as large as the
    // first request).
    void SetBufferSize(long blockSize) { fBlockSize = blockSize; }
    long GetBufferSize() const { return fBlockSize; }
    // One past the highest byte ever addressed.
    long GetUsedSize() const { return fUsedSize; }

    // The bytes [offset, offset + length); the used size grows to cover them.
    // The address stays valid only until the buffer is next addressed.
    // A range inside the write window, or inside the read window's clear
    // range, as most are, is served inline.
    void* AddressSpace(long offset, long length)
    {
        if (fWriteWindow.Contains(offset, length))
            return InWriteWindow(offset, length);
        if (offset >= fClearFrom && offset + length <= fClearTo)
            return fReadWindow.At(offset);
        return AddressSpaceElsewhere(offset, length);
    }
    void* AddressSpaceForWrite(long offset, long length)
    {
        if (!fWriteWindow.Contains(offset, length))
            return AddressSpaceForWriteElsewhere(offset, length);
        fWriteWindow.fDirty = true;
        return InWriteWindow(offset, length);
    }
    void* AllocateSpace(long length);
    // length new bytes at the end; offset receives where they start.
    void* AllocateSpace(long length, void*& address, long& offset)
    {
        offset = fUsedSize;
        address = AddressSpaceForWrite(offset, length);
        return address;
    }
    // The bytes for writing when the write window already holds them (no
    // file work can follow), else null.
    unsigned char* WritableInWindow(long offset, long length)
    {
        if (!fWriteWindow.Contains(offset, length))
            return nullptr;
        fWriteWindow.fDirty = true;
        return static_cast<unsigned char*>(InWriteWindow(offset, length));
    }
    // Exchanges two ranges of equal length; scratch holds length bytes.
    void SwapBuffer(long offset1, long offset2, long length, unsigned char* scratch);
    // Frees both windows; the bytes stay in the temporary file.
    void ReleaseMemory();
    // Writes what is pending and closes the file; later opens are read-only.
    void DoneWriting();
    void ClearBuffer();

    // Creates a new, empty temporary file (mode 0600) and gives its name.
    static void GetUniqueFileName(CString& name);

protected:
    // Appends length bytes of source from offset (a negative length: up to
    // its used size).
    void AppendData(const DulMemoryBuffer& source, long offset, long length);
    void* AddressSpaceInternal(long offset, long length, MemoryBuffer& window);
    void WriteBuffer(MemoryBuffer& window);
    // The count of bytes read; fewer than the window near the file's end.
    long ReadBuffer(const MemoryBuffer& window);
    void OpenTemporaryFile();
    // Closes this buffer's file (and leaves the list of open files).
    void CloseTemporaryFile();

private:
    void* InWriteWindow(long offset, long length)
    {
        if (offset + length > fUsedSize)
            fUsedSize = offset + length;
        return fWriteWindow.At(offset);
    }
    void* AddressSpaceElsewhere(long offset, long length);
    // Notes the read window's clear range, or forgets it.
    void NoteClearRange();
    void ForgetClearRange()
    {
        fClearFrom = 0;
        fClearTo = -1;
    }
    void* AddressSpaceForWriteElsewhere(long offset, long length);
    long ChunkSize() const { return fBlockSize > 0 ? fBlockSize : 8192; }
    long WindowSizeFor(long length) const;
    void FillWindow(MemoryBuffer& window);
    void WriteWindowBytes(const MemoryBuffer& window);
    void CreateTemporaryFile();
    int OpenExistingFile();
    void DeleteTemporaryFile();
    void LoadWithoutCopy(CArchive& ar);
    // The buffer of this process that created the named file, if still alive.
    static DulMemoryBuffer* LiveOwnerOf(const CString& name);

    long fUsedSize = 0;
    long fBlockSize = 8192;
    MemoryBuffer fWriteWindow;
    MemoryBuffer fReadWindow;
    // The part of the read window below the used size when the window
    // shares no byte with the write window: reads there need no other check.
    // Empty (from 0 to -1) until a read notes it; any move of a window or
    // fall of the used size forgets it.
    long fClearFrom = 0;
    long fClearTo = -1;
    CString fFileName;
    int fFile = -1;
    unsigned long long fFileId[2] = {0, 0}; // device and inode, to reopen only our own file
    bool fDoneWriting = false;
    bool fOwnsFile = false;
};
