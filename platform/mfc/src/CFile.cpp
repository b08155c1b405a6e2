/*
 * Wraps a POSIX file descriptor as a file object with opening, unbuffered reading and writing,
 * positioning, range locks and status queries. Open turns the mode and share flags into open and
 * flock calls; the other calls then work on m_hFile directly. Most failing system calls end as a
 * thrown CFileException that carries errno and m_strFileName, while Open and GetStatus report
 * failure by their return value. m_bCloseOnDelete decides whether the destructor closes the
 * descriptor, and a successful Open sets it.
 */
#include <mfc/CFile.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fcntl.h>

IMPLEMENT_DYNAMIC(CFile, CObject)

namespace {

CString AbsolutePath(LPCTSTR lpszFileName)
{
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(lpszFileName, ec);
    // If the path cannot be made absolute, the name is kept as it was given.
    if (ec)
        return CString(lpszFileName);
    std::string text = path.lexically_normal().string();
    return CString(text.c_str(), static_cast<int>(text.size()));
}

int ShareLock(UINT nOpenFlags)
{
    switch (nOpenFlags & 0x70) {
    case CFile::shareExclusive:
    // flock knows only shared and exclusive locks, so denying readers alone also takes the
    // exclusive one.
    case CFile::shareDenyRead:
        return LOCK_EX;
    case CFile::shareDenyWrite:
        return LOCK_SH;
    default:
        // Zero means that no lock is asked for, and Open then skips flock.
        return 0;
    }
}

void FillStatus(const struct stat& st, LPCTSTR lpszFullName, CFileStatus& rStatus)
{
    rStatus.m_ctime = CTime(st.st_ctime);
    rStatus.m_mtime = CTime(st.st_mtime);
    rStatus.m_atime = CTime(st.st_atime);
    rStatus.m_size = static_cast<LONG>(st.st_size);
    rStatus.m_attribute = CFile::normal;
    // Read-only means that no write bit is set for owner, group or others; it does not test what
    // this process may do.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        rStatus.m_attribute |= CFile::readOnly;
    if (S_ISDIR(st.st_mode))
        rStatus.m_attribute |= CFile::directory;
    const char* slash = std::strrchr(lpszFullName, '/');
    const char* name = slash ? slash + 1 : lpszFullName;
    if (name[0] == '.')
        rStatus.m_attribute |= CFile::hidden;
    rStatus.m_padding = 0;
    // A path longer than m_szFullName is cut and still terminated.
    std::snprintf(rStatus.m_szFullName, sizeof(rStatus.m_szFullName), "%s", lpszFullName);
}

} // namespace

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE)
{
}

