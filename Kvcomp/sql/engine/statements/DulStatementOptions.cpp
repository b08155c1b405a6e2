// DulStatement's statement options and cursor operations.
#include "DulStatement.h"

#include "DulDataEngineException.h"
#include "DulStatementCalls.h"
#include "DulStatementSettings.h"

#include <sqlext.h>

#include <vector>

// The setters below that change a statement option go through here, so the driver and m_settings
// are told together. A value the driver refuses is not recorded; one accepted with a warning is
// recorded as it was asked for, even if the driver chose a near one.
DataEngineReturnStatus DulStatement::SetOption(unsigned short option, unsigned long value)
{
    const SQLRETURN rc = SQLSetStmtOption(static_cast<SQLHSTMT>(m_hstmt), option, value);
    if (SQL_SUCCEEDED(rc))
        m_settings->Set(option, value);
    return Status(rc, DulDataEngineException::General);
}

// Asks the driver and not m_settings, so the answer is the value really in force. `value` is
// written on success alone.
DataEngineReturnStatus DulStatement::GetOption(unsigned short option, unsigned long& value)
{
    SQLULEN answer = 0;
    const DataEngineReturnStatus status =
        Status(SQLGetStmtOption(static_cast<SQLHSTMT>(m_hstmt), option, &answer), DulDataEngineException::GetStmtOption);
    if (DulSucceeded(status))
        value = static_cast<unsigned long>(answer);
    return status;
}

// Switching this on changes what callers get back: methods ending in StatusOrStill may then report
// a call as unfinished, while those using Repeat still wait for the driver.
DataEngineReturnStatus DulStatement::SetAsynchronousAttribute(int enabled)
{
    return SetOption(SQL_ASYNC_ENABLE, enabled ? SQL_ASYNC_ENABLE_ON : SQL_ASYNC_ENABLE_OFF);
}

DataEngineReturnStatus DulStatement::AsynchronousAttribute(int& enabled)
{
    unsigned long value = 0;
    const DataEngineReturnStatus status = GetOption(SQL_ASYNC_ENABLE, value);
    if (DulSucceeded(status))
        enabled = value == SQL_ASYNC_ENABLE_ON;
    return status;
}

// SQL_BIND_BY_COLUMN (0) binds each column to an array of its own; another value is the size in
// bytes of one row structure. With 24, the driver finds a column's value for the third row 48
// bytes after the bound address.
DataEngineReturnStatus DulStatement::SetExtendedFetchBindType(unsigned long type)
{
    return SetOption(SQL_BIND_TYPE, type);
}

DataEngineReturnStatus DulStatement::ExtendedFetchBindType(unsigned long& type)
{
    return GetOption(SQL_BIND_TYPE, type);
}

// 0 means no limit. A longer character or binary value is cut by the driver to this many bytes,
// without a warning.
DataEngineReturnStatus DulStatement::SetMaximumResultColumnLength(unsigned long length)
{
    return SetOption(SQL_MAX_LENGTH, length);
}

DataEngineReturnStatus DulStatement::MaximumResultColumnLength(unsigned long& length)
{
    return GetOption(SQL_MAX_LENGTH, length);
}

// 0 lets a statement run without a time limit.
DataEngineReturnStatus DulStatement::SetExecuteTimeOut(unsigned long seconds)
{
    return SetOption(SQL_QUERY_TIMEOUT, seconds);
}

DataEngineReturnStatus DulStatement::ExecuteTimeOut(unsigned long& seconds)
{
    return GetOption(SQL_QUERY_TIMEOUT, seconds);
}

DataEngineReturnStatus DulStatement::SetMaximumResultRows(unsigned long rows)
{
    return SetOption(SQL_MAX_ROWS, rows);
}

DataEngineReturnStatus DulStatement::MaximumResultRows(unsigned long& rows)
{
    return GetOption(SQL_MAX_ROWS, rows);
}

// The sense is reversed: 1 tells the driver not to look for ODBC escape clauses, so SQL text with
// {d '...'} goes to the data source untranslated. The number is passed on as it is, so give 0 or
// 1.
DataEngineReturnStatus DulStatement::SetEscapeClauseScanOption(int noScan)
{
    return SetOption(SQL_NOSCAN, static_cast<unsigned long>(noScan));
}

DataEngineReturnStatus DulStatement::EscapeClauseScanOption(int& noScan)
{
    unsigned long value = 0;
    const DataEngineReturnStatus status = GetOption(SQL_NOSCAN, value);
    if (DulSucceeded(status))
        noScan = value != 0;
    return status;
}

// Unlike the option getters, this one overwrites its output on failure too, with an empty name.
DataEngineReturnStatus DulStatement::CursorName(CString& name)
{
    // A name longer than the first buffer is asked for again in full.
    std::vector<SQLCHAR> buffer;
    // No Repeat is needed, as SQLGetCursorName is not among the calls ODBC runs asynchronously.
    const SQLRETURN rc = DulStatementCalls::ReadText(buffer, [&](SQLCHAR* text, SQLSMALLINT room, SQLSMALLINT* length) {
        return SQLGetCursorName(static_cast<SQLHSTMT>(m_hstmt), text, room, length);
    });
    const DataEngineReturnStatus status = Status(rc, DulDataEngineException::GetCursorName);
    name = DulSucceeded(status) ? CString(reinterpret_cast<const char*>(buffer.data())) : CString();
    return status;
}

// ODBC wants a name that is unique within the connection, set before the statement has an open
// cursor. The const_cast only suits the prototype; the driver reads the text up to its terminator.
DataEngineReturnStatus DulStatement::SetCursorName(const CString& name)
{
    SQLCHAR* text = reinterpret_cast<SQLCHAR*>(const_cast<char*>(static_cast<const char*>(name)));
    return Status(SQLSetCursorName(static_cast<SQLHSTMT>(m_hstmt), text, SQL_NTS),
                  DulDataEngineException::SetCursorName);
}

// Rows count from 1 within the rowset last fetched, not within the whole result. Row 0 applies an
// operation that allows it, such as a delete, to each row of the rowset.
DataEngineReturnStatus DulStatement::SetCursorPosition(short row, int option, int lock)
{
    const SQLRETURN rc = SQLSetPos(static_cast<SQLHSTMT>(m_hstmt), static_cast<SQLSETPOSIROW>(row),
                                   static_cast<SQLUSMALLINT>(option), static_cast<SQLUSMALLINT>(lock));
    return Status(rc, DulDataEngineException::SetPos);
}

// A positive keyset is a number of rows; 0 and the negative values are ODBC's codes for the cursor
// kind: 0 forward-only, -1 keyset-driven, -2 dynamic, -3 static.
DataEngineReturnStatus DulStatement::SetCursorScrollOptions(Concurrency concurrency, long keyset,
                                                            unsigned short rowset)
{
    const SQLRETURN rc =
        SQLSetScrollOptions(static_cast<SQLHSTMT>(m_hstmt), static_cast<SQLUSMALLINT>(concurrency), keyset, rowset);
    return Status(rc, DulDataEngineException::SetScrollOptions);
}
