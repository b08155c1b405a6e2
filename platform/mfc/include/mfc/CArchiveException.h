// Archive errors, with the cause codes of the class library.
#pragma once

#include <mfc/CException.h>
#include <mfc/CString.h>

class CArchiveException : public CException {
    DECLARE_DYNAMIC(CArchiveException)
public:
    // Values follow position, from none = 0 to badSchema = 7; inserting a cause in the middle
    // would renumber those after it.
    enum { none, generic, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };

    explicit CArchiveException(int cause = CArchiveException::none, LPCTSTR lpszArchiveName = nullptr);

    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) override;

    int m_cause;
    CString m_strFileName;
};

// Being noreturn, it can end a value-returning function without a return statement.
[[noreturn]] void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName = nullptr);
