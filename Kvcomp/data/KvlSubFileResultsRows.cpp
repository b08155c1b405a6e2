// Reading rows of a cached set, and placing them in sort order.
#include "KvlSubFileResults.h"

#include <DulSubFile.h>

CFile& KvlSubFileResults::FileOf(const KvlRowInfo* row) const
{
    // m_lCurrent is a position in the file chosen here, so a row's state and its position must
    // change together.
    return row->IsModified() ? static_cast<CFile&>(*m_pModFile) : static_cast<CFile&>(*m_pResults);
}

void KvlSubFileResults::LoadColumnOffsets(CFile& file, int32_t position)
{
    m_offsets.resize(m_columns.size());
    KvlRowStore::ReadOffsets(file, position, m_offsets);
}

// Needs m_offsets to hold the offsets of a row in this same file.
void KvlSubFileResults::LoadValues(CFile& file)
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        KvlRowStore::ReadValue(file, m_offsets[i], m_columns[i]);
}

// While m_pCurrentRow is set, m_offsets belongs to its current copy, which saves reading them
// again. Code that loads other offsets has to reset the pointer.
void KvlSubFileResults::MoveTo(KvlRowInfo* row, BOOL load)
{
    if (row != m_pCurrentRow) {
        m_pCurrentRow = row;
        LoadColumnOffsets(FileOf(row), row->m_lCurrent);
    }
    if (load)
        LoadValues(FileOf(row));
}

void KvlSubFileResults::MoveTo(int index, BOOL load)
{
    MoveTo(m_rows[index], load);
}

// Reads just the one column. The result refers to that column's buffer, so after GetData(a, 2) and
// GetData(b, 2) both references show the value of b; copy the first to compare them.
const CString& KvlSubFileResults::GetData(KvlRowInfo* row, int column)
{
    if (row != m_pCurrentRow)
        MoveTo(row, FALSE);
    KvlRowStore::ReadValue(FileOf(row), m_offsets[column], m_columns[column]);
    return m_columns[column].m_strValue;
}

void KvlSubFileResults::GetData(CString& out, KvlRowInfo* row, int column)
{
    out = GetData(row, column);
}

// The row is not looked at: the answer is whatever the column buffers hold.
const CString& KvlSubFileResults::GetOriginalData(KvlRowInfo*, int column)
{
    return m_columns[column].m_strValue;
}

void KvlSubFileResults::GetOriginalData(CString& out, KvlRowInfo* row, int column)
{
    out = GetOriginalData(row, column);
}

// Unlike MoveTo, this reads the offsets again even for the current row.
void KvlSubFileResults::LoadRow(KvlRowInfo* row)
{
    m_pCurrentRow = row;
    LoadColumnOffsets(FileOf(row), row->m_lCurrent);
    LoadValues(FileOf(row));
}

void KvlSubFileResults::LoadModifiedRow(KvlRowInfo* row)
{
    m_pCurrentRow = row;
    LoadColumnOffsets(*m_pModFile, row->m_lCurrent);
    LoadValues(*m_pModFile);
}

void KvlSubFileResults::LoadOriginalRow(KvlRowInfo* row)
{
    // Position 0 is valid. For a row without an original copy the column buffers keep what they
    // held.
    if (row->m_lOriginal < 0)
        return;
    LoadColumnOffsets(*m_pResults, row->m_lOriginal);
    LoadValues(*m_pResults);
    // The offsets loaded are not those of the row's current copy.
    m_pCurrentRow = nullptr;
}

void KvlSubFileResults::SetSortFieldData(KvlRowInfo* row)
{
    // Needs a valid m_nSortColumn and the row's values in the column buffers; callers see to both.
    row->m_strSortKey = m_columns[m_nSortColumn].m_strValue;
}

int32_t KvlSubFileResults::StoreRow(CFile& file)
{
    // Overwrites m_offsets, so each caller sets or clears m_pCurrentRow afterwards.
    return KvlRowStore::AppendRow(file, m_columns, m_offsets);
}

KvlRowInfo* KvlSubFileResults::StoreFetchedRow()
{
    KvlRowInfo* row = new KvlRowInfo;
    row->m_lCurrent = KvlRowStore::AppendFetchedRow(*m_pResults, m_columns);
    if (m_nSortColumn >= 0 && m_nSortColumn < GetColumnCount()) {
        row->m_strSortKey = m_columns[m_nSortColumn].FetchedText();
        AddRowSorted(row);
    } else {
        m_rows.Add(row);
    }
    return row;
}

void KvlSubFileResults::AddRowSorted(KvlRowInfo* row)
{
    const int count = m_rows.GetSize();
    // Rows that arrive in order cost one comparison each. A row equal to the last one goes after
    // it.
    if (count == 0 || row->Compare(m_rows[count - 1]) >= 0) {
        m_rows.Add(row);
        return;
    }
    int lo = 0;
    int hi = count - 1;
    int mid = hi / 2;
    // Takes C into B, D, F, if Compare ranks them by letter: mid 1 is D, so hi becomes 0; mid 0 is
    // B, which is also hi, so C goes in at index 1.
    for (;;) {
        const int order = row->Compare(m_rows[mid]);
        if (order < 0) {
            if (mid == lo) {
                m_rows.InsertAt(lo, row);
                return;
            }
            hi = mid - 1;
        } else if (order > 0) {
            if (mid == hi) {
                m_rows.InsertAt(hi + 1, row);
                return;
            }
            lo = mid + 1;
        } else {
            // Before the equal row found.
            m_rows.InsertAt(mid, row);
            return;
        }
        mid = lo + (hi - lo) / 2;
    }
}
