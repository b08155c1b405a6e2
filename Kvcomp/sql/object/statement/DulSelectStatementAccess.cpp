// DulSelectStatement: the members that reach a select item, a member or one
// of a member's clauses by position. Pointer forms answer null past their
// array; the others refuse the position with CNotSupportedException.
#include "DulSelectStatement.h"

#include "DulJoinList.h"
#include "KvlSelectItem.h"
#include "KvlSubQuery.h"

#include <mfc/CException.h>

namespace {

// Reaches items, members and clauses by position and forwards each call to the object found there.
// RequireIndex throws before an element is read, for a negative index as for one past the end.
// Clause access goes through SubQueryAt or GetSubQueryAt, so the member's range is checked in one
// place for each form. References and pointers lead to the statement's live objects, while the
// forms with a copy parameter assign to the caller's own.
template <class Array>
void RequireIndex(const Array& array, int index)
{
    if (index < 0 || index >= array.GetSize())
        AfxThrowNotSupportedException();
}

} // namespace

KvlSelectItem* DulSelectStatement::GetSelectItemAt(int index) const
{
    if (index < 0 || index >= m_items.GetSize())
        return nullptr;
    // The cast is not checked at run time: it holds only while nothing but KvlSelectItem objects
    // are put in m_items.
    return static_cast<KvlSelectItem*>(m_items[index]);
}

KvlSelectItem& DulSelectStatement::SelectItemAt(int index) const
{
    RequireIndex(m_items, index);
    return *static_cast<KvlSelectItem*>(m_items[index]);
}

const DulFormatInfo& DulSelectStatement::FormatInfoAt(int index) const
{
    return SelectItemAt(index)->FormatInfo();
}

void DulSelectStatement::SetFormatInfoAt(int index, const DulFormatInfo* format)
{
    // With a null format the index is not looked at either, so a position outside the list throws
    // only when there is a format to set.
    if (format != nullptr)
        SelectItemAt(index)->FormatInfo() = *format;
}

void DulSelectStatement::SetSelectItemPropertyAt(int index, const KvlProperty* property)
{
    if (property != nullptr)
        SelectItemAt(index)->AddProperty(property);
}

void DulSelectStatement::SetSelectItemPropertyAt(int index, const KvlProperty& property)
{
    SelectItemAt(index)->AddProperty(property);
}

KvlProperty* DulSelectStatement::GetSelectItemPropertyAt(int index, KvlProperty::PropertyType type, int n) const
{
    // A bad index throws here although the result is a pointer; a null can come only from
    // GetProperty.
    return SelectItemAt(index)->GetProperty(type, n);
}

KvlProperty* DulSelectStatement::RemoveSelectItemPropertyAt(int index, KvlProperty::PropertyType type, int n)
{
    return SelectItemAt(index)->RemoveProperty(type, n);
}

void DulSelectStatement::DuplicateColumnAt(int index, CString& renumbered, CString& kept) const
{
    // The names lie in adjacent pairs and index counts strings, not pairs. Checking the second
    // position covers the upper end: with 4 strings, index 2 reads 2 and 3, while index 3 is
    // refused because 4 is outside.
    RequireIndex(m_duplicates, index + 1);
    renumbered = m_duplicates[index];
    kept = m_duplicates[index + 1];
}

KvlSubQuery* DulSelectStatement::GetSubQueryAt(int index) const
{
    if (index < 0 || index >= m_subQueries.GetSize())
        return nullptr;
    return static_cast<KvlSubQuery*>(m_subQueries[index]);
}

// The method is const, yet the member comes back writable, because the array holds pointers.
KvlSubQuery& DulSelectStatement::SubQueryAt(int index) const
{
    RequireIndex(m_subQueries, index);
    return *static_cast<KvlSubQuery*>(m_subQueries[index]);
}

DWORD DulSelectStatement::UnionAt(int index) const
{
    RequireIndex(m_unionKinds, index);
    return m_unionKinds[index];
}

int DulSelectStatement::IsDistinctSelect(int member) const
{
    return SubQueryAt(member).IsDistinctSelect();
}

void DulSelectStatement::SetSelectDistinctRows(int member)
{
    SubQueryAt(member).SetSelectDistinctRows();
}

void DulSelectStatement::SetSelectAllRows(int member)
{
    SubQueryAt(member).SetSelectAllRows();
}

int DulSelectStatement::NumberOfResultColumns(int member) const
{
    // Counts the columns in the member's select clause, a list separate from the items that
    // NumberOfSelectItems counts.
    return SelectClause(member).GetNumberOfColumns();
}

DulFromClause& DulSelectStatement::FromClause(int member) const
{
    return SubQueryAt(member).FromClause();
}

const DulFromClause* DulSelectStatement::GetFromClause(int member) const
{
    const KvlSubQuery* found = GetSubQueryAt(member);
    return found ? found->GetFromClause() : nullptr;
}

void DulSelectStatement::GetFromClause(DulFromClause& copy, int member) const
{
    // A bad member throws before the assignment, so the caller's copy stays as it was.
    copy = FromClause(member);
}

DulSelectClause& DulSelectStatement::SelectClause(int member) const
{
    return SubQueryAt(member).SelectClause();
}

const DulSelectClause* DulSelectStatement::GetSelectClause(int member) const
{
    const KvlSubQuery* found = GetSubQueryAt(member);
    return found ? found->GetSelectClause() : nullptr;
}

void DulSelectStatement::GetSelectClause(DulSelectClause& copy, int member) const
{
    copy = SelectClause(member);
}

CObArray& DulSelectStatement::JoinConditionList(int member) const
{
    return SubQueryAt(member).JoinLists();
}

void DulSelectStatement::GetJoinConditionList(CObArray*& lists, int member) const
{
    KvlSubQuery* found = GetSubQueryAt(member);
    // This hands out the member's own array, so changes made through it change the statement.
    lists = found ? &found->JoinLists() : nullptr;
}

DulJoinList* DulSelectStatement::GetJoinList(int list, int member) const
{
    const KvlSubQuery* found = GetSubQueryAt(member);
    return found ? found->JoinListAt(list) : nullptr;
}

DulJoinList& DulSelectStatement::JoinList(int list, int member) const
{
    CObArray& lists = JoinConditionList(member);
    // The member was checked one line up; this checks the list within that member, so either bad
    // position throws.
    RequireIndex(lists, list);
    return *static_cast<DulJoinList*>(lists[list]);
}

void DulSelectStatement::GetJoinList(DulJoinList*& found, int list, int member) const
{
    found = GetJoinList(list, member);
}

void DulSelectStatement::RemoveReferencesToTable(const DulTableAlias* alias, int member)
{
    SubQueryAt(member).RemoveReferencesToTable(alias);
    // With two or more members the ORDER BY keys stay as they are, whichever member loses the
    // table.
    if (m_subQueries.GetSize() == 1)
        m_orderBy.RemoveReferencesToTable(alias);
}
