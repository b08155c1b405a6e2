/*
 * Moves rows from a statement into a file and reads them back. While fetching, DescribeColumns
 * comes first, then BindColumns, and after each fetch CompleteFetchedRow before AppendFetchedRow,
 * because it settles whether a value lies in the bound buffer or in m_longValue. The driver writes
 * into buffers that the column array owns, so the array must not be resized while it is bound.
 * AppendRow writes the values held by the columns instead. Both ways end in AppendValues, whose
 * result is the position ReadOffsets takes; the offsets read there go to ReadValue.
 */
#include "KvlRowStore.h"

#include "KvlStatement.h"

#include <cstring>
#include <sqlext.h>

namespace {

// A driver may report gigabytes for long data: the buffer bound for a value
// stays below this, and a longer value is read whole apart.
constexpr uint32_t kLargestBoundValue = 1u << 20;

// The bytes a value of the column takes as text, without the terminator. A
// driver may describe a number by its byte width (4 for INTEGER) or by its
// digits alone, and a number or date that does not fit is an error, not a
// truncation: the room goes by the longest text its type can have.
uint32_t TextLength(const KvlDynamicData& column)
{
    uint32_t longest = 0;
    switch (column.m_nSqlType) {
    case SQL_BIT: longest = 1; break;
    case SQL_TINYINT: longest = 4; break;   // -128
    case SQL_SMALLINT: longest = 6; break;  // -32768
    case SQL_INTEGER: longest = 11; break;  // -2147483648
    case SQL_BIGINT: longest = 20; break;   // -9223372036854775808
    // Digits, sign, point and a leading zero when all digits are decimals.
    case SQL_DECIMAL:
    // A DECIMAL of 5 digits, all of them decimals, gives "-0.12345": 8 characters, or 5 + 3.
    case SQL_NUMERIC: longest = column.m_nSize + 3; break;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE: longest = 24; break;   // -1.7976931348623157e+308
    case SQL_DATE:
    case SQL_TYPE_DATE: longest = 10; break;
    case SQL_TIME:
    case SQL_TYPE_TIME: longest = 18; break; // hh:mm:ss.fffffffff
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP: longest = 29; break;
    case SQL_GUID: longest = 36; break;
    default: break;
    }
    // The larger figure wins: an INTEGER described as 4 bytes gets 11, while a character type,
    // which has no case above, keeps its described size.
    return longest > column.m_nSize ? longest : column.m_nSize;
}

void Put(std::vector<char>& row, const void* data, size_t count)
{
    const char* bytes = static_cast<const char*>(data);
    row.insert(row.end(), bytes, bytes + count);
}

// The row format's positions are 32-bit and signed.
constexpr uint64_t kLargestPosition = INT32_MAX;

// Builds the whole row in memory and writes it at once. For "abc" and a NULL at file end 100, the
// length fields lie at 100 and 107 and the table at 111, which is returned; the row takes 2 * 8 +
// 3 = 19 bytes.
int32_t AppendValues(CFile& file, size_t count, const std::vector<int32_t>& lengths,
                     const std::vector<const char*>& values, std::vector<int32_t>& offsets)
{
    // Each column costs two 32-bit numbers, its length field and its table entry, besides its
    // bytes.
    uint64_t bytes = count * 2 * sizeof(int32_t);
    for (size_t i = 0; i < count; ++i)
        bytes += lengths[i] > 0 ? static_cast<uint64_t>(lengths[i]) : 0;
    const uint64_t end = file.SeekToEnd();
    // Tested in 64 bits and before anything is written: a refused row leaves the file as it was,
    // and the 32-bit casts below lose nothing.
    if (end + bytes > kLargestPosition)
        AfxThrowFileException(CFileException::diskFull);
    const int32_t start = static_cast<int32_t>(end);
    // Kept per thread, so its memory is reused from row to row; hence the clear before filling.
    thread_local std::vector<char> row;
    row.clear();
    offsets.resize(count);
    for (size_t i = 0; i < count; ++i) {
        offsets[i] = start + static_cast<int32_t>(row.size());
        Put(row, &lengths[i], sizeof(int32_t));
        if (lengths[i] > 0)
            Put(row, values[i], static_cast<size_t>(lengths[i]));
    }
    const int32_t table = start + static_cast<int32_t>(row.size());
    Put(row, offsets.data(), offsets.size() * sizeof(int32_t));
    file.Write(row.data(), static_cast<UINT>(row.size()));
    return table;
}

} // namespace

// Keeps m_strValue and m_nLength in step, which AppendRow relies on. A null text or a negative
// length means NULL; a text with length 0 is an empty value.
void KvlDynamicData::SetValue(const char* text, int32_t length)
{
    if (text == nullptr || length < 0) {
        m_strValue = DulString();
        m_strValue.SetNull(TRUE);
        m_nLength = -1;
        return;
    }
    m_strValue = DulString(text, length);
    m_nLength = length;
}

int32_t KvlDynamicData::FetchedLength() const
{
    if (m_bindIndicator == SQL_NULL_DATA)
        return -1;
    // The indicator of a long value may be SQL_NO_TOTAL, which is no length, so the size of the
    // text read counts.
    if (m_bLongValue)
        return static_cast<int32_t>(m_longValue.size());
    return static_cast<int32_t>(m_bindIndicator);
}

// NULL and an empty value both give an empty string here; FetchedLength tells them apart.
CString KvlDynamicData::FetchedText() const
{
    const int32_t length = FetchedLength();
    return length < 0 ? CString() : CString(FetchedData(), length);
}

