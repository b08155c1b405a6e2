// Exceptions of the class library. They are thrown by pointer
// (`throw pEx;`), caught as CException* and freed with Delete().
#pragma once

#include <mfc/CObject.h>
#include <mfc/KvHooks.h>
#include <mfc/types.h>

class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    CException();
    explicit CException(BOOL bAutoDelete);
    ~CException() override;

    // Frees a heap exception; a static one (auto-delete FALSE) stays.
    void Delete();

    // Copies a description into lpszError (at most nMaxError bytes with the
    // terminator); FALSE when the exception has none.
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr);
    // Shows the description in a message box; returns the button pressed.
    virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0);

    BOOL m_bAutoDelete;

protected:
    // Copies text into a caller's buffer, truncating safely.
    static BOOL CopyMessage(const CString& text, LPTSTR lpszError, UINT nMaxError);
    // Copies a text about a file, its "%1" replaced by the file's name (or by
    // "an unnamed file"), into a caller's buffer.
    static BOOL CopyFileMessage(LPCTSTR text, const CString& fileName, LPTSTR lpszError, UINT nMaxError);
};

class CMemoryException : public CException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    CMemoryException();
    explicit CMemoryException(BOOL bAutoDelete);
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) override;
};

class CNotSupportedException : public CException {
    DECLARE_DYNAMIC(CNotSupportedException)
public:
    CNotSupportedException();
    explicit CNotSupportedException(BOOL bAutoDelete);
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) override;
};

// An operation the user or the program abandoned; no message of its own.
class CUserException : public CException {
    DECLARE_DYNAMIC(CUserException)
public:
    CUserException();
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowUserException();
