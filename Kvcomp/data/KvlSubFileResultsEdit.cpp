// Changes to a cached set: every change writes a new copy of the row into
// the edit buffer; applying moves it into the results, removing returns to
// the original copy.
#include "KvlSubFileResults.h"

#include <DulSubFile.h>
#include <KvlMemFile.h>

#include <cstring>

namespace {

// A memory file for one row's values, sized for a typical row.
class RowImage : public KvlMemFile
{
public:
    RowImage() : KvlMemFile(0, 256, 2, 1, 65536) {}
};

} // namespace

// Changes just the column buffer; the row follows when AddNewRow or EditRow stores it. An empty
// text has length 0 and so stays distinct from NULL, which has -1.
void KvlSubFileResults::SetData(int column, const char* value)
{
    KvlDynamicData& data = m_columns[column];
    data.SetValue(value, value != nullptr ? static_cast<int32_t>(std::strlen(value)) : -1);
}

void KvlSubFileResults::StoreModRow(KvlRowInfo* row)
{
    // The original position is noted at the first change only. A row at 200 in the results, edited
    // twice, keeps 200 here while m_lCurrent moves on in the edit buffer. An added row has no
    // original to return to.
    if (row->m_lOriginal == -1 && !row->IsAdd())
        row->m_lOriginal = row->m_lCurrent;
    row->m_lCurrent = StoreRow(*m_pModFile);
    // The offsets just written are the row's current copy.
    m_pCurrentRow = row;
    m_modRows.Add(row);
}

void KvlSubFileResults::AddNewRow()
{
    if (!m_bOpen)
        return;
    KvlRowInfo* row = new KvlRowInfo;
    // Must precede StoreModRow, which would otherwise record an original position for the new row.
    row->SetAdd();
    StoreModRow(row);
    if (m_nSortColumn >= 0 && m_nSortColumn < GetColumnCount()) {
        SetSortFieldData(row);
        AddRowSorted(row);
    } else {
        m_rows.Add(row);
    }
}

void KvlSubFileResults::EditRow()
{
    KvlRowInfo* row = m_pCurrentRow;
    if (row == nullptr)
        return;
    std::vector<int32_t> offsets;
    RowImage fresh;
    // The new values are set aside first, because the loads below overwrite the column buffers
    // with older copies for comparison.
    const int32_t freshAt = KvlRowStore::AppendRow(fresh, m_columns, offsets);
    RowImage before;
    if (row->IsEdit()) {
        LoadOriginalRow(row);
        KvlRowStore::AppendRow(before, m_columns, offsets);
        if (fresh.Compare(&before) == 0) {
            // Edited back to what the host gave: no change remains.
            RemoveChanges(row);
            LoadRow(row);
            return;
        }
    }
    LoadRow(row);
    KvlRowStore::AppendRow(before, m_columns, offsets);
    if (fresh.Compare(&before) == 0)
        return;
    // Brings the new values back into the column buffers, from which StoreModRow writes.
    LoadColumnOffsets(fresh, freshAt);
    LoadValues(fresh);
    // StoreModRow adds the row again; without this removal a row edited twice would be listed
    // twice and applied twice.
    RemoveFrom(m_modRows, row);
    if (!row->IsAdd())
        row->SetEdit();
    StoreModRow(row);
    // A changed key may belong elsewhere, and AddRowSorted relies on the other rows being in
    // order.
    if (m_nSortColumn >= 0 && m_nSortColumn < GetColumnCount()) {
        SetSortFieldData(row);
        RemoveFrom(m_rows, row);
        AddRowSorted(row);
    }
}

void KvlSubFileResults::DeleteRow()
{
    KvlRowInfo* row = m_pCurrentRow;
    if (row == nullptr)
        return;
    RemoveFrom(m_rows, row);
    if (row->IsModified()) {
        RemoveFrom(m_modRows, row);
        // An added row was never applied, so deleting it leaves no change to record.
        if (row->IsAdd()) {
            delete row;
            m_pCurrentRow = nullptr;
            return;
        }
    }
    // The copy kept for the deletion is the row's own, whatever the columns held.
    LoadRow(row);
    // Set after LoadRow, which chooses the file by the row's state. From here the row is held by
    // m_modRows alone, and ApplyChanges or FreeRows frees it.
    row->SetDelete();
    StoreModRow(row);
    m_pCurrentRow = nullptr;
}

void KvlSubFileResults::ApplyChanges(KvlRowInfo* row)
{
    RemoveFrom(m_modRows, row);
    m_pCurrentRow = nullptr;
    if (row->IsDelete()) {
        delete row;
        return;
    }
    LoadModifiedRow(row);
    row->SetUnmodified();
    row->m_lOriginal = -1;
    // The row is appended to the results and m_lOriginal is already reset, so the next edit takes
    // this new position as its original.
    row->m_lCurrent = StoreRow(*m_pResults);
    m_pCurrentRow = nullptr;
}

void KvlSubFileResults::ApplyChanges()
{
    // Counting down keeps the remaining indexes valid, as each call takes its row out of the
    // array.
    for (int i = m_modRows.GetSize() - 1; i >= 0; --i)
        ApplyChanges(m_modRows[i]);
    TruncateEditBuffer();
    m_pCurrentRow = nullptr;
}

void KvlSubFileResults::RemoveChanges(KvlRowInfo* row)
{
    RemoveFrom(m_modRows, row);
    m_pCurrentRow = nullptr;
    const bool sorted = m_nSortColumn >= 0 && m_nSortColumn < GetColumnCount();
    if (row->IsAdd()) {
        RemoveFrom(m_rows, row);
        delete row;
    } else {
        const bool wasDeleted = row->IsDelete();
        const bool wasEdited = row->IsEdit();
        row->m_lCurrent = row->m_lOriginal;
        row->m_lOriginal = -1;
        row->SetUnmodified();
        if (sorted && (wasDeleted || wasEdited)) {
            LoadRow(row);
            SetSortFieldData(row);
            m_pCurrentRow = nullptr;
            // A deleted row is no longer in m_rows, so this finds nothing for it; an edited row is
            // taken out and placed by its old key.
            RemoveFrom(m_rows, row);
            AddRowSorted(row);
        } else if (wasDeleted) {
            m_rows.Add(row);
        }
    }
    // The buffer may be emptied only when no changed row has its current copy there.
    if (m_modRows.GetSize() == 0)
        TruncateEditBuffer();
}

void KvlSubFileResults::RemoveChanges()
{
    for (int i = m_modRows.GetSize() - 1; i >= 0; --i)
        RemoveChanges(m_modRows[i]);
    TruncateEditBuffer();
    m_pCurrentRow = nullptr;
}

void KvlSubFileResults::TruncateEditBuffer()
{
    if (m_bOpen)
        m_pModFile->SetLength(0);
}
