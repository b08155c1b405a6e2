// DulStatement: life cycle, execution, description, binding and fetching.
#include "DulStatement.h"

#include "DulConnection.h"
#include "DulDataEngineError.h"
#include "DulStatementCalls.h"
#include "DulStatementSettings.h"

#include <sqlext.h>

#include <vector>

using DulStatementCalls::Poll;
using DulStatementCalls::Repeat;
using Cause = DulDataEngineException::DataEngineExceptionCause;

// Wraps one ODBC statement handle and turns the return codes of its calls into
// DataEngineReturnStatus values. The statement owns the handle, the error record and the settings,
// and borrows the connection. Codes pass through Status, which fills the error record, or through
// StatusOrStill where the driver may still be working. Successful column bindings are also noted
// in m_settings, so that they can be made again when FetchEnded moves the statement to a fresh
// handle.
DulStatement::DulStatement(DulConnection* connection, void* hstmt)
    : m_hstmt(hstmt), m_connection(connection), m_error(new DulDataEngineError), m_settings(new DulStatementSettings)
{
}

DulStatement::~DulStatement()
{
    // SQL_DROP frees the handle itself, unlike SQL_CLOSE and SQL_UNBIND below, which leave it
    // usable. The connection is not deleted because it is not owned.
    SQLFreeStmt(static_cast<SQLHSTMT>(m_hstmt), SQL_DROP);
    delete m_settings;
    delete m_error;
}

DataEngineReturnStatus DulStatement::Status(short code, int cause)
{
    return m_error->SetError(nullptr, nullptr, m_hstmt, code, static_cast<Cause>(cause));
}

DataEngineReturnStatus DulStatement::StatusOrStill(short code, int cause)
{
    return code == SQL_STILL_EXECUTING ? StillExecuting : Status(code, cause);
}

DataEngineReturnStatus DulStatement::ExecuteDirect(const CString& text, int returnWhileExecuting)
{
    SQLHSTMT hstmt = static_cast<SQLHSTMT>(m_hstmt);
    // The ODBC call takes a non-const pointer, hence the cast; SQL_NTS tells the driver that the
    // text ends at its null character.
    SQLCHAR* sql = reinterpret_cast<SQLCHAR*>(const_cast<char*>(static_cast<const char*>(text)));
    const SQLRETURN rc = Poll([&] { return SQLExecDirect(hstmt, sql, SQL_NTS); }, returnWhileExecuting);
    // The driver is waiting for parameter values sent at execution. That is no failure, so the
    // error record is not touched.
    if (rc == SQL_NEED_DATA)
        return NeedData;
    return StatusOrStill(rc, DulDataEngineException::ExecDirect);
}

// Makes a single call without polling: on StillExecuting the caller has to repeat it with the same
// text.
DataEngineReturnStatus DulStatement::Prepare(const CString& text)
{
    SQLCHAR* sql = reinterpret_cast<SQLCHAR*>(const_cast<char*>(static_cast<const char*>(text)));
    return StatusOrStill(SQLPrepare(static_cast<SQLHSTMT>(m_hstmt), sql, SQL_NTS), DulDataEngineException::Prepare);
}

DataEngineReturnStatus DulStatement::Execute()
{
    const SQLRETURN rc = SQLExecute(static_cast<SQLHSTMT>(m_hstmt));
    if (rc == SQL_NEED_DATA)
        return NeedData;
    return StatusOrStill(rc, DulDataEngineException::Execute);
}

DataEngineReturnStatus DulStatement::CancelStatement()
{
    return Status(SQLCancel(static_cast<SQLHSTMT>(m_hstmt)), DulDataEngineException::Cancel);
}

DataEngineReturnStatus DulStatement::CloseCursor()
{
    // Drops the rows not yet fetched but keeps the column bindings and a prepared text, so the
    // statement can run again.
    return Status(SQLFreeStmt(static_cast<SQLHSTMT>(m_hstmt), SQL_CLOSE), DulDataEngineException::FreeStmt);
}

DataEngineReturnStatus DulStatement::UnbindAllColumns()
{
    const SQLRETURN rc = SQLFreeStmt(static_cast<SQLHSTMT>(m_hstmt), SQL_UNBIND);
    // The noted bindings are cleared only when the driver dropped its own, so the two lists stay
    // the same.
    if (SQL_SUCCEEDED(rc))
        m_settings->columns.clear();
    return Status(rc, DulDataEngineException::FreeStmt);
}

