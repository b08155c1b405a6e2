// DulBufferedFile: a file with a write buffer in memory, for writers that
// emit many small pieces. Reading is not buffered; every operation but a
// write or a short backward seek writes the buffer out first.
#pragma once

#include "KvsqlExport.h"

#include <mfc/CFile.h>

class KVSQL_EXPORT DulBufferedFile : public CFile {
    DECLARE_DYNAMIC(DulBufferedFile)
public:
    explicit DulBufferedFile(unsigned bufferSize = 32768);
    DulBufferedFile(int fileHandle, unsigned bufferSize = 32768);
    DulBufferedFile(const char* fileName, unsigned openFlags, unsigned bufferSize = 32768);
    // Writes the buffer out and closes a file that closes on delete; a
    // failure here is dropped (Close reports it).
    ~DulBufferedFile() override;
    DulBufferedFile(const DulBufferedFile&) = delete;
    DulBufferedFile& operator=(const DulBufferedFile&) = delete;

    DWORD GetPosition() const override;
    void SetFilePath(LPCTSTR lpszNewName) override;
    CFile* Duplicate() const override;
    LONG Seek(LONG lOff, UINT nFrom) override;
    void SetLength(DWORD dwNewLen) override;
    DWORD GetLength() const override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    void LockRange(DWORD dwPos, DWORD dwCount) override;
    void UnlockRange(DWORD dwPos, DWORD dwCount) override;
    void Flush() override;
    // Writes the buffer out and closes; a failure is thrown after the
    // descriptor is closed.
    void Close() override;

    unsigned BufferSize() const { return fSize; }

protected:
    void AllocateBuffer(unsigned size);
    // Writes the buffered bytes and leaves the file at the logical position.
    void FlushBuffer() const;

private:
    unsigned char* fBuffer = nullptr;
    unsigned fSize = 0;
    // The buffer is written out from const operations (GetLength) too.
    mutable unsigned fPosition = 0;
    mutable unsigned fLength = 0;
};
