// DulStatement's parameter markers: count, description, binding and data
// supplied at execution time.
#include "DulStatement.h"

#include "DulDataEngineException.h"

#include "DulStatementCalls.h"

#include <sqlext.h>

using DulStatementCalls::Repeat;

// The statement must have been prepared or executed first. `count` is written whatever the
// outcome, and a failed call normally leaves it 0, so check the status before taking 0 as "no
// parameters".
DataEngineReturnStatus DulStatement::NumberOfParameterMarkers(short& count)
{
    SQLSMALLINT markers = 0;
    const SQLRETURN rc = Repeat([&] { return SQLNumParams(static_cast<SQLHSTMT>(m_hstmt), &markers); });
    count = markers;
    return Status(rc, DulDataEngineException::NumParams);
}

// The driver keeps the addresses `value` and `indicator` and reads them when the statement runs,
// not here. Both must stay valid until then, or until UnbindAllParameters. For data supplied at
// execution time, `value` need not point to data: it comes back from GetParameterInfo and can be
// any mark the caller knows.
DataEngineReturnStatus DulStatement::BindParameter(unsigned short parameter, OdbcCDataType cType, SqlDataType sqlType,
                                                   long precision, short scale, void* value, long* indicator)
{
    const SQLRETURN rc =
        SQLSetParam(static_cast<SQLHSTMT>(m_hstmt), parameter, ConvertToOdbcCDataType(cType),
                    SqlDataTypeToOdbcDataType(sqlType), static_cast<SQLULEN>(precision), scale, value, indicator);
    return Status(rc, DulDataEngineException::SetParam);
}

// Drops the bindings alone; the prepared statement and an open cursor stay. Afterwards the bound
// buffers may be released.
DataEngineReturnStatus DulStatement::UnbindAllParameters()
{
    return Status(SQLFreeStmt(static_cast<SQLHSTMT>(m_hstmt), SQL_RESET_PARAMS), DulDataEngineException::FreeStmt);
}

// All four outputs are written even on failure, normally with the starting values: type, size and
// digits 0, nullable -1. The single-value methods below each make this whole call again, so a
// caller that needs several values does better to call this once.
DataEngineReturnStatus DulStatement::DescribeParameter(unsigned short parameter, short& type, unsigned long& size,
                                                       short& digits, short& nullable)
{
    SQLSMALLINT odbcType = 0, decimals = 0, nulls = -1;
    SQLULEN columnSize = 0;
    const SQLRETURN rc = Repeat([&] {
        return SQLDescribeParam(static_cast<SQLHSTMT>(m_hstmt), parameter, &odbcType, &columnSize, &decimals, &nulls);
    });
    type = odbcType;
    size = columnSize;
    digits = decimals;
    nullable = nulls;
    return Status(rc, DulDataEngineException::DescribeParam);
}

// Unlike ResultColumnSqlDataType, this sets `type` after a failure as well, from whatever code is
// there, so look at the status first.
DataEngineReturnStatus DulStatement::ParameterSqlDataType(unsigned short parameter, SqlDataType& type)
{
    short odbcType = 0, digits = 0, nullable = 0;
    unsigned long size = 0;
    const DataEngineReturnStatus status = DescribeParameter(parameter, odbcType, size, digits, nullable);
    type = OdbcDataTypeToSqlDataType(odbcType, 0);
    return status;
}

DataEngineReturnStatus DulStatement::ParameterPrecision(unsigned short parameter, unsigned long& precision)
{
    short odbcType = 0, digits = 0, nullable = 0;
    return DescribeParameter(parameter, odbcType, precision, digits, nullable);
}

DataEngineReturnStatus DulStatement::ParameterScale(unsigned short parameter, short& scale)
{
    short odbcType = 0, nullable = 0;
    unsigned long size = 0;
    return DescribeParameter(parameter, odbcType, size, scale, nullable);
}

DataEngineReturnStatus DulStatement::ParameterNullCapability(unsigned short parameter, NullCapability& capability)
{
    short odbcType = 0, digits = 0, nullable = -1;
    unsigned long size = 0;
    const DataEngineReturnStatus status = DescribeParameter(parameter, odbcType, size, digits, nullable);
    // Just ODBC's 0, 1 and 2 are taken over; the -1 of an unanswered call leaves `capability` as
    // it was.
    if (DulSucceeded(status) && nullable >= 0 && nullable <= 2)
        capability = static_cast<NullCapability>(nullable);
    return status;
}

// Drives the supply of data after an execution that needs it. Each NeedData answer puts into
// `value` the address bound for the next waiting parameter; the caller sends its data with
// SetParameterValue and calls this again. Any other answer ends the round and is the outcome of
// the execution itself.
DataEngineReturnStatus DulStatement::GetParameterInfo(void** value)
{
    const SQLRETURN rc = SQLParamData(static_cast<SQLHSTMT>(m_hstmt), value);
    // Has to be sorted out first, because SQL_NEED_DATA is not one of ODBC's success codes and yet
    // is the normal answer here.
    if (rc == SQL_NEED_DATA)
        return NeedData;
    return StatusOrStill(rc, DulDataEngineException::ParamData);
}

// Belongs between two calls of GetParameterInfo. Long character or binary data may be sent in
// pieces, in order: 10,000 bytes in blocks of 4,000 take three calls, of 4,000, 4,000 and 2,000.
DataEngineReturnStatus DulStatement::SetParameterValue(void* value, long length)
{
    return StatusOrStill(SQLPutData(static_cast<SQLHSTMT>(m_hstmt), value, length), DulDataEngineException::PutData);
}

// With rows = 100, each bound value and indicator has to be an array of 100 elements. The driver
// keeps `row` and writes the current row number there during execution, so it must outlive the
// execution and not be a local of a function that returns earlier.
DataEngineReturnStatus DulStatement::SetMultipleParameterValues(unsigned long rows, unsigned long* row)
{
    return Status(SQLParamOptions(static_cast<SQLHSTMT>(m_hstmt), rows, row), DulDataEngineException::ParamOptions);
}
