/*
 * Collects small writes in memory and passes them to CFile in one piece. While bytes are buffered,
 * the real file pointer stays at the place of the buffer's first byte; fPosition is the logical
 * cursor within the buffer and fLength the end of the bytes it holds. FlushBuffer brings the two
 * views together, so operations that depend on the file's real position or length call it first.
 * The CFile calls are qualified to bypass the overrides here, which would flush or buffer again.
 */
#include "DulBufferedFile.h"

#include <mfc/CException.h>

#include <algorithm>
#include <cstring>
#include <new>

IMPLEMENT_DYNAMIC(DulBufferedFile, CFile)

DulBufferedFile::DulBufferedFile(unsigned bufferSize)
{
    AllocateBuffer(bufferSize);
}

DulBufferedFile::DulBufferedFile(int fileHandle, unsigned bufferSize) : CFile(fileHandle)
{
    AllocateBuffer(bufferSize);
}

DulBufferedFile::DulBufferedFile(const char* fileName, unsigned openFlags, unsigned bufferSize)
    : CFile(fileName, openFlags)
{
    AllocateBuffer(bufferSize);
}

DulBufferedFile::~DulBufferedFile()
{
    // No exception may leave a destructor. MFC exceptions are thrown as pointers, so the caught
    // one has to be deleted.
    try {
        if (m_hFile != hFileNull) {
            FlushBuffer();
            if (m_bCloseOnDelete)
                CFile::Close();
        }
    } catch (CException* failure) {
        failure->Delete();
    } catch (...) {
    }
    delete[] fBuffer;
}

// The asked size, else 16384 or 8192 bytes; without any, writes go straight
// to the file.
void DulBufferedFile::AllocateBuffer(unsigned size)
{
    // A size of 0 is skipped like a failed allocation, so asking for 0 gives 16384 bytes, not an
    // unbuffered file.
    for (unsigned tried : {size, 16384u, 8192u}) {
        fBuffer = tried ? new (std::nothrow) unsigned char[tried] : nullptr;
        if (fBuffer) {
            fSize = tried;
            break;
        }
    }
    fPosition = 0;
    fLength = 0;
}

void DulBufferedFile::FlushBuffer() const
{
    unsigned length = fLength;
    unsigned behind = fLength - fPosition;
    // The counters are cleared before the write, so a write that throws is not repeated by the
    // next flush.
    fPosition = 0;
    fLength = 0;
    if (length == 0)
        return;
    auto* file = const_cast<DulBufferedFile*>(this);
    file->CFile::Write(fBuffer, length);
    // After 100 buffered bytes and a step back of 20, all 100 are written and the file then moves
    // back to byte 80.
    if (behind > 0)
        file->CFile::Seek(-static_cast<LONG>(behind), CFile::current);
}

void DulBufferedFile::Write(const void* lpBuf, UINT nCount)
{
    // With no buffer fSize is 0, so every write takes this path. The flush keeps earlier bytes
    // ahead of these.
    if (nCount >= fSize) {
        FlushBuffer();
        CFile::Write(lpBuf, nCount);
        return;
    }
    if (nCount > fSize - fPosition)
        FlushBuffer();
    memcpy(fBuffer + fPosition, lpBuf, nCount);
    fPosition += nCount;
    // Overwriting after a step back must not shorten the buffered data, hence the maximum.
    fLength = std::max(fLength, fPosition);
}

// A short step back within the buffered bytes only moves the cursor.
LONG DulBufferedFile::Seek(LONG lOff, UINT nFrom)
{
    if (nFrom == CFile::current && lOff <= 0 && static_cast<unsigned long>(-static_cast<long>(lOff)) <= fPosition &&
        fLength > 0) {
        fPosition -= static_cast<unsigned>(-static_cast<long>(lOff));
        return static_cast<LONG>(CFile::GetPosition() + fPosition);
    }
    FlushBuffer();
    return CFile::Seek(lOff, nFrom);
}

DWORD DulBufferedFile::GetPosition() const
{
    FlushBuffer();
    return CFile::GetPosition();
}

void DulBufferedFile::SetFilePath(LPCTSTR lpszNewName)
{
    CFile::SetFilePath(lpszNewName);
}

CFile* DulBufferedFile::Duplicate() const
{
    FlushBuffer();
    return CFile::Duplicate();
}

void DulBufferedFile::SetLength(DWORD dwNewLen)
{
    FlushBuffer();
    CFile::SetLength(dwNewLen);
}

DWORD DulBufferedFile::GetLength() const
{
    FlushBuffer();
    return CFile::GetLength();
}

UINT DulBufferedFile::Read(void* lpBuf, UINT nCount)
{
    FlushBuffer();
    return CFile::Read(lpBuf, nCount);
}

void DulBufferedFile::LockRange(DWORD dwPos, DWORD dwCount)
{
    FlushBuffer();
    CFile::LockRange(dwPos, dwCount);
}

void DulBufferedFile::UnlockRange(DWORD dwPos, DWORD dwCount)
{
    FlushBuffer();
    CFile::UnlockRange(dwPos, dwCount);
}

void DulBufferedFile::Flush()
{
    FlushBuffer();
    CFile::Flush();
}

void DulBufferedFile::Close()
{
    try {
        FlushBuffer();
    } catch (...) {
        // Abort closes without throwing, so the flush's own exception is the one that goes on.
        CFile::Abort();
        throw;
    }
    CFile::Close();
}
