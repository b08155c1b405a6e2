#pragma once
// One ODBC statement on a KvlDatabase connection, switched to asynchronous
// execution; every call is repeated with the wait pump while the driver is
// still executing. Failing calls append their diagnostics to m_strErrors.
#include "KvlDatabase.h"

#include <string>
#include <vector>

class KvlStatement
{
public:
    explicit KvlStatement(const KvlDatabase& database);
    KvlStatement(void* environment, void* connection);
    virtual ~KvlStatement();
    KvlStatement(const KvlStatement&) = delete;
    KvlStatement& operator=(const KvlStatement&) = delete;

    BOOL AllocateStatement();
    BOOL Prepare(const char* sql);
    BOOL Execute();
    BOOL ExecuteDirect(const char* sql);
    BOOL NumResultCols();
    // Also 1 at the end of the rows, with m_nRetCode SQL_NO_DATA.
    BOOL Fetch();
    BOOL GetData(long column, CString& value, long size, int& isNull);
    // The whole text of a column of the current row, read again from its
    // start (also for a bound column, where the driver can); FALSE when the
    // driver fails or the text grows beyond limit bytes.
    BOOL GetLongData(long column, std::string& value, size_t limit);
    BOOL GetData(long column, long& value, int& isNull);
    BOOL GetData(long column, short& value, int& isNull);
    BOOL GetData(long column, double& value, int& isNull);
    BOOL DescribeCol(long column, CString& name, short& type, unsigned long& size, short& scale, short& nullable);
    BOOL BindCol(long column, char* buffer, long size, SQLLEN* indicator);
    void FreeStmt(unsigned short option);
    void GetOdbcErrors();
    // The native error code of the last diagnostic record collected; 0 when none.
    long GetLastNativeError() const { return m_nativeErrors.empty() ? 0 : m_nativeErrors.back(); }

    SQLHENV m_henv;
    SQLHDBC m_hdbc;
    SQLHSTMT m_hstmt = SQL_NULL_HSTMT;
    short m_nColumns = -1;
    short m_nRetCode = 0;
    CStringArray m_strErrors;

private:
    std::vector<long> m_nativeErrors;

    // Stores the result of a polled call and collects its diagnostics.
    BOOL Finish(SQLRETURN result);
    // Reads a number of the C type cType (held in a Host) into value; a null
    // value reads as 0.
    template <typename Host, typename Value>
    BOOL GetNumber(long column, SQLSMALLINT cType, Value& value, int& isNull);
};

// Whether the catalog holds a table (or, with an empty table, an owner).
BOOL KvlDoesObjectExist(void* environment, void* connection, const char* qualifier, const char* owner,
                        const char* table);
BOOL KvlDoesOwnerExist(void* environment, void* connection, const char* owner);
BOOL KvlDoesTableExist(void* environment, void* connection, const char* owner, const char* table);
// Creates a library (CRTLIB) or an SQL collection; a name that is not a
// valid system name is refused and nothing is sent.
BOOL KvlCreateOwner(void* environment, void* connection, const char* name, BOOL sqlCollection);

void KvlBuildSelectStarStatement(CString& out, const char* qualifier, const char* owner, const char* table);
void KvlBuildDeleteFromStatement(CString& out, const char* qualifier, const char* owner, const char* table);
void KvlBuildInsertStatement(CString& out, const char* qualifier, const char* owner, const char* table, int columns);
