// Entry points that read results: SQLFetch, SQLBindCol, SQLGetData and
// SQLDescribeCol, each one statement operation.
#include "exporthelpers.h"
#include "ystmt.h"

// Runs each read call on the statement behind the handle: KV_STATEMENT_CALL supplies the
// `statement` that the next line uses, and the statement's own return code goes back to the
// application unchanged.
SQLRETURN SQL_API SQLFetch(SQLHSTMT hstmt)
{
    KV_STATEMENT_CALL(true)
    return statement->Fetch();
}

SQLRETURN SQL_API SQLBindCol(SQLHSTMT hstmt, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer,
                             SQLLEN bufferLength, SQLLEN* length)
{
    // The C type goes through Odbc2SqlType here and in SQLGetData alike, so bound columns and
    // single reads hand the statement the same set of type codes.
    KV_STATEMENT_CALL(true)
    return statement->BindCol(column, Odbc2SqlType(cType), buffer, bufferLength, length);
}

SQLRETURN SQL_API SQLGetData(SQLHSTMT hstmt, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer,
                             SQLLEN bufferLength, SQLLEN* length)
{
    KV_STATEMENT_CALL(true)
    return statement->GetData(column, Odbc2SqlType(cType), buffer, bufferLength, length);
}

SQLRETURN SQL_API SQLDescribeCol(SQLHSTMT hstmt, SQLUSMALLINT column, SQLCHAR* name, SQLSMALLINT nameMax,
                                 SQLSMALLINT* nameLength, SQLSMALLINT* sqlType, SQLULEN* precision,
                                 SQLSMALLINT* scale, SQLSMALLINT* nullable)
{
    // Only the name pointer is cast; the other outputs are the caller's own pointers, filled by
    // the statement itself.
    KV_STATEMENT_CALL(true)
    return statement->DescribeCol(column, reinterpret_cast<char*>(name), nameMax, nameLength, sqlType, precision,
                                  scale, nullable);
}
