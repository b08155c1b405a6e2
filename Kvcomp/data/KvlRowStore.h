#pragma once
// The row format shared by the cached and the temporary-file result sets:
// per column an i32 length (-1 for NULL) and that many bytes, then the
// offset table (one i32 per column: where its length field lies). A row is
// addressed by the position of its offset table.
#include <DulString.h>
#include <mfc/afx.h>

#include <sql.h>

#include <string>
#include <vector>

class KvlStatement;

// One result column, with the value it currently holds and, while rows are
// fetched, the buffer bound to the statement.
struct KvlDynamicData {
    int32_t m_nIndex = 0;
    CString m_strHeading;
    int16_t m_nSqlType = 1;
    uint32_t m_nSize = 0;
    int16_t m_nScale = 0;
    int16_t m_nNullable = 0;
    DulString m_strValue; // null for a NULL value
    int32_t m_nLength = 0; // -1 for NULL

    std::vector<char> m_bindBuffer;
    SQLLEN m_bindIndicator = 0;
    // A fetched value longer than the bound buffer, read whole.
    std::string m_longValue;
    bool m_bLongValue = false;

    void SetValue(const char* text, int32_t length);
    // The value of the row fetched last, once CompleteFetchedRow has run:
    // its bytes and length (-1 for NULL).
    const char* FetchedData() const { return m_bLongValue ? m_longValue.data() : m_bindBuffer.data(); }
    int32_t FetchedLength() const;
    CString FetchedText() const;
};

typedef std::vector<KvlDynamicData> KvlColumnArray;

namespace KvlRowStore {

// Describes every column of the statement's result; FALSE when one fails.
BOOL DescribeColumns(KvlStatement& statement, KvlColumnArray& columns);
// Binds each column as text with room for its longest text + extra bytes.
BOOL BindColumns(KvlStatement& statement, KvlColumnArray& columns, uint32_t extra);

// After a fetch: reads whole every value longer than its bound buffer. On
// failure the statement's errors end with a line saying which column.
BOOL CompleteFetchedRow(KvlStatement& statement, KvlColumnArray& columns);
// Appends the fetched values at the end of file; a row the file's 32-bit
// positions cannot reach throws CFileException diskFull.
int32_t AppendFetchedRow(CFile& file, const KvlColumnArray& columns);
// Appends the values the columns hold; offsets receives the row's table.
int32_t AppendRow(CFile& file, const KvlColumnArray& columns, std::vector<int32_t>& offsets);

// Reads the offset table at position.
void ReadOffsets(CFile& file, int32_t position, std::vector<int32_t>& offsets);
// Reads one value at offset into column.
void ReadValue(CFile& file, int32_t offset, KvlDynamicData& column);

} // namespace KvlRowStore
