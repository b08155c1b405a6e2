// Entry points of a statement's parameters: binding, and data supplied at
// execution time.
#include "exporthelpers.h"
#include "ystmt.h"

SQLRETURN SQL_API SQLBindParameter(SQLHSTMT hstmt, SQLUSMALLINT number, SQLSMALLINT parameterType, SQLSMALLINT cType,
                                   SQLSMALLINT sqlType, SQLULEN precision, SQLSMALLINT scale, SQLPOINTER value,
                                   SQLLEN bufferLength, SQLLEN* lengths)
{
    (void)bufferLength;  // values are read by C type and length word, as an ODBC 2 driver does
    KV_STATEMENT_CALL(true)
    return statement->BindParameter(number, parameterType, Odbc2SqlType(cType), ParameterSqlType(sqlType), precision,
                                    scale, value, lengths);
}

SQLRETURN SQL_API SQLSetParam(SQLHSTMT hstmt, SQLUSMALLINT number, SQLSMALLINT cType, SQLSMALLINT sqlType,
                              SQLULEN precision, SQLSMALLINT scale, SQLPOINTER value, SQLLEN* lengths)
{
    KV_STATEMENT_CALL(true)
    return statement->BindParameter(number, SQL_PARAM_INPUT, cType, sqlType, precision, scale, value, lengths);
}

SQLRETURN SQL_API SQLParamData(SQLHSTMT hstmt, SQLPOINTER* token)
{
    KV_STATEMENT_CALL(true)
    return statement->ParamData(token);
}

SQLRETURN SQL_API SQLPutData(SQLHSTMT hstmt, SQLPOINTER data, SQLLEN length)
{
    KV_STATEMENT_CALL(true)
    return statement->PutData(data, length);
}

// The markers counted when the statement was parsed.
SQLRETURN SQL_API SQLNumParams(SQLHSTMT hstmt, SQLSMALLINT* count)
{
    KV_STATEMENT_CALL(false)
    int16_t markers = statement->NumParams();
    if (markers < 0)
        return SQL_ERROR;
    if (count)
        *count = markers;
    return SQL_SUCCESS;
}
