/*
 * Describes a failed file operation by a portable cause, the raw system error and the file name.
 * ErrnoToException folds the many errno values into the few causes, and the Throw functions use it
 * before they create the heap exception. GetErrorMessage later picks the sentence for the cause
 * from the text table.
 */
#include <mfc/CFileException.h>

#include <cerrno>

IMPLEMENT_DYNAMIC(CFileException, CException)

namespace {

// Indexed by cause, so a new text must go in at the position of its cause value.
const char* const kCauseTexts[] = {
    "No error occurred.",
    "An unexpected error occurred while accessing %1.",
    "%1 was not found.",
    "%1 contains an incorrect path.",
    "%1 could not be opened because there are too many open files.",
    "Access to %1 was denied.",
    "An incorrect file handle was associated with %1.",
    "%1 could not be removed because it is the current directory.",
    "%1 could not be created because the directory is full.",
    "Seek failed on %1.",
    "A hardware input/output error was reported while accessing %1.",
    "A sharing violation occurred while accessing %1.",
    "A locking violation occurred while accessing %1.",
    "Disk full while accessing %1.",
    "An attempt was made to access %1 past its end.",
};

} // namespace

CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName)
{
}

// Several errno values share one cause, so the mapping cannot be reversed; the raw code survives
// in m_lOsError. Unlisted values become generic.
int CFileException::ErrnoToException(int nErrno)
{
    switch (nErrno) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case ENOTEMPTY:
        return removeCurrentDir;
    case EMLINK:
        return directoryFull;
    case ESPIPE:
    case EOVERFLOW:
        return badSeek;
    case EIO:
        return hardIO;
    case EBUSY:
    case ETXTBSY:
        return sharingViolation;
    // On Linux EWOULDBLOCK has the same value as EAGAIN and lands here too, which is why
    // CFile::Open passes EBUSY for a refused share lock.
    case EAGAIN:
    case EDEADLK:
    case ENOLCK:
        return lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    default:
        return generic;
    }
}

int CFileException::OsErrorToException(LONG lOsError)
{
    // System errors are errno values here, so both Throw functions reach the same causes.
    return ErrnoToException(static_cast<int>(lOsError));
}

void CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName)
{
    throw new CFileException(ErrnoToException(nErrno), nErrno, lpszFileName);
}

void CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName)
{
    throw new CFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = static_cast<UINT>(m_cause);
    // m_cause may hold any int given to the constructor; one outside the table falls back to the
    // generic text.
    int cause = (m_cause >= none && m_cause <= endOfFile) ? m_cause : generic;
    return CopyFileMessage(kCauseTexts[cause], m_strFileName, lpszError, nMaxError);
}

void AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName)
{
    throw new CFileException(cause, lOsError, lpszFileName);
}