DataEngineReturnStatus DulStatement::MoreResults(int& more)
{
    const SQLRETURN rc = Repeat([&] { return SQLMoreResults(static_cast<SQLHSTMT>(m_hstmt)); });
    // Tells just that the code was not SQL_NO_DATA. An error sets it as well, so check the status
    // before relying on it.
    more = rc != SQL_NO_DATA;
    return Status(rc, DulDataEngineException::MoreResults);
}

DataEngineReturnStatus DulStatement::NumberOfResultColumns(short& count)
{
    SQLSMALLINT columns = 0;
    const SQLRETURN rc = Repeat([&] { return SQLNumResultCols(static_cast<SQLHSTMT>(m_hstmt), &columns); });
    count = columns;
    return Status(rc, DulDataEngineException::NumResultCols);
}

DataEngineReturnStatus DulStatement::ResultColumnAttributes(unsigned short column, CString& name, SqlDataType& type,
                                                            long& precision, short& scale, NullCapability& nullable)
{
    // A name longer than the first buffer is asked for again in full.
    std::vector<SQLCHAR> buffer;
    SQLSMALLINT odbcType = 0, digits = 0, nulls = 0;
    SQLULEN size = 0;
    const SQLRETURN rc = DulStatementCalls::ReadText(buffer, [&](SQLCHAR* text, SQLSMALLINT room, SQLSMALLINT* length) {
        return Repeat([&] {
            return SQLDescribeCol(static_cast<SQLHSTMT>(m_hstmt), column, text, room, length, &odbcType, &size,
                                  &digits, &nulls);
        });
    });
    const DataEngineReturnStatus status = Status(rc, DulDataEngineException::ColumnAttributes);
    // On a failure the outputs keep the values the caller put in them.
    if (!DulSucceeded(status))
        return status;
    name = reinterpret_cast<const char*>(buffer.data());
    precision = static_cast<long>(size);
    scale = digits;
    type = OdbcDataTypeToSqlDataType(odbcType, digits);
    // 0, 1 and 2 are the ODBC codes for not nullable, nullable and unknown. A driver that answers
    // anything else, say 7, leaves the caller's value in place.
    if (nulls >= 0 && nulls <= 2)
        nullable = static_cast<NullCapability>(nulls);
    return status;
}

DataEngineReturnStatus DulStatement::BindColumn(unsigned short column, OdbcCDataType type, void* buffer, long length,
                                                long* indicator)
{
    // The same record feeds the driver and the settings, so a binding made again later matches
    // this one exactly.
    const DulStatementSettings::Column binding{column, ConvertToOdbcCDataType(type), buffer, length, indicator};
    const SQLRETURN rc = SQLBindCol(static_cast<SQLHSTMT>(m_hstmt), binding.column, binding.cType, binding.buffer,
                                    binding.length, binding.indicator);
    if (SQL_SUCCEEDED(rc))
        m_settings->Bind(binding);
    return Status(rc, DulDataEngineException::BindCol);
}

DataEngineReturnStatus DulStatement::Fetch(int returnWhileExecuting)
{
    bool waited = false;
    const SQLRETURN rc = Poll(
        [&] {
            const SQLRETURN code = SQLFetch(static_cast<SQLHSTMT>(m_hstmt));
            // The last code alone would hide the wait. For SQL_STILL_EXECUTING followed by
            // SQL_NO_DATA, rc is SQL_NO_DATA while waited is true, and FetchEnded needs both.
            waited = waited || code == SQL_STILL_EXECUTING;
            return code;
        },
        returnWhileExecuting);
    // The status is taken before FetchEnded, which may replace the handle and with it the driver's
    // messages about this fetch.
    const DataEngineReturnStatus status =
        rc == SQL_NO_DATA ? NoDataFound : StatusOrStill(rc, DulDataEngineException::Fetch);
    FetchEnded(rc, waited, !SQL_SUCCEEDED(rc));
    return status;
}

DataEngineReturnStatus DulStatement::ExtendedFetch(FetchType type, long row, unsigned long* rowCount,
                                                   unsigned short* rowStatus)
{
    const SQLRETURN rc = SQLExtendedFetch(static_cast<SQLHSTMT>(m_hstmt), static_cast<SQLUSMALLINT>(type), row,
                                          rowCount, rowStatus);
    const DataEngineReturnStatus status =
        rc == SQL_NO_DATA ? NoDataFound : StatusOrStill(rc, DulDataEngineException::ExtendedFetch);
    // With a single call rc itself tells whether the driver still works. Unlike in Fetch, only
    // SQL_ERROR counts as stranding the handle here; SQL_NO_DATA does not.
    FetchEnded(rc, rc == SQL_STILL_EXECUTING, rc == SQL_ERROR);
    return status;
}

void DulStatement::GetJobName(CString& name) const
{
    name = m_connection ? m_connection->JobName() : CString();
}
