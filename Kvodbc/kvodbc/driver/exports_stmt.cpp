// Entry points of a statement: allocation lives with the connection; freeing
// and the statement options are here. The statement stage adds the entry
// points that run statements and read results.
#include "exporthelpers.h"
#include "yconnect.h"
#include "ystmt.h"

#define KV_STATEMENT_CALL(clear)                                                                     \
    YStmt* statement = StatementFor(hstmt, clear);                                                   \
    if (!statement)                                                                                  \
        return SQL_INVALID_HANDLE;

SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT hstmt, SQLUSMALLINT option)
{
    KV_STATEMENT_CALL(true)
    SQLRETURN result = statement->FreeStmt(option, 0);
    if (result != SQL_ERROR && option == SQL_DROP) {
        statement->Connection()->RemoveStatement(statement);
        delete statement;
    }
    return result;
}

SQLRETURN SQL_API SQLSetStmtOption(SQLHSTMT hstmt, SQLUSMALLINT option, SQLULEN value)
{
    KV_STATEMENT_CALL(false)
    return statement->SetStmtOption(option, value);
}

SQLRETURN SQL_API SQLGetStmtOption(SQLHSTMT hstmt, SQLUSMALLINT option, SQLPOINTER value)
{
    KV_STATEMENT_CALL(false)
    return statement->GetStmtOption(option, value);
}
