#pragma once
// Fills in the exception object a caller may pass to learn why an attach or
// an open failed.
#include "KvlFile.h"

inline void SetFileExceptionCause(CFileException* e, int cause, LONG osError, LPCTSTR path)
{
    if (!e)
        return;
    e->m_cause = cause;
    e->m_lOsError = osError;
    e->m_strFileName = path;
}
