// DulStatement::GetData: one column of the current row, with a null flag.
#include "DulStatement.h"

#include "DulDataEngineException.h"

#include "DulDataEngineError.h"
#include "DulStatementCalls.h"

#include <sqlext.h>

#include <vector>

DataEngineReturnStatus DulStatement::GetData(long column, short cType, void* buffer, long length, int& isNull)
{
    isNull = 1;
    SQLLEN indicator = 0;
    const SQLRETURN rc = DulStatementCalls::Poll(
        [&] {
            return SQLGetData(static_cast<SQLHSTMT>(m_hstmt), static_cast<SQLUSMALLINT>(column), cType, buffer,
                              length, &indicator);
        },
        0);
    if (rc == SQL_NO_DATA)
        return NoDataFound;
    if (SQL_SUCCEEDED(rc) && indicator != SQL_NULL_DATA)
        isNull = 0;
    return Status(rc, DulDataEngineException::GetData);
}

DataEngineReturnStatus DulStatement::GetData(long column, CString& text, long length, int& isNull)
{
    // The driver always terminates what it writes; a buffer of at least one
    // byte leaves room for that even when the caller asks for nothing.
    std::vector<char> buffer(static_cast<size_t>(length > 0 ? length : 1), 0);
    const DataEngineReturnStatus status =
        GetData(column, SQL_C_CHAR, buffer.data(), static_cast<long>(buffer.size()), isNull);
    text = isNull ? CString() : CString(buffer.data());
    return status;
}

DataEngineReturnStatus DulStatement::GetData(long column, long& value, int& isNull)
{
    SQLINTEGER number = 0;
    const DataEngineReturnStatus status = GetData(column, SQL_C_LONG, &number, 0, isNull);
    if (!isNull)
        value = number;
    return status;
}

DataEngineReturnStatus DulStatement::GetData(long column, short& value, int& isNull)
{
    return GetData(column, SQL_C_SHORT, &value, 0, isNull);
}

DataEngineReturnStatus DulStatement::GetData(long column, double& value, int& isNull)
{
    return GetData(column, SQL_C_DOUBLE, &value, 0, isNull);
}
