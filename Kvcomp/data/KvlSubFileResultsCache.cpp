// The cached copy of a set: its information sub-file ("I" + name) and the
// loads from it, with or without asking the host first.
#include "KvlSqlNames.h"
#include "KvlStatement.h"
#include "KvlSubFileResults.h"

#include <DulSubFile.h>

#include <cstring>

namespace {

// The host's native error code for "the cached copy is still current".
constexpr long kStillCurrent = 9301;

// Checks positions and lengths against the file's length, so damaged data ends in false. The
// methods return bool so that callers can chain them with && and stop at the first failure.
class InfoReader
{
public:
    explicit InfoReader(CFile& file) : m_file(file), m_length(file.GetLength()) {}

    bool At(uint32_t position)
    {
        // The end itself is allowed: in a 40-byte file position 40 passes and the next Get fails
        // on a short read, while 41 is refused here.
        if (position > m_length)
            return false;
        m_file.Seek(static_cast<LONG>(position), CFile::begin);
        return true;
    }
    template <class T>
    bool Get(T& value)
    {
        return Bytes(&value, sizeof value);
    }
    bool Text(CString& text)
    {
        uint32_t length = 0;
        // Checked before the buffer is made, so a damaged length cannot ask for more memory than
        // the file is long.
        if (!Get(length) || length > m_length)
            return false;
        std::vector<char> bytes(length);
        if (!Bytes(bytes.data(), length))
            return false;
        text = CString(bytes.data(), static_cast<int>(length));
        return true;
    }
    // A count of entries of at least size bytes each that the file can hold.
    bool Count(uint32_t& count, uint32_t size) { return Get(count) && count <= m_length / size; }

private:
    bool Bytes(void* buffer, uint32_t count) { return m_file.Read(buffer, count) == count; }

    CFile& m_file;
    uint32_t m_length;
};

// Appends the value's raw bytes. Get copies them straight back, so a field must have the same type
// on the writing and the reading side.
template <class T>
void Put(std::vector<char>& out, const T& value)
{
    const char* bytes = reinterpret_cast<const char*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof value);
}

// The length comes first, then the characters without a terminating zero: "abc" takes 4 + 3 = 7
// bytes.
void PutText(std::vector<char>& out, const CString& text)
{
    Put(out, static_cast<uint32_t>(text.GetLength()));
    out.insert(out.end(), static_cast<const char*>(text), static_cast<const char*>(text) + text.GetLength());
}

} // namespace

// The first four bytes tell where the handle starts. A file cut short gives FALSE, and
// ValidateAndLoad then runs the plain query.
BOOL KvlSubFileResults::ReadCacheHandle(DulSubFile& info, CString& handle)
{
    InfoReader reader(info);
    uint32_t position = 0;
    return reader.At(0) && reader.Get(position) && reader.At(position) && reader.Text(handle);
}

// The statement's outcome decides. Success means new rows, which replace the cached ones; failure
// with kStillCurrent opens the cached copy; another failure is reported in m_strErrors and leaves
// the copy as it was.
BOOL KvlSubFileResults::ValidateAndLoad()
{
    DulSubFile info;
    if (!AttachSource(info, m_bTemporary) || !info.Open("I" + m_strSubFileName, CFile::modeRead))
        return FALSE;
    CString handle;
    const BOOL haveHandle = ReadCacheHandle(info, handle);

    CString sql = m_strQuery;
    // Only the last percent sign is looked at. In a text ending in t > '%s' the handle a'b becomes
    // 'a''b'. A text ending in like 'x%' has a quote after its last percent sign, so the plain
    // query runs instead.
    const int percent = m_strValidationQuery.ReverseFind('%');
    if (haveHandle && !handle.IsEmpty() && !m_strValidationQuery.IsEmpty() && percent >= 0
        && m_strValidationQuery.Mid(percent + 1, 1) == "s") {
        // The handle goes inside quotes, so its own quotes are doubled.
        sql = m_strValidationQuery.Left(percent) + KvlSqlEscapeQuotes(handle) + m_strValidationQuery.Mid(percent + 2);
    }

    KvlStatement statement(m_db);
    if (statement.AllocateStatement() && statement.ExecuteDirect(sql)) {
        // Fresh rows: they replace the cached copy.
        info.Close();
        // Both parts go before new rows are written, because the positions in the old description
        // would not fit them.
        m_pResults->Remove("I" + m_strSubFileName);
        m_pResults->Remove(m_strSubFileName);
        if (!OpenSubFiles(CFile::modeCreate | CFile::modeReadWrite))
            return FALSE;
        // The sub-files are open from here on, so returning FALSE makes Load abandon the set.
        if (!statement.NumResultCols()) {
            m_strErrors.Copy(statement.m_strErrors);
            return FALSE;
        }
        return FetchRows(statement);
    }
    info.Close();
    if (statement.GetLastNativeError() == kStillCurrent)
        return OpenCachedCopy();
    m_strErrors.Copy(statement.m_strErrors);
    return FALSE;
}