namespace KvlRowStore {

BOOL DescribeColumns(KvlStatement& statement, KvlColumnArray& columns)
{
    columns.clear();
    // m_nColumns is -1 until NumResultCols has succeeded; the array is then empty and the result
    // TRUE.
    columns.resize(statement.m_nColumns > 0 ? statement.m_nColumns : 0);
    for (size_t i = 0; i < columns.size(); ++i) {
        KvlDynamicData& column = columns[i];
        column.m_nIndex = static_cast<int32_t>(i);
        short type = 0, scale = 0, nullable = 0;
        unsigned long size = 0;
        // ODBC numbers columns from 1, the array from 0.
        if (!statement.DescribeCol(static_cast<long>(i + 1), column.m_strHeading, type, size, scale, nullable))
            return FALSE;
        column.m_nSqlType = type;
        column.m_nSize = static_cast<uint32_t>(size > kLargestBoundValue ? kLargestBoundValue : size);
        column.m_nScale = scale;
        column.m_nNullable = nullable;
    }
    return TRUE;
}

// The driver keeps the addresses given here and writes to them at each fetch. The terminator has
// to come out of extra, as TextLength does not count it.
BOOL BindColumns(KvlStatement& statement, KvlColumnArray& columns, uint32_t extra)
{
    for (size_t i = 0; i < columns.size(); ++i) {
        KvlDynamicData& column = columns[i];
        column.m_bindBuffer.assign(TextLength(column) + extra, '\0');
        if (!statement.BindCol(static_cast<long>(i + 1), column.m_bindBuffer.data(),
                               static_cast<long>(column.m_bindBuffer.size()), &column.m_bindIndicator))
            return FALSE;
    }
    return TRUE;
}

BOOL CompleteFetchedRow(KvlStatement& statement, KvlColumnArray& columns)
{
    for (size_t i = 0; i < columns.size(); ++i) {
        KvlDynamicData& column = columns[i];
        const SQLLEN room = static_cast<SQLLEN>(column.m_bindBuffer.size()) - 1;
        const SQLLEN indicator = column.m_bindIndicator;
        // A buffer of 12 bytes has room for 11: an indicator of 11 fits, 12 makes the value long.
        // SQL_NULL_DATA is negative but not SQL_NO_TOTAL, so a NULL is not read again.
        column.m_bLongValue = indicator == SQL_NO_TOTAL || indicator > room;
        if (!column.m_bLongValue)
            continue;
        if (!statement.GetLongData(static_cast<long>(i + 1), column.m_longValue, kLargestPosition)) {
            CString line;
            line.Format("E - State:22001,Native:0,Origin:[KVDATA]\nThe value of column %d (%s) is longer than "
                        "the %ld bytes read with its row and could not be read whole.",
                        static_cast<int>(i + 1), static_cast<const char*>(column.m_strHeading),
                        static_cast<long>(room));
            statement.m_strErrors.Add(line);
            return FALSE;
        }
    }
    return TRUE;
}

// Gathers only pointers into the columns' buffers, so the row must be written before the next
// fetch overwrites them.
int32_t AppendFetchedRow(CFile& file, const KvlColumnArray& columns)
{
    thread_local std::vector<int32_t> lengths, offsets;
    thread_local std::vector<const char*> values;
    lengths.resize(columns.size());
    values.resize(columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        lengths[i] = columns[i].FetchedLength();
        values[i] = columns[i].FetchedData();
    }
    return AppendValues(file, columns.size(), lengths, values, offsets);
}

// Allows for NULL columns through their length of -1, at which AppendValues does not touch the
// value's pointer.
int32_t AppendRow(CFile& file, const KvlColumnArray& columns, std::vector<int32_t>& offsets)
{
    std::vector<int32_t> lengths(columns.size());
    std::vector<const char*> values(columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        lengths[i] = columns[i].m_nLength;
        values[i] = columns[i].m_strValue;
    }
    return AppendValues(file, columns.size(), lengths, values, offsets);
}

// The caller sizes offsets to the number of columns beforehand, as that size decides how much is
// read.
void ReadOffsets(CFile& file, int32_t position, std::vector<int32_t>& offsets)
{
    const UINT bytes = static_cast<UINT>(offsets.size() * sizeof(int32_t));
    file.Seek(position, CFile::begin);
    if (file.Read(offsets.data(), bytes) != bytes)
        AfxThrowFileException(CFileException::endOfFile);
}

// Leaves the column as it was when it throws, since SetValue comes last.
void ReadValue(CFile& file, int32_t offset, KvlDynamicData& column)
{
    int32_t length = 0;
    file.Seek(offset, CFile::begin);
    if (file.Read(&length, sizeof length) != sizeof length)
        AfxThrowFileException(CFileException::endOfFile);
    // A length that runs past the end of the file is damage, not a value to allocate.
    if (length > static_cast<int32_t>(kLargestBoundValue)
        && static_cast<uint64_t>(offset) + sizeof length + static_cast<uint64_t>(length) > file.GetLength())
        AfxThrowFileException(CFileException::invalidFile);
    if (length < 0) {
        column.SetValue(nullptr, -1);
        return;
    }
    thread_local std::vector<char> bytes;
    bytes.resize(static_cast<size_t>(length));
    // Lengths up to the bound of 1 MiB skip the test against the file's size, so a value cut off
    // by the file's end shows here as a short read.
    if (length > 0 && file.Read(bytes.data(), static_cast<UINT>(length)) != static_cast<UINT>(length))
        AfxThrowFileException(CFileException::endOfFile);
    column.SetValue(bytes.data(), length);
}

} // namespace KvlRowStore
