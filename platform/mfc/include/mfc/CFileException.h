// File errors, with the cause codes of the class library and the errno
// value behind them.
#pragma once

#include <mfc/CException.h>
#include <mfc/CString.h>

class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    // Numbered by position from none = 0 to endOfFile = 14, so a reordering changes the codes
    // callers compare.
    enum {
        none,
        generic,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    // The cause comes first and the system error second; -1 stands for no system error given.
    explicit CFileException(int cause = CFileException::none, LONG lOsError = -1, LPCTSTR lpszArchiveName = nullptr);

    [[noreturn]] static void ThrowOsError(LONG lOsError, LPCTSTR lpszFileName = nullptr);
    // Here the operating-system error is errno.
    static int OsErrorToException(LONG lOsError);
    static int ErrnoToException(int nErrno);
    // Takes an errno value first, not a cause as AfxThrowFileException does; both are integers, so
    // the compiler will not catch a mix-up.
    [[noreturn]] static void ThrowErrno(int nErrno, LPCTSTR lpszFileName = nullptr);

    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) override;

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, LPCTSTR lpszFileName = nullptr);
