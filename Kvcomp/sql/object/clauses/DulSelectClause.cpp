// DulSelectClause: construction, links and the column list.
#include "DulSelectClause.h"

#include "DulFromClause.h"
#include "DulResultColumn.h"
#include "DulSqlError.h"

IMPLEMENT_SERIAL(DulSelectClause, DulSqlObject, 1)

DulSelectClause::DulSelectClause() = default;

DulSelectClause::~DulSelectClause()
{
    DeleteColumns();
}

void DulSelectClause::DeleteColumns()
{
    for (int i = m_columns.GetSize() - 1; i >= 0; --i)
        delete m_columns[i];
    m_columns.RemoveAll();
}

// The item counter and the DISTINCT flag are left as they are, so columns added later do not get
// the earlier numbers again.
void DulSelectClause::ResetAll()
{
    DeleteColumns();
    SetParse(nullptr, 1);
    SqlError().ClearError();
}

void DulSelectClause::Initialize(const DulFromClause* from, const KvlSubQuery* subQuery)
{
    m_from = from;
    m_subQuery = subQuery;
    // A null FROM clause leaves the managers as they were but is still passed on to the columns.
    if (from != nullptr)
        DulSqlObject::Initialize(from->GetGlobalVariableManager(), from->GetLocalVariableManager(),
                                 from->GetDataSourceManager());
    for (int i = 0; i < m_columns.GetSize(); ++i)
        ColumnAt(i)->Initialize(from);
}

int DulSelectClause::IsInitialized() const
{
    return m_from != nullptr && m_subQuery != nullptr && DulSqlObject::IsInitialized();
}

// Callers must tell -1, a select-all list, from 0, an empty one; DulOrderByClause relies on -1
// being below every column number.
int DulSelectClause::GetNumberOfColumns() const
{
    return IsSelectAllColumns() ? -1 : m_columns.GetSize();
}

const DulResultColumn* DulSelectClause::GetColumnAt(int index) const
{
    return ColumnAt(index);
}

DulResultColumn* DulSelectClause::ColumnAt(int index) const
{
    if (index < 0 || index >= m_columns.GetSize())
        return nullptr;
    return static_cast<DulResultColumn*>(m_columns[index]);
}

void DulSelectClause::AssignItemHandle(DulResultColumn& column)
{
    // Numbers rise by one with each call, starting at 1, and do not depend on the column's
    // position.
    column.SetItemNumber(m_nextItem++);
}

void DulSelectClause::InsertColumn(DulResultColumn* column, int position)
{
    // A position equal to the size is allowed and appends, as does one out of range.
    if (position < 0 || position > m_columns.GetSize())
        m_columns.Add(column);
    else
        m_columns.InsertAt(position, column);
}

int DulSelectClause::FindColumn(const CString& text) const
{
    for (int i = 0; i < m_columns.GetSize(); ++i) {
        CString own;
        ColumnAt(i)->GetText(own);
        // The comparison is exact, case and blanks included, and the first match wins.
        if (own == text)
            return i;
    }
    return -1;
}

int DulSelectClause::FindColumn(const DulResultColumn* column) const
{
    // Compares by value, so the column need not be one of this list's objects. Null gives -1,
    // which the ORDER BY clause uses to refuse a key without a column.
    for (int i = 0; column != nullptr && i < m_columns.GetSize(); ++i)
        if (*ColumnAt(i) == *column)
            return i;
    return -1;
}

void DulSelectClause::UpdateColumnHeadings(int force)
{
    for (int i = 0; i < m_columns.GetSize(); ++i)
        ColumnAt(i)->SetDefaultHeadingText(force);
}
