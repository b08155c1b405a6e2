/*
 * Keeps a file's content in one memory block, which Write and SetLength enlarge through GrowFile.
 * m_nFileSize is the length of the content, m_nBufferSize the room in the block, and m_nPosition
 * the place of the next read or write. The content stays within the room, while the position may
 * lie past both. m_bAutoDelete tells whether the object frees the block itself; Attach turns it
 * off and Detach hands the block to the caller.
 */
#include <mfc/CMemFile.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT nGrowBytes)
    : m_nGrowBytes(nGrowBytes), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0), m_lpBuffer(nullptr), m_bAutoDelete(TRUE)
{
}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
    : m_nGrowBytes(0), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0), m_lpBuffer(nullptr), m_bAutoDelete(TRUE)
{
    // The members must be set first: Attach looks at m_lpBuffer to decide whether there is an old
    // block to free.
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile()
{
    if (m_lpBuffer != nullptr && m_bAutoDelete)
        Free(m_lpBuffer); // only the base's Free is reachable here
    m_lpBuffer = nullptr;
}

// The caller keeps ownership of lpBuffer. With nGrowBytes above zero the block may later go to
// Realloc, so it must then come from a matching allocator.
void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    if (m_lpBuffer != nullptr && m_bAutoDelete)
        Free(m_lpBuffer);
    m_nGrowBytes = nGrowBytes;
    m_nPosition = 0;
    m_nBufferSize = nBufferSize;
    // A buffer that cannot grow is taken as ready content to read; one that can grow starts as an
    // empty file with room.
    m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
    m_lpBuffer = lpBuffer;
    m_bAutoDelete = FALSE;
}

// The caller must free the returned block from now on. The grow step is kept, so the object can be
// written to again.
BYTE* CMemFile::Detach()
{
    BYTE* lpBuffer = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nFileSize = 0;
    m_nBufferSize = 0;
    m_nPosition = 0;
    m_bAutoDelete = TRUE; // a new buffer would be the file's own again
    return lpBuffer;
}

BYTE* CMemFile::Alloc(DWORD nBytes)
{
    return static_cast<BYTE*>(std::malloc(nBytes));
}

BYTE* CMemFile::Realloc(BYTE* lpMem, DWORD nBytes)
{
    return static_cast<BYTE*>(std::realloc(lpMem, nBytes));
}

BYTE* CMemFile::Memcpy(BYTE* lpMemTarget, const BYTE* lpMemSource, UINT nBytes)
{
    return static_cast<BYTE*>(std::memcpy(lpMemTarget, lpMemSource, nBytes));
}

void CMemFile::Free(BYTE* lpMem)
{
    std::free(lpMem);
}

void CMemFile::GrowFile(DWORD dwNewLen)
{
    if (dwNewLen <= m_nBufferSize)
        return;
    // A grow step of zero marks a buffer of fixed size.
    if (m_nGrowBytes == 0)
        AfxThrowMemoryException();
    // Summed in 64 bits so that the steps cannot wrap: from 1024 bytes with a step of 1024, a
    // length of 2500 gives 3072.
    unsigned long long newSize = m_nBufferSize;
    while (newSize < dwNewLen)
        newSize += m_nGrowBytes;
    if (newSize > 0xFFFFFFFFull)
        AfxThrowMemoryException();
    BYTE* lpNew = m_lpBuffer == nullptr ? Alloc(static_cast<DWORD>(newSize)) : Realloc(m_lpBuffer, static_cast<DWORD>(newSize));
    // A failing realloc leaves the old block valid, and m_lpBuffer still points to it, so the
    // content survives the throw.
    if (lpNew == nullptr)
        AfxThrowMemoryException();
    m_lpBuffer = lpNew;
    m_nBufferSize = static_cast<DWORD>(newSize);
}

DWORD CMemFile::GetPosition() const
{
    return m_nPosition;
}

DWORD CMemFile::GetLength() const
{
    return m_nFileSize;
}

BOOL CMemFile::GetStatus(CFileStatus& rStatus) const
{
    rStatus = CFileStatus();
    rStatus.m_size = static_cast<LONG>(m_nFileSize);
    return TRUE;
}

LONG CMemFile::Seek(LONG lOff, UINT nFrom)
{
    long long newPos;
    if (nFrom == begin)
        newPos = lOff;
    else if (nFrom == current)
        newPos = static_cast<long long>(m_nPosition) + lOff;
    else if (nFrom == end)
        newPos = static_cast<long long>(m_nFileSize) + lOff;
    else
        AfxThrowFileException(CFileException::badSeek);
    // The upper limit keeps the result within LONG. A position past the end is allowed: Read
    // returns 0 there and Write fills the gap.
    if (newPos < 0 || newPos > 0x7FFFFFFFll)
        AfxThrowFileException(CFileException::badSeek);
    m_nPosition = static_cast<DWORD>(newPos);
    return static_cast<LONG>(newPos);
}

void CMemFile::SetLength(DWORD dwNewLen)
{
    if (dwNewLen > m_nBufferSize)
        GrowFile(dwNewLen);
    // Bytes between the old and the new end may be stale, so they are cleared before they become
    // content.
    if (dwNewLen > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, dwNewLen - m_nFileSize);
    // Shrinking pulls the position back to the new end; growing leaves it where it is.
    if (dwNewLen < m_nPosition)
        m_nPosition = dwNewLen;
    m_nFileSize = dwNewLen;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0 || m_nPosition >= m_nFileSize)
        return 0;
    // Cut at the end of the content: with size 10 and position 8, a request for 5 bytes reads 2.
    UINT nRead = std::min<DWORD>(nCount, m_nFileSize - m_nPosition);
    Memcpy(static_cast<BYTE*>(lpBuf), m_lpBuffer + m_nPosition, nRead);
    m_nPosition += nRead;
    return nRead;
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    // Added in 64 bits, since the sum of two 32-bit values could wrap and pass the check.
    unsigned long long end = static_cast<unsigned long long>(m_nPosition) + nCount;
    if (end > 0xFFFFFFFFull)
        AfxThrowFileException(CFileException::diskFull);
    if (end > m_nBufferSize)
        GrowFile(static_cast<DWORD>(end));
    // A write past the end leaves a gap of zero bytes, not stale memory.
    if (m_nPosition > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    Memcpy(m_lpBuffer + m_nPosition, static_cast<const BYTE*>(lpBuf), nCount);
    m_nPosition = static_cast<DWORD>(end);
    if (m_nPosition > m_nFileSize)
        m_nFileSize = m_nPosition;
}

void CMemFile::Abort()
{
    Close();
}

void CMemFile::Flush()
{
}

void CMemFile::Close()
{
    // With no room and no grow step left, a later write of any bytes throws until Attach supplies
    // a buffer. An attached block is not freed here.
    m_nGrowBytes = 0;
    m_nPosition = 0;
    m_nBufferSize = 0;
    m_nFileSize = 0;
    if (m_lpBuffer != nullptr && m_bAutoDelete)
        Free(m_lpBuffer);
    m_lpBuffer = nullptr;
}

CFile* CMemFile::Duplicate() const
{
    AfxThrowNotSupportedException();
}

void CMemFile::LockRange(DWORD, DWORD)
{
    AfxThrowNotSupportedException();
}

void CMemFile::UnlockRange(DWORD, DWORD)
{
    AfxThrowNotSupportedException();
}
