// DulStatement's result-column attributes, read with SQLColAttributes.
#include "DulStatement.h"

#include "DulDataEngineException.h"

#include "DulStatementCalls.h"

#include <sqlext.h>

#include <vector>

using DulStatementCalls::Repeat;

// Reads one numeric attribute for the methods below. Repeat holds the caller until the driver is
// done, even in asynchronous mode. `value` is written on success alone, so whatever the caller put
// there beforehand survives a failure; the methods that start from -1 depend on this.
DataEngineReturnStatus DulStatement::IntegralColumnAttribute(unsigned short column, int descriptor, long& value)
{
    // The driver writes a whole SQLLEN, which on 64-bit Windows is wider than a long, so it needs
    // this local and cannot write to `value` directly.
    SQLLEN number = 0;
    const SQLRETURN rc = Repeat([&] {
        return SQLColAttributes(static_cast<SQLHSTMT>(m_hstmt), column, static_cast<SQLUSMALLINT>(descriptor),
                                nullptr, 0, nullptr, &number);
    });
    const DataEngineReturnStatus status = Status(rc, DulDataEngineException::ColumnAttributes);
    if (DulSucceeded(status))
        value = static_cast<long>(number);
    return status;
}

// Reads one text attribute; `text` keeps its old content when the driver reports a failure.
DataEngineReturnStatus DulStatement::StringColumnAttribute(unsigned short column, int descriptor, CString& text)
{
    // A text longer than the first buffer is asked for again in full.
    std::vector<SQLCHAR> buffer;
    // Repeat has to sit inside ReadText: a still-executing code is no success, so ReadText would
    // take it as the end and return an unfilled buffer. For a text of 600 characters the first
    // round has 512 bytes and 600 + 1 >= 512, so it counts as cut; the next buffer is max(601,
    // 1024) = 1024 bytes, and 601 < 1024 ends the loop.
    const SQLRETURN rc = DulStatementCalls::ReadText(buffer, [&](SQLCHAR* data, SQLSMALLINT room, SQLSMALLINT* length) {
        return Repeat([&] {
            return SQLColAttributes(static_cast<SQLHSTMT>(m_hstmt), column, static_cast<SQLUSMALLINT>(descriptor),
                                    data, room, length, nullptr);
        });
    });
    const DataEngineReturnStatus status = Status(rc, DulDataEngineException::ColumnAttributes);
    if (DulSucceeded(status))
        text = reinterpret_cast<const char*>(buffer.data());
    return status;
}

// Columns count from 1, as in ODBC, where 0 is the bookmark column.
DataEngineReturnStatus DulStatement::ResultColumnName(unsigned short column, CString& name)
{
    return StringColumnAttribute(column, SQL_COLUMN_NAME, name);
}

DataEngineReturnStatus DulStatement::ResultColumnDataTypeName(unsigned short column, CString& name)
{
    return StringColumnAttribute(column, SQL_COLUMN_TYPE_NAME, name);
}

// The driver's code is an ODBC type number, which fits a short, and is translated to the engine's
// type only after a successful read; on failure `type` is left alone.
DataEngineReturnStatus DulStatement::ResultColumnSqlDataType(unsigned short column, SqlDataType& type)
{
    long odbcType = 0;
    const DataEngineReturnStatus status = IntegralColumnAttribute(column, SQL_COLUMN_TYPE, odbcType);
    if (DulSucceeded(status))
        type = OdbcDataTypeToSqlDataType(static_cast<short>(odbcType), 0);
    return status;
}

DataEngineReturnStatus DulStatement::ResultColumnLength(unsigned short column, long& length)
{
    return IntegralColumnAttribute(column, SQL_COLUMN_LENGTH, length);
}

DataEngineReturnStatus DulStatement::ResultColumnPrecision(unsigned short column, long& precision)
{
    return IntegralColumnAttribute(column, SQL_COLUMN_PRECISION, precision);
}

