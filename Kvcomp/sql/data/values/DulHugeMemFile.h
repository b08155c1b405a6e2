// DulHugeMemFile: a file in memory that grows past 64 KB, with stream
// operators for plain values and an archive form. Small contents live in a
// heap block; from 64 KB on, or in a shared file, in a block of their own
// that Detach can hand to the caller (who frees it with free()).
#pragma once

#include "KvsqlExport.h"

#include <mfc/CMemFile.h>

class KVSQL_EXPORT DulHugeMemFile : public CMemFile {
    DECLARE_SERIAL(DulHugeMemFile)
public:
    explicit DulHugeMemFile(unsigned int growSize = 1024, int shared = 0);
    // Works on the caller's buffer of size bytes; it cannot grow.
    DulHugeMemFile(unsigned char* buffer, unsigned long size);
    DulHugeMemFile(const DulHugeMemFile& other);
    DulHugeMemFile& operator=(const DulHugeMemFile&) = delete;
    ~DulHugeMemFile() override;

    void Serialize(CArchive& ar) override;
    DWORD GetPosition() const override { return fPosition; }
    CFile* Duplicate() const override;
    LONG Seek(LONG offset, UINT from) override;
    void SetLength(DWORD length) override;
    DWORD GetLength() const override { return fLength; }
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    void LockRange(DWORD, DWORD) override;
    void UnlockRange(DWORD, DWORD) override;
    void Abort() override { Close(); }
    void Flush() override {}
    void Close() override;

    // The byte at the position; null when the position is past the buffer.
    void* GetCurrentPositionAddress();
    // Hands over a block of its own (null for contents on the heap); the
    // file is left empty.
    void* Detach();
    unsigned long ReadHuge(void* buffer, unsigned long count);
    void WriteHuge(const void* buffer, unsigned long count);
    void SetPhysicalFileSize(unsigned long size) { GrowFile(size); }
    int IsShared() const { return fAllocationFlags != kMoveable; }

protected:
    BYTE* Alloc(DWORD size) override;
    void Free(BYTE* buffer) override;
    void GrowFile(DWORD newLength) override;
    using CMemFile::Realloc;
    unsigned char* Realloc(void* handle, unsigned long newSize);

private:
    static constexpr unsigned long kMoveable = 2;
    static constexpr unsigned long kMoveableShared = 0x2002;
    bool IsSmall(unsigned long size) const { return size < 65536 && !IsShared(); }
    void LoadContents(CArchive& ar);

    unsigned long fGrowSize;
    unsigned long fPosition = 0;
    unsigned long fBufferSize = 0;
    unsigned long fLength = 0;
    unsigned char* fBuffer = nullptr;
    void* fHandle = nullptr; // the block of its own, while it holds one
    int fOwnsBuffer = 1;
    unsigned long fAllocationFlags;
};

// Plain values as their bytes; an int as its low two bytes; a text with a
// terminating zero byte.
KVSQL_EXPORT DulHugeMemFile& operator<<(DulHugeMemFile& file, char value);
KVSQL_EXPORT DulHugeMemFile& operator<<(DulHugeMemFile& file, unsigned char value);
KVSQL_EXPORT DulHugeMemFile& operator<<(DulHugeMemFile& file, short value);
KVSQL_EXPORT DulHugeMemFile& operator<<(DulHugeMemFile& file, unsigned short value);
KVSQL_EXPORT DulHugeMemFile& operator<<(DulHugeMemFile& file, int value);
KVSQL_EXPORT DulHugeMemFile& operator<<(DulHugeMemFile& file, long value);
KVSQL_EXPORT DulHugeMemFile& operator<<(DulHugeMemFile& file, unsigned long value);
KVSQL_EXPORT DulHugeMemFile& operator<<(DulHugeMemFile& file, float value);
KVSQL_EXPORT DulHugeMemFile& operator<<(DulHugeMemFile& file, double value);
KVSQL_EXPORT DulHugeMemFile& operator<<(DulHugeMemFile& file, const CString& text);
KVSQL_EXPORT DulHugeMemFile& operator<<(DulHugeMemFile& file, char* text);
KVSQL_EXPORT DulHugeMemFile& operator>>(DulHugeMemFile& file, char& value);
KVSQL_EXPORT DulHugeMemFile& operator>>(DulHugeMemFile& file, unsigned char& value);
KVSQL_EXPORT DulHugeMemFile& operator>>(DulHugeMemFile& file, short& value);
KVSQL_EXPORT DulHugeMemFile& operator>>(DulHugeMemFile& file, unsigned short& value);
KVSQL_EXPORT DulHugeMemFile& operator>>(DulHugeMemFile& file, int& value);
KVSQL_EXPORT DulHugeMemFile& operator>>(DulHugeMemFile& file, long& value);
KVSQL_EXPORT DulHugeMemFile& operator>>(DulHugeMemFile& file, unsigned long& value);
KVSQL_EXPORT DulHugeMemFile& operator>>(DulHugeMemFile& file, float& value);
KVSQL_EXPORT DulHugeMemFile& operator>>(DulHugeMemFile& file, double& value);
KVSQL_EXPORT DulHugeMemFile& operator>>(DulHugeMemFile& file, CString& text);
// Not supported: throws CNotSupportedException.
KVSQL_EXPORT DulHugeMemFile& operator>>(DulHugeMemFile& file, char*& text);