// Takes a descriptor without owning it: the destructor leaves it open, though an explicit Close
// closes it.
CFile::CFile(int hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE)
{
}

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_hFile(hFileNull), m_bCloseOnDelete(FALSE)
{
    // Open only fills this local object; the throw then makes a heap exception from its fields, as
    // catchers expect a pointer.
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile()
{
    if (m_hFile != hFileNull && m_bCloseOnDelete) {
        // A destructor must not throw: a failing close is dropped here.
        ::close(m_hFile);
        m_hFile = hFileNull;
    }
}

void CFile::ThrowLastError() const
{
    CFileException::ThrowErrno(errno, m_strFileName);
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    m_bCloseOnDelete = FALSE;
    m_hFile = hFileNull;
    m_strFileName.Empty();
    if (lpszFileName == nullptr || *lpszFileName == '\0') {
        if (pError != nullptr) {
            pError->m_cause = CFileException::badPath;
            pError->m_lOsError = ENOENT;
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    m_strFileName = AbsolutePath(lpszFileName);

    // Keeps the descriptor from passing to programs started through exec.
    int flags = O_CLOEXEC;
    switch (nOpenFlags & 3) {
    case modeWrite:
        flags |= O_WRONLY;
        break;
    case modeReadWrite:
        flags |= O_RDWR;
        break;
    default:
        flags |= O_RDONLY;
        break;
    }
    if (nOpenFlags & modeCreate)
        flags |= (nOpenFlags & modeNoTruncate) ? O_CREAT : (O_CREAT | O_TRUNC);

    // Share modes are kept as advisory locks among the files that ask for them.
    int fd = ::open(lpszFileName, (flags & ~O_TRUNC), 0666);
    // Saved at once, since later calls may overwrite errno.
    int err = errno;
    if (fd >= 0) {
        // O_TRUNC was held back from open: the file is emptied only once the lock is held, so a
        // refused open leaves its content untouched.
        int share = ShareLock(nOpenFlags);
        if (share != 0 && ::flock(fd, share | LOCK_NB) != 0) {
            // EWOULDBLOCK would map to lockViolation; EBUSY makes ErrnoToException report a
            // sharing violation instead.
            err = errno == EWOULDBLOCK ? EBUSY : errno;
            ::close(fd);
            fd = -1;
        } else if ((flags & O_TRUNC) && ::ftruncate(fd, 0) != 0) {
            err = errno;
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        if (pError != nullptr) {
            pError->m_lOsError = err;
            pError->m_cause = CFileException::ErrnoToException(err);
            pError->m_strFileName = lpszFileName;
        }
        m_strFileName.Empty();
        return FALSE;
    }
    m_hFile = fd;
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

// The caller owns the returned object. Both descriptors refer to one open file, so they share the
// position and the locks.
CFile* CFile::Duplicate() const
{
    int fd = ::dup(m_hFile);
    if (fd < 0)
        ThrowLastError();
    CFile* pFile = new CFile(fd);
    pFile->m_bCloseOnDelete = m_bCloseOnDelete;
    pFile->m_strFileName = m_strFileName;
    return pFile;
}

// Repeats short reads until nCount bytes have arrived, so a result below nCount means that the end
// of the file was reached. An interrupted call is simply tried again.
UINT CFile::Read(void* lpBuf, UINT nCount)
{
    UINT nRead = 0;
    while (nRead < nCount) {
        ssize_t n = ::read(m_hFile, static_cast<BYTE*>(lpBuf) + nRead, nCount - nRead);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowLastError();
        }
        if (n == 0)
            break;
        nRead += static_cast<UINT>(n);
    }
    return nRead;
}

// Repeats partial writes until all bytes are out. If a later round fails, the bytes already
// written stay in the file.
void CFile::Write(const void* lpBuf, UINT nCount)
{
    UINT nWritten = 0;
    while (nWritten < nCount) {
        ssize_t n = ::write(m_hFile, static_cast<const BYTE*>(lpBuf) + nWritten, nCount - nWritten);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowLastError();
        }
        // A write that makes no progress would loop for ever, so it is reported as a full disk.
        if (n == 0)
            AfxThrowFileException(CFileException::diskFull, ENOSPC, m_strFileName);
        nWritten += static_cast<UINT>(n);
    }
}

LONG CFile::Seek(LONG lOff, UINT nFrom)
{
    // An nFrom that is neither current nor end counts from the beginning.
    int whence = nFrom == current ? SEEK_CUR : (nFrom == end ? SEEK_END : SEEK_SET);
    off_t pos = ::lseek(m_hFile, lOff, whence);
    if (pos < 0) {
        int err = errno;
        // EINVAL, such as for a position before the start, would map to generic; here it is known
        // to be a bad seek.
        throw new CFileException(err == EINVAL ? CFileException::badSeek : CFileException::ErrnoToException(err), err,
                                 m_strFileName);
    }
    return static_cast<LONG>(pos);
}

DWORD CFile::GetPosition() const
{
    off_t pos = ::lseek(m_hFile, 0, SEEK_CUR);
    if (pos < 0)
        ThrowLastError();
    return static_cast<DWORD>(pos);
}

DWORD CFile::SeekToEnd()
{
    return static_cast<DWORD>(Seek(0, end));
}

void CFile::SeekToBegin()
{
    Seek(0, begin);
}

void CFile::SetLength(DWORD dwNewLen)
{
    // As the original, the position moves to the new end.
    if (::lseek(m_hFile, static_cast<off_t>(dwNewLen), SEEK_SET) < 0)
        ThrowLastError();
    // Cuts the file or extends it with zero bytes; ftruncate itself does not move the position.
    if (::ftruncate(m_hFile, static_cast<off_t>(dwNewLen)) != 0)
        ThrowLastError();
}

DWORD CFile::GetLength() const
{
    struct stat st;
    if (::fstat(m_hFile, &st) != 0)
        ThrowLastError();
    return static_cast<DWORD>(st.st_size);
}

void CFile::LockOrUnlock(DWORD dwPos, DWORD dwCount, short type)
{
    // Locks belong to this open file, so two files of one process exclude
    // each other as two handles do on the original platform.
    struct flock region = {};
    region.l_type = type;
    region.l_whence = SEEK_SET;
    region.l_start = static_cast<off_t>(dwPos);
    region.l_len = static_cast<off_t>(dwCount);
    // To fcntl a length of zero means up to the end of the file, so an empty range must not reach
    // it.
    if (dwCount == 0)
        return;
    // F_OFD_SETLK does not wait: a conflict fails at once. It requires l_pid to be zero, which the
    // empty initializer provides.
    if (::fcntl(m_hFile, F_OFD_SETLK, &region) != 0) {
        int err = errno;
        int cause = (err == EAGAIN || err == EACCES) ? CFileException::lockViolation : CFileException::ErrnoToException(err);
        throw new CFileException(cause, err, m_strFileName);
    }
}

void CFile::LockRange(DWORD dwPos, DWORD dwCount)
{
    // The access mode is asked of the descriptor, which also works for a CFile built on a bare
    // handle.
    int mode = ::fcntl(m_hFile, F_GETFL);
    if (mode < 0)
        ThrowLastError();
    // A file open for reading only can hold a read lock only.
    LockOrUnlock(dwPos, dwCount, (mode & O_ACCMODE) == O_RDONLY ? F_RDLCK : F_WRLCK);
}

void CFile::UnlockRange(DWORD dwPos, DWORD dwCount)
{
    LockOrUnlock(dwPos, dwCount, F_UNLCK);
}

void CFile::Flush()
{
    if (m_hFile == hFileNull)
        return;
    // EINVAL and EROFS mean that the descriptor does not support syncing, as with a pipe; that is
    // not treated as a failure.
    if (::fsync(m_hFile) != 0 && errno != EINVAL && errno != EROFS)
        ThrowLastError();
}

void CFile::Close()
{
    // The error and the name are saved and the object is reset before the throw, so the file
    // counts as closed even when close fails.
    int err = 0;
    if (m_hFile != hFileNull && ::close(m_hFile) != 0)
        err = errno;
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    CString name = m_strFileName;
    m_strFileName.Empty();
    if (err != 0)
        CFileException::ThrowErrno(err, name);
}

// Closes like Close but drops errors, so it does not throw for a failing close.
void CFile::Abort()
{
    if (m_hFile != hFileNull) {
        ::close(m_hFile);
        m_hFile = hFileNull;
    }
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

CString CFile::GetFilePath() const
{
    return m_strFileName;
}

CString CFile::GetFileName() const
{
    int slash = m_strFileName.ReverseFind('/');
    return slash < 0 ? m_strFileName : m_strFileName.Mid(slash + 1);
}

CString CFile::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    // A dot in first place does not start an extension: ".profile" stays whole, while "a.tar.gz"
    // gives "a.tar".
    return dot <= 0 ? name : name.Left(dot);
}

void CFile::SetFilePath(LPCTSTR lpszNewName)
{
    m_strFileName = lpszNewName;
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const
{
    // Cleared first, so on failure the caller finds no leftovers from an earlier query.
    rStatus = CFileStatus();
    struct stat st;
    if (m_hFile == hFileNull || ::fstat(m_hFile, &st) != 0)
        return FALSE;
    FillStatus(st, m_strFileName, rStatus);
    return TRUE;
}

BOOL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus)
{
    rStatus = CFileStatus();
    struct stat st;
    if (lpszFileName == nullptr || ::stat(lpszFileName, &st) != 0)
        return FALSE;
    FillStatus(st, AbsolutePath(lpszFileName), rStatus);
    return TRUE;
}

void CFile::Remove(LPCTSTR lpszFileName)
{
    if (::unlink(lpszFileName) != 0)
        CFileException::ThrowErrno(errno, lpszFileName);
}

void CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName)
{
    // As on the original platform, an existing target is never replaced.
    if (::renameat2(AT_FDCWD, lpszOldName, AT_FDCWD, lpszNewName, RENAME_NOREPLACE) == 0)
        return;
    // These two codes mean that the no-replace flag is unsupported; other errors, EEXIST among
    // them, are final.
    if (errno != EINVAL && errno != ENOSYS)
        CFileException::ThrowErrno(errno, lpszOldName);
    // The file system cannot refuse a replacement itself: check, then rename.
    struct stat st;
    // lstat does not follow links, so a symbolic link that points nowhere still counts as an
    // existing target.
    if (::lstat(lpszNewName, &st) == 0)
        CFileException::ThrowErrno(EEXIST, lpszOldName);
    if (::rename(lpszOldName, lpszNewName) != 0)
        CFileException::ThrowErrno(errno, lpszOldName);
}
