// Entry points of a statement's life: freeing, options, cursor names,
// cancel, further results and counts. Allocation lives with the connection.
#include "exporthelpers.h"
#include "ystmt.h"

// Carries a statement from preparation through execution, counts and cursor names to its release,
// each call handing over to the YStmt that KV_STATEMENT_CALL supplies. The text calls first settle
// the length with StatementLength, and SQLFreeStmt is the one place here that destroys the object.
SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT hstmt, SQLUSMALLINT option)
{
    KV_STATEMENT_CALL(true)
    SQLRETURN result = statement->FreeStmt(option, 0);
    // The object goes only for SQL_DROP, and only if FreeStmt did not fail: after SQL_ERROR the
    // handle still names a live statement. Other options keep it for further use. The result is
    // held in a local because the statement cannot be asked once deleted.
    if (result != SQL_ERROR && option == SQL_DROP)
        delete statement;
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

SQLRETURN SQL_API SQLGetCursorName(SQLHSTMT hstmt, SQLCHAR* name, SQLSMALLINT bufferLength, SQLSMALLINT* length)
{
    KV_STATEMENT_CALL(true)
    return statement->GetCursorName(reinterpret_cast<char*>(name), bufferLength, length);
}

SQLRETURN SQL_API SQLSetCursorName(SQLHSTMT hstmt, SQLCHAR* name, SQLSMALLINT length)
{
    KV_STATEMENT_CALL(true)
    return statement->SetCursorName(reinterpret_cast<const char*>(name), length);
}

SQLRETURN SQL_API SQLCancel(SQLHSTMT hstmt)
{
    // The call it cancels holds the connection while it waits for the host.
    if (YStmt::InterruptWaitingCall(hstmt))
        return SQL_SUCCESS;
    // Reached only when no waiting call was interrupted; the cancel then runs like the other calls
    // on the statement.
    KV_STATEMENT_CALL(true)
    return statement->Cancel();
}

SQLRETURN SQL_API SQLMoreResults(SQLHSTMT hstmt)
{
    KV_STATEMENT_CALL(true)
    return statement->MoreResults();
}

SQLRETURN SQL_API SQLRowCount(SQLHSTMT hstmt, SQLLEN* count)
{
    KV_STATEMENT_CALL(true)
    return statement->GetRowCount(count);
}

SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT hstmt, SQLSMALLINT* count)
{
    KV_STATEMENT_CALL(true)
    return statement->NumResultCols(count);
}

SQLRETURN SQL_API SQLPrepare(SQLHSTMT hstmt, SQLCHAR* text, SQLINTEGER length)
{
    // The caller's length may be SQL_NTS instead of a count, so it is not passed on raw.
    KV_STATEMENT_CALL(true)
    return statement->PrepareText(reinterpret_cast<const char*>(text), StatementLength(text, length));
}

SQLRETURN SQL_API SQLExecDirect(SQLHSTMT hstmt, SQLCHAR* text, SQLINTEGER length)
{
    KV_STATEMENT_CALL(true)
    return statement->ExecDirectText(reinterpret_cast<const char*>(text), StatementLength(text, length));
}

SQLRETURN SQL_API SQLExecute(SQLHSTMT hstmt)
{
    KV_STATEMENT_CALL(true)
    return statement->Execute();
}
