// The row and field operations of a catalog list, forwarded to its result set.
#include "KvlResultData.h"

#include <KvlSubFileResults.h>

namespace {

// A function-local static, so that the GetField overloads can return a reference that stays valid
// when there is no value.
const CString& NoValue()
{
    static const CString none;
    return none;
}

} // namespace

// Null rows, a closed list and columns outside 0 to count - 1 all give the empty string, so
// callers need no checks of their own but cannot tell such a case from an empty field.
const CString& KvlResultData::GetField(KvlRowInfo* row, long n)
{
    if (m_pResults == nullptr || row == nullptr || n < 0 || n >= m_pResults->GetColumnCount())
        return NoValue();
    return m_pResults->GetData(row, static_cast<int>(n));
}

// Returns 1 even without a current row; value is then empty.
int KvlResultData::GetField(long n, CString& value)
{
    value = GetField(m_pCurrent, n);
    return 1;
}

const CString& KvlResultData::GetField(long n)
{
    return GetField(m_pCurrent, n);
}

// Compares headings exactly, including case, and takes the first match. Returns 0 with an empty
// value when no column has the name.
int KvlResultData::GetField(const char* name, CString& value)
{
    value.Empty();
    for (int column = 0; m_pResults != nullptr && column < m_pResults->GetColumnCount(); ++column) {
        if (m_pResults->GetColumnHeading(column) == name) {
            value = GetField(m_pCurrent, column);
            return 1;
        }
    }
    return 0;
}

int KvlResultData::GetOriginalField(long n, CString& value)
{
    value.Empty();
    if (m_pResults == nullptr || m_pCurrent == nullptr || n < 0 || n >= m_pResults->GetColumnCount())
        return 0;
    // The original row has to be loaded before GetOriginalData can read from it.
    m_pResults->LoadOriginalRow(m_pCurrent);
    m_pResults->GetOriginalData(value, m_pCurrent, static_cast<int>(n));
    return 1;
}

int KvlResultData::SetField(long n, const char* text)
{
    if (m_pResults == nullptr || n < 0 || n >= m_pResults->GetColumnCount())
        return 0;
    m_pResults->SetData(static_cast<int>(n), text);
    return 1;
}

int KvlResultData::MoveTo(long index, int load)
{
    return MoveTo(GetRowInfo(static_cast<int>(index)), load);
}

// The row becomes current, which the field calls and Edit and Delete work on. A null row or closed
// list returns 0 and leaves the current row as it was, so an index out of range passed to the
// other overload moves nothing.
int KvlResultData::MoveTo(KvlRowInfo* row, int load)
{
    if (m_pResults == nullptr || row == nullptr)
        return 0;
    m_pResults->MoveTo(row, load);
    m_pCurrent = row;
    return 1;
}

KvlRowInfo* KvlResultData::GetRowInfo(int index) const
{
    if (m_pResults == nullptr || index < 0 || index >= m_pResults->GetRowCount())
        return nullptr;
    return m_pResults->GetRowInfo(index);
}

// Searches all rows by pointer, so the cost grows with the list; avoid it inside loops over rows.
// -1 when the current row is not among them.
int KvlResultData::GetCurrentRecord() const
{
    for (int i = 0; m_pResults != nullptr && i < m_pResults->GetRowCount(); ++i)
        if (m_pResults->GetRowInfo(i) == m_pCurrent)
            return i;
    return -1;
}

int KvlResultData::GetRecordCount() const
{
    return m_pResults != nullptr ? m_pResults->GetRowCount() : 0;
}

int KvlResultData::GetStatus(CFileStatus& status) const
{
    return m_pResults != nullptr && m_pResults->GetStatus(status) ? 1 : 0;
}

void KvlResultData::AddNew()
{
    if (m_pResults == nullptr)
        return;
    m_pResults->AddNewRow();
    // Takes the last modified row as the one just added and makes it current, ready for SetField.
    m_pCurrent = m_pResults->GetModRowCount() ? m_pResults->GetModRowInfo(m_pResults->GetModRowCount() - 1) : nullptr;
}

void KvlResultData::Edit()
{
    if (m_pResults != nullptr && m_pCurrent != nullptr)
        m_pResults->EditRow();
}

void KvlResultData::Delete()
{
    if (m_pResults == nullptr || m_pCurrent == nullptr)
        return;
    m_pResults->DeleteRow();
    // With no current row, field reads give empty strings until the next MoveTo.
    m_pCurrent = nullptr;
}

int KvlResultData::GetModifiedRowCount() const
{
    return m_pResults != nullptr ? m_pResults->GetModRowCount() : 0;
}

KvlRowInfo* KvlResultData::GetModifiedRowInfo(int i) const
{
    if (m_pResults == nullptr || i < 0 || i >= m_pResults->GetModRowCount())
        return nullptr;
    return m_pResults->GetModRowInfo(i);
}

// Loads the row according to its kind of change: deleted, edited, or otherwise, such as added.
// Deletion is tested first, so a row marked both deleted and edited loads as deleted.
int KvlResultData::MoveToModifiedRow(int i)
{
    KvlRowInfo* row = GetModifiedRowInfo(i);
    // A non-null row also proves that m_pResults is set, so the loads below need no check.
    if (row == nullptr)
        return 0;
    if (row->IsDelete())
        m_pResults->LoadDeletedRow(row);
    else if (row->IsEdit())
        m_pResults->LoadModifiedRow(row);
    else
        m_pResults->LoadRow(row);
    m_pCurrent = row;
    return 1;
}

void KvlResultData::GetOriginalRecord(KvlRowInfo* row)
{
    if (m_pResults != nullptr && row != nullptr)
        m_pResults->LoadOriginalRow(row);
}

// A deleted row has no newer values, so its record is the original one.
void KvlResultData::GetDeletedRecord(KvlRowInfo* row)
{
    GetOriginalRecord(row);
}

// An unmodified row is left alone and the current row kept; otherwise the caller must move to a
// row again.
void KvlResultData::RemoveChanges(KvlRowInfo* row)
{
    if (m_pResults == nullptr || row == nullptr || !row->IsModified())
        return;
    m_pResults->RemoveChanges(row);
    m_pCurrent = nullptr;
}

void KvlResultData::RemoveChanges(long row)
{
    if (m_pResults == nullptr)
        return;
    // A handle is a row pointer carried in a long, with -1 kept for all rows. A handle of 0
    // becomes a null pointer, which the other overload ignores.
    if (row == -1)
        m_pResults->RemoveChanges();
    else
        RemoveChanges(reinterpret_cast<KvlRowInfo*>(row));
    m_pCurrent = nullptr;
}

void KvlResultData::ApplyChanges(long row)
{
    if (m_pResults == nullptr)
        return;
    auto* info = reinterpret_cast<KvlRowInfo*>(row);
    // The test for -1 comes first so that info is never dereferenced when it was cast from -1.
    if (row == -1)
        m_pResults->ApplyChanges();
    else if (info->IsModified())
        m_pResults->ApplyChanges(info);
    m_pCurrent = nullptr;
}
