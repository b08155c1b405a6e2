/*
 * Carries an archive failure as a cause code and the archive's name, throws it as a heap object,
 * and builds the message by indexing a text table with the code.
 */
#include <mfc/CArchiveException.h>

IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace {

// Indexed by cause, so the entries must stay in the order of the cause values.
const char* const kCauseTexts[] = {
    "No error occurred.",
    "An unexpected error occurred while reading %1.",
    "An attempt was made to write to %1 while it was being read.",
    "An attempt was made to read %1 past its end.",
    "An attempt was made to read from %1 while it was being written.",
    "%1 has an incorrect format.",
    "%1 contained an unexpected object.",
    "%1 contains an incorrect schema.",
};

} // namespace

CArchiveException::CArchiveException(int cause, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName)
{
}

BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    if (pnHelpContext != nullptr)
        *pnHelpContext = static_cast<UINT>(m_cause);
    // A cause outside the table is shown as generic, while the help context above keeps the raw
    // value.
    int cause = (m_cause >= none && m_cause <= badSchema) ? m_cause : generic;
    return CopyFileMessage(kCauseTexts[cause], m_strFileName, lpszError, nMaxError);
}

void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName)
{
    throw new CArchiveException(cause, lpszArchiveName);
}
