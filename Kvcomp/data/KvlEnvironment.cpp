/*
 * Wraps the allocation and release of one ODBC environment handle; releasing clears m_henv even on
 * failure, so a second release does nothing.
 */
#include "KvlEnvironment.h"

KvlEnvironment::~KvlEnvironment()
{
    FreeEnvironment();
}

BOOL KvlEnvironment::AllocEnvironment()
{
    return SQLAllocEnv(&m_henv) == SQL_SUCCESS;
}

BOOL KvlEnvironment::FreeEnvironment()
{
    if (m_henv == SQL_NULL_HENV)
        return TRUE;
    SQLRETURN result = SQLFreeEnv(m_henv);
    m_henv = SQL_NULL_HENV;
    return SQL_SUCCEEDED(result);
}