DataEngineReturnStatus DulStatement::ResultColumnScale(unsigned short column, long& scale)
{
    return IntegralColumnAttribute(column, SQL_COLUMN_SCALE, scale);
}

// The count leaves out the terminator, so a text buffer needs one byte more: a signed 32-bit
// integer shows in up to 11 characters (a sign and ten digits) and needs 12.
DataEngineReturnStatus DulStatement::ResultColumnDisplaySize(unsigned short column, long& size)
{
    return IntegralColumnAttribute(column, SQL_COLUMN_DISPLAY_SIZE, size);
}

namespace {

// Writes `value` to `target` when it is one of 0..last; other answers leave it.
template <class Target>
void KeepInRange(long value, long last, Target& target)
{
    // The test comes before the cast so that a number without an enumerator cannot get into an
    // enum. With last = 2, the values 0, 1 and 2 pass, while 3 and the callers' starting -1 leave
    // the target as it was.
    if (value >= 0 && value <= last)
        target = static_cast<Target>(value);
}

} // namespace

DataEngineReturnStatus DulStatement::ResultColumnNullCapability(unsigned short column, NullCapability& nullable)
{
    // Starts outside the accepted range: if the read fails, -1 is still here and KeepInRange does
    // not touch `nullable`. Starting from 0 would report "no nulls" for a failed read.
    long value = -1;
    const DataEngineReturnStatus status = IntegralColumnAttribute(column, SQL_COLUMN_NULLABLE, value);
    // ODBC's answers are 0 for no nulls, 1 for nullable and 2 for unknown.
    KeepInRange(value, 2, nullable);
    return status;
}

DataEngineReturnStatus DulStatement::ResultColumnSearchCapability(unsigned short column, SearchCapability& searchable)
{
    long value = -1;
    const DataEngineReturnStatus status = IntegralColumnAttribute(column, SQL_COLUMN_SEARCHABLE, value);
    // The limit is 3 here because ODBC has four answers: not searchable, LIKE only, all but LIKE,
    // and fully searchable.
    KeepInRange(value, 3, searchable);
    return status;
}

DataEngineReturnStatus DulStatement::ResultColumnUpdatable(unsigned short column, int& updatable)
{
    // 0 read-only, 1 writable, 2 unknown, as the driver tells it.
    long value = -1;
    const DataEngineReturnStatus status = IntegralColumnAttribute(column, SQL_COLUMN_UPDATABLE, value);
    KeepInRange(value, 2, updatable);
    return status;
}

namespace {

// Folds a numeric answer into a flag: any non-zero value gives 1. After a failure the flag keeps
// what the caller had in it, and the status is handed on unchanged.
DataEngineReturnStatus FlagOf(DataEngineReturnStatus status, long value, int& flag)
{
    if (DulSucceeded(status))
        flag = value != 0;
    return status;
}

} // namespace

DataEngineReturnStatus DulStatement::ResultColumnUnsigned(unsigned short column, int& isUnsigned)
{
    long value = 0;
    return FlagOf(IntegralColumnAttribute(column, SQL_COLUMN_UNSIGNED, value), value, isUnsigned);
}

DataEngineReturnStatus DulStatement::ResultColumnIsMoney(unsigned short column, int& isMoney)
{
    long value = 0;
    return FlagOf(IntegralColumnAttribute(column, SQL_COLUMN_MONEY, value), value, isMoney);
}

DataEngineReturnStatus DulStatement::ResultColumnAutoIncrementCapable(unsigned short column, int& autoIncrement)
{
    long value = 0;
    return FlagOf(IntegralColumnAttribute(column, SQL_COLUMN_AUTO_INCREMENT, value), value, autoIncrement);
}

DataEngineReturnStatus DulStatement::ResultColumnCaseSensitive(unsigned short column, int& caseSensitive)
{
    long value = 0;
    return FlagOf(IntegralColumnAttribute(column, SQL_COLUMN_CASE_SENSITIVE, value), value, caseSensitive);
}