// The description is read into locals, and members change only once the whole of it has proved
// sound. Damage thus leaves the set empty, and Load can go on to fetch afresh.
BOOL KvlSubFileResults::LoadCacheInfo()
{
    DulSubFile info;
    if (!AttachSource(info, m_bTemporary) || !info.Open("I" + m_strSubFileName, CFile::modeRead))
        return FALSE;
    InfoReader reader(info);
    uint32_t positions[3] = {};
    CString handle;
    std::vector<uint32_t> rows;
    KvlColumnArray columns;
    bool sound = reader.At(0) && reader.Get(positions[0]) && reader.Get(positions[1]) && reader.Get(positions[2])
                 && reader.At(positions[0]) && reader.Text(handle);
    uint32_t count = 0;
    // A row entry takes four bytes, so a 40-byte file can claim at most 10 rows; a larger count is
    // refused before the loop.
    sound = sound && reader.At(positions[1]) && reader.Count(count, 4);
    for (uint32_t i = 0; sound && i < count; ++i) {
        uint32_t position = 0;
        sound = reader.Get(position);
        rows.push_back(position);
    }
    sound = sound && reader.At(positions[2]) && reader.Count(count, 18);
    for (uint32_t i = 0; sound && i < count; ++i) {
        KvlDynamicData column;
        sound = reader.Get(column.m_nIndex) && reader.Text(column.m_strHeading) && reader.Get(column.m_nSqlType)
                && reader.Get(column.m_nSize) && reader.Get(column.m_nScale) && reader.Get(column.m_nNullable);
        columns.push_back(column);
    }
    info.Close();
    // Every row must lie inside the results, or reading it would fail later.
    const uint64_t resultsLength = m_pResults->GetLength();
    // The size of one row's offset table. With three columns it is 12 bytes, so a row at position
    // 100 needs results of at least 112 bytes. The 64-bit sum cannot wrap round for a position
    // near the 32-bit limit.
    const uint64_t tableSize = static_cast<uint64_t>(columns.size()) * sizeof(int32_t);
    for (size_t i = 0; sound && i < rows.size(); ++i)
        sound = rows[i] + tableSize <= resultsLength;
    if (!sound)
        return FALSE;
    m_strCacheHandle = handle;
    for (uint32_t position : rows) {
        KvlRowInfo* row = new KvlRowInfo;
        row->m_lCurrent = static_cast<int32_t>(position);
        m_rows.Add(row);
    }
    m_columns = std::move(columns);
    return TRUE;
}

BOOL KvlSubFileResults::LoadFromCache()
{
    FreeRows();
    m_columns.clear();
    if (!LoadCacheInfo())
        return FALSE;
    m_offsets.assign(m_columns.size(), 0);
    if (GetRowCount() > 0 && m_nSortColumn >= 0 && m_nSortColumn < GetColumnCount()) {
        // The stored order may come from another sort column, so the rows are inserted again by
        // this set's key. Between RemoveAll and AddRowSorted only this vector holds them.
        std::vector<KvlRowInfo*> stored;
        for (int i = 0; i < m_rows.GetSize(); ++i)
            stored.push_back(m_rows[i]);
        m_rows.RemoveAll();
        for (KvlRowInfo* row : stored) {
            // The sort key is taken from the column buffers, so the row's values must be loaded
            // first.
            MoveTo(row, TRUE);
            SetSortFieldData(row);
            AddRowSorted(row);
        }
    }
    if (GetRowCount() > 0)
        MoveTo(0, FALSE);
    return TRUE;
}

// Lays out three positions, then the handle, the row positions and the columns. With handle "abc"
// and two rows, the handle is at 12, the rows at 12 + 7 = 19 and the columns at 19 + 4 + 8 = 31.
// Pending changes must be gone before the call.
BOOL KvlSubFileResults::SaveCacheInfo()
{
    DulSubFile info;
    if (!AttachSource(info, m_bTemporary))
        return FALSE;
    // Written afresh each time: the new copy replaces the old one when closed.
    if (!info.Open("I" + m_strSubFileName, CFile::modeCreate | CFile::modeReadWrite))
        return FALSE;
    std::vector<char> out(12, '\0');
    const uint32_t handleAt = static_cast<uint32_t>(out.size());
    PutText(out, m_strCacheHandle);
    const uint32_t rowsAt = static_cast<uint32_t>(out.size());
    Put(out, static_cast<uint32_t>(m_rows.GetSize()));
    for (int i = 0; i < m_rows.GetSize(); ++i)
        Put(out, static_cast<uint32_t>(m_rows[i]->m_lCurrent));
    const uint32_t columnsAt = static_cast<uint32_t>(out.size());
    Put(out, static_cast<uint32_t>(m_columns.size()));
    for (const KvlDynamicData& column : m_columns) {
        Put(out, column.m_nIndex);
        PutText(out, column.m_strHeading);
        Put(out, column.m_nSqlType);
        Put(out, column.m_nSize);
        Put(out, column.m_nScale);
        Put(out, column.m_nNullable);
    }
    // The positions are known only after the parts are laid out, so they go into the 12 bytes
    // reserved at the start.
    std::memcpy(out.data(), &handleAt, 4);
    std::memcpy(out.data() + 4, &rowsAt, 4);
    std::memcpy(out.data() + 8, &columnsAt, 4);
    info.Write(out.data(), static_cast<UINT>(out.size()));
    info.Close();
    return TRUE;
}
