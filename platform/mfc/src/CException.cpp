/*
 * Provides the base of the exception classes, with shared helpers that fill a caller's message
 * buffer, and the plain memory, not-supported and user exceptions. Exceptions are thrown by
 * pointer, so whoever catches one ends it with Delete, which frees it only if m_bAutoDelete is
 * set. ReportError asks GetErrorMessage for a text and shows the first message it can get.
 */
#include <mfc/CException.h>

#include <algorithm>
#include <cstring>
#include <new>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)

CException::CException() : m_bAutoDelete(TRUE)
{
}

CException::CException(BOOL bAutoDelete) : m_bAutoDelete(bAutoDelete)
{
}

CException::~CException() = default;

void CException::Delete()
{
    // The static memory exception is built with FALSE, so Delete leaves it in place for the next
    // throw.
    if (m_bAutoDelete > 0)
        delete this;
}

BOOL CException::CopyMessage(const CString& text, LPTSTR lpszError, UINT nMaxError)
{
    if (lpszError == nullptr || nMaxError == 0)
        return FALSE;
    // One place is kept for the terminator: "Out of memory." with nMaxError 4 gives n = min(14, 3)
    // = 3 and stores "Out".
    UINT n = std::min<UINT>(static_cast<UINT>(text.GetLength()), nMaxError - 1);
    std::memcpy(lpszError, static_cast<LPCTSTR>(text), n);
    lpszError[n] = '\0';
    return TRUE;
}

BOOL CException::CopyFileMessage(LPCTSTR text, const CString& fileName, LPTSTR lpszError, UINT nMaxError)
{
    CString message(text);
    // A text that begins with %1 needs the capital: "%1 was not found." becomes "An unnamed file
    // was not found."
    if (fileName.IsEmpty())
        message.Replace("%1", message.Find("%1") == 0 ? "An unnamed file" : "an unnamed file");
    else
        message.Replace("%1", fileName);
    return CopyMessage(message, lpszError, nMaxError);
}

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    if (lpszError != nullptr && nMaxError > 0)
        lpszError[0] = '\0';
    // FALSE tells ReportError that there is no text, so it goes on to nMessageID and then to the
    // fixed sentence.
    return FALSE;
}

int CException::ReportError(UINT nType, UINT nMessageID)
{
    char text[512];
    UINT nHelpContext = 0;
    if (GetErrorMessage(text, sizeof(text), &nHelpContext))
        return AfxMessageBox(text, nType, nHelpContext);
    if (nMessageID != 0)
        return AfxMessageBox(nMessageID, nType);
    return AfxMessageBox("No error message is available.", nType);
}

CMemoryException::CMemoryException() = default;

CMemoryException::CMemoryException(BOOL bAutoDelete) : CException(bAutoDelete)
{
}

BOOL CMemoryException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    return CopyMessage("Out of memory.", lpszError, nMaxError);
}

CNotSupportedException::CNotSupportedException() = default;

CNotSupportedException::CNotSupportedException(BOOL bAutoDelete) : CException(bAutoDelete)
{
}

BOOL CNotSupportedException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    return CopyMessage("An unsupported operation was attempted.", lpszError, nMaxError);
}

void AfxThrowMemoryException()
{
    // Out of memory there may be no room for a new exception: throw a static one.
    static CMemoryException outOfMemory(FALSE);
    throw &outOfMemory;
}

void AfxThrowNotSupportedException()
{
    throw new CNotSupportedException;
}

CUserException::CUserException() = default;

void AfxThrowUserException()
{
    throw new CUserException;
}
