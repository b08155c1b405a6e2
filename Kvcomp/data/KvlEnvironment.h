#pragma once
// The ODBC environment handle of a program, freed with its holder.
#include <mfc/afx.h>
#include <sql.h>

class KvlEnvironment
{
public:
    KvlEnvironment() = default;
    ~KvlEnvironment();
    // One holder owns a handle: copies would free it twice.
    KvlEnvironment(const KvlEnvironment&) = delete;
    KvlEnvironment& operator=(const KvlEnvironment&) = delete;

    BOOL AllocEnvironment();
    BOOL FreeEnvironment();

    SQLHENV m_henv = SQL_NULL_HENV;
};
