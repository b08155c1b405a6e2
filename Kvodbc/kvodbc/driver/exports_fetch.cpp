// Entry points that read results: SQLFetch, SQLBindCol, SQLGetData and
// SQLDescribeCol, each one statement operation.
#include "exporthelpers.h"
#include "ystmt.h"

#define KV_FETCH_CALL                                                                                \
    YStmt* statement = StatementFor(hstmt, true);                                                    \
    if (!statement)                                                                                  \
        return SQL_INVALID_HANDLE;

SQLRETURN SQL_API SQLFetch(SQLHSTMT hstmt)
{
    KV_FETCH_CALL
    return statement->Fetch();
}

SQLRETURN SQL_API SQLBindCol(SQLHSTMT hstmt, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer,
                             SQLLEN bufferLength, SQLLEN* length)
{
    KV_FETCH_CALL
    return statement->BindCol(column, cType, buffer, bufferLength, length);
}

SQLRETURN SQL_API SQLGetData(SQLHSTMT hstmt, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer,
                             SQLLEN bufferLength, SQLLEN* length)
{
    KV_FETCH_CALL
    return statement->GetData(column, cType, buffer, bufferLength, length);
}

SQLRETURN SQL_API SQLDescribeCol(SQLHSTMT hstmt, SQLUSMALLINT column, SQLCHAR* name, SQLSMALLINT nameMax,
                                 SQLSMALLINT* nameLength, SQLSMALLINT* sqlType, SQLULEN* precision,
                                 SQLSMALLINT* scale, SQLSMALLINT* nullable)
{
    KV_FETCH_CALL
    return statement->DescribeCol(column, reinterpret_cast<char*>(name), nameMax, nameLength, sqlType, precision,
                                  scale, nullable);
}
