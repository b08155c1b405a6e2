/*
 * Formats calls to catalog procedures and loads their rows through the shared member m_Results.
 * Each constructor fixes the sort column, cache-handle column and grow size, which must be in
 * place before Load() runs. Load() turns its arguments into literals, builds the statement and
 * passes it on. Only the table and column sets name a cache-handle column, and only they pass a
 * validation query as well.
 */
#include "KvlCatalogResults.h"

#include "KvlSqlNames.h"

namespace {

// Format() takes variable arguments, so a CString must be turned into a plain pointer first. The
// temporary literal lives until the whole Format() call is done.
const char* L(const CString& literal)
{
    return literal;
}

} // namespace

KvlCatalogResults::KvlCatalogResults(const KvlDatabase& database, int sortColumn, int cacheHandleColumn,
                                     int growSize)
    : m_Results(database)
{
    m_Results.m_nSortColumn = sortColumn;
    m_Results.m_nCacheHandleColumn = cacheHandleColumn;
    m_Results.SetGrowSize(growSize);
}

KvlCatalogResults::~KvlCatalogResults()
{
    // Close() may throw, and an exception that left a destructor would end the program. MFC
    // exceptions caught by pointer are released with Delete().
    try {
        m_Results.Close();
    } catch (CException* e) {
        e->Delete();
    }
}

CString KvlCatalogResults::ValidationQuery(const CString& statement)
{
    // Relies on the statement ending in exactly " )}", three characters. "{CALL P( 'A', NULL )}"
    // becomes "{CALL P( 'A', NULL, '%s' )}", with the %s left in place for the handle.
    return statement.Left(statement.GetLength() - 3) + ", '%s' )}";
}

KvlQualifierResults::KvlQualifierResults(const KvlDatabase& database) : KvlCatalogResults(database, 0, -1, 10) {}

BOOL KvlQualifierResults::Load(const char* a, const char* b)
{
    CString sql;
    sql.Format("{CALL SP_CACHE_TABLES( '', '', %s, NULL, %s )}", L(KvlSqlLiteralOrNull(a)), L(KvlSqlLiteralOrNull(b)));
    return m_Results.Load(sql, nullptr);
}

KvlOwnerResults::KvlOwnerResults(const KvlDatabase& database) : KvlCatalogResults(database, 1, -1, 50) {}

BOOL KvlOwnerResults::Load(const char* a, const char* b, const char* c)
{
    CString sql;
    sql.Format("{CALL SP_CACHE_TABLES( '', %s, %s, NULL, %s )}", L(KvlSqlLiteralOrNull(a)), L(KvlSqlLiteralOrNull(b)),
               L(KvlSqlLiteralOrNull(c)));
    return m_Results.Load(sql, nullptr);
}

KvlTableResults::KvlTableResults(const KvlDatabase& database) : KvlCatalogResults(database, 2, 13, 250) {}

BOOL KvlTableResults::Load(const char* a, const char* b, const char* c, const char* d, const char* e)
{
    CString sql;
    sql.Format("{CALL SP_CACHE_TABLES( %s, %s, %s, %s, %s )}", L(KvlSqlLiteralOrNull(a)), L(KvlSqlLiteralOrNull(b)),
               L(KvlSqlLiteralOrNull(c)), L(KvlSqlLiteralOrNull(d)), L(KvlSqlLiteralOrNull(e)));
    return m_Results.Load(sql, ValidationQuery(sql));
}

KvlColumnResults::KvlColumnResults(const KvlDatabase& database) : KvlCatalogResults(database, -1, 28, 50) {}

BOOL KvlColumnResults::Load(const char* a, const char* b, const char* c, const char* d, const char* e)
{
    CString sql;
    sql.Format("{CALL SP_CACHE_COLUMNS( %s, %s, %s, %s, %s )}", L(KvlSqlLiteralOrNull(a)), L(KvlSqlLiteralOrNull(b)),
               L(KvlSqlLiteralOrNull(c)), L(KvlSqlLiteralOrNull(d)), L(KvlSqlLiteralOrNull(e)));
    return m_Results.Load(sql, ValidationQuery(sql));
}

KvlProfileResults::KvlProfileResults(const KvlDatabase& database) : KvlCatalogResults(database, -1, -1, 100) {}

BOOL KvlProfileResults::Load(const char* a, const char* b, const char* c, const char* d, BOOL flag)
{
    CString sql;
    // The fifth argument is fixed to NULL, and the flag goes in as a number: 2 when set, otherwise
    // 1.
    sql.Format("{CALL SP_LIST_PROFILES( %s, %s, %s, %s, NULL, %d )}", L(KvlSqlLiteralOrNull(a)),
               L(KvlSqlLiteralOrNull(b)), L(KvlSqlLiteralOrNull(c)), L(KvlSqlLiteralOrNull(d)), flag ? 2 : 1);
    return m_Results.Load(sql, nullptr);
}
