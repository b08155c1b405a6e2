/*
 * Answers whether an owner or table exists, creates owners, and builds simple select, delete and
 * insert texts. The existence checks all go through KvlDoesObjectExist, which runs the ODBC
 * catalog call SQLTables and looks for a first row. The text builders share BuildObjectStatement,
 * which decides how many name parts to write. They only fill the caller's string and need no
 * connection.
 */
#include "KvlSqlNames.h"
#include "KvlStatement.h"
#include "KvlWaitPump.h"

namespace {

SQLCHAR* Text(const char* s)
{
    // ODBC declares its input strings without const though it only reads them. A null pointer
    // stays null.
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s));
}

// "verb q.o.t", "verb o.t" or "verb t": the qualifier only with an owner's
// place before it, the owner only when given.
void BuildObjectStatement(CString& out, const char* verb, const char* qualifier, const char* owner, const char* table)
{
    const CString q(qualifier != nullptr ? qualifier : "");
    const CString o(owner != nullptr ? owner : "");
    const CString t(table != nullptr ? table : "");
    // A qualifier without an owner keeps both dots, so that the table is not read as the owner: Q
    // and T give "select * from Q..T".
    if (!q.IsEmpty())
        out.Format("%s %s.%s.%s", verb, static_cast<const char*>(q), static_cast<const char*>(o),
                   static_cast<const char*>(t));
    else if (!o.IsEmpty())
        out.Format("%s %s.%s", verb, static_cast<const char*>(o), static_cast<const char*>(t));
    else
        out.Format("%s %s", verb, static_cast<const char*>(t));
}

} // namespace

BOOL KvlDoesObjectExist(void* environment, void* connection, const char* qualifier, const char* owner,
                        const char* table)
{
    KvlStatement statement(environment, connection);
    if (!statement.AllocateStatement())
        return FALSE;
    SQLRETURN result = KvlPollOdbc([&] {
        return SQLTables(statement.m_hstmt, Text(qualifier), SQL_NTS, Text(owner), SQL_NTS, Text(table), SQL_NTS,
                         nullptr, 0);
    });
    statement.m_nRetCode = result;
    if (!SQL_SUCCEEDED(result) || !statement.NumResultCols())
        return FALSE;
    // A row needs both a successful Fetch() and a code other than SQL_NO_DATA. FALSE also covers
    // failures further up, so it does not prove that the object is absent.
    return statement.Fetch() && statement.m_nRetCode != SQL_NO_DATA;
}

BOOL KvlDoesOwnerExist(void* environment, void* connection, const char* owner)
{
    return KvlDoesObjectExist(environment, connection, "", owner, "");
}

BOOL KvlDoesTableExist(void* environment, void* connection, const char* owner, const char* table)
{
    return KvlDoesObjectExist(environment, connection, "", owner, table);
}

BOOL KvlCreateOwner(void* environment, void* connection, const char* name, BOOL sqlCollection)
{
    // The name goes into a command text inside a literal: only plain names may.
    if (!KvlIsValidSystemName(name))
        return FALSE;
    KvlStatement statement(environment, connection);
    if (!statement.AllocateStatement())
        return FALSE;
    CString sql;
    // For MYLIB the text is either "CREATE COLLECTION MYLIB" or "{CALL SP_EXECUTE_COMMAND('CRTLIB
    // MYLIB')}".
    if (sqlCollection)
        sql.Format("CREATE COLLECTION %s", name);
    else
        sql.Format("{CALL SP_EXECUTE_COMMAND('CRTLIB %s')}", name);
    return statement.ExecuteDirect(sql);
}

void KvlBuildSelectStarStatement(CString& out, const char* qualifier, const char* owner, const char* table)
{
    BuildObjectStatement(out, "select * from", qualifier, owner, table);
}

void KvlBuildDeleteFromStatement(CString& out, const char* qualifier, const char* owner, const char* table)
{
    BuildObjectStatement(out, "delete from", qualifier, owner, table);
}

void KvlBuildInsertStatement(CString& out, const char* qualifier, const char* owner, const char* table, int columns)
{
    BuildObjectStatement(out, "insert into", qualifier, owner, table);
    out += " values (";
    // Writes one parameter marker per column, with a comma before each but the first: 3 columns
    // give "values (?,?,?)".
    for (int i = 0; i < columns; ++i)
        out += i == 0 ? "?" : ",?";
    out += ")";
}
