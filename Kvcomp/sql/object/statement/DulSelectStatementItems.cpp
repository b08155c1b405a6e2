// DulSelectStatement: its select items, kept in step with the members'
// select lists: adding (with placeholders in the other UNION members),
// moving, deleting and replacing columns.
#include "DulSelectStatement.h"

#include "DulResultColumn.h"
#include "DulSqlError.h"
#include "KvlSelectItem.h"
#include "KvlSubQuery.h"

#include <algorithm>
#include <memory>

namespace {

// A value of the type that never matches a row, for a UNION member that
// has no column of its own at a position.
CString PlaceHolderText(SqlDataType type, const CString& own)
{
    switch (type) {
    case SqlBigInt: case SqlDecimal: case SqlDouble: case SqlFloat: case SqlInteger:
    case SqlNumeric: case SqlReal: case SqlSmallInt: case SqlTinyInt:
        return "1/0";
    case SqlChar: case SqlLongVarChar: case SqlVarChar: case SqlWLongVarChar: case SqlWVarChar: case SqlWChar:
        return "digits(1/0)";
    case SqlDate:
        return "date(digits(1/0))";
    case SqlTime:
        return "time(digits(1/0))";
    case SqlTimeStamp:
        return "timestamp(digits(1/0),digits(1/0))";
    default:
        return own;
    }
}

// Where a column added at `position` ended up in a list of `count`.
int AddedAt(int position, int count)
{
    return position >= 0 && position < count ? position : count - 1;
}

} // namespace

DulSqlError& DulSelectStatement::AddSelectItem(const CString& text, DulSelectClause::ColumnFunction function,
                                               int distinct, const DulFormatInfo* format, int position,
                                               int keepText, int selectDistinct, int member, int allMembers)
{
    DulSelectClause& select = SelectClause(member);
    DulSqlError* result =
        select.AddColumn(text, function, distinct, format, position, keepText, selectDistinct);
    if (result->HasError())
        return *result;
    const int placed = AddedAt(position, select.GetNumberOfColumns());
    const int unionItem = allMembers && m_subQueries.GetSize() > 1;
    if (unionItem) {
        const CString placeHolder = PlaceHolderText(select.ColumnAt(placed)->GetResultType(), text);
        AddPlaceHolders(placeHolder, format, position, distinct, keepText, selectDistinct, member, result);
        if (result->HasError())
            return *result;
    }
    auto* item = new KvlSelectItem(NewSelectItemHandle());
    (*item)->Associate(*select.ColumnAt(placed), 1);
    NameItem(*item);
    (*item)->SetPlaceHolderColumn(unionItem);
    // The placeholders share the item too, so it outlives a validation
    // that rebuilds the items from the first member.
    for (int m = 0; unionItem && m < m_subQueries.GetSize(); ++m) {
        if (m != member) {
            (*item)->Associate(*SelectClause(m).ColumnAt(placed), 0);
            SubQueryAt(m).ResetText();
        }
    }
    InsertItem(item, position);
    MemberEdited(member, 1);
    return *result;
}

// Every member but the one given its column gets one placeholder, so the
// UNION stays even whichever member the column went to.
void DulSelectStatement::AddPlaceHolders(const CString& text, const DulFormatInfo* format, int position,
                                         int distinct, int keepText, int selectDistinct, int member,
                                         DulSqlError*& result)
{
    for (int m = 0; m < m_subQueries.GetSize(); ++m) {
        if (m != member)
            result = SelectClause(m).AddColumn(text, DulSelectClause::TextUnchanged, distinct, format, position,
                                               keepText, selectDistinct);
    }
}

DulSqlError& DulSelectStatement::AddSelectItem(int position, unsigned long handle, SqlDataType type)
{
    auto item = std::make_unique<KvlSelectItem>(handle);
    DulSqlError& result = AddSelectItem(position, item.get(), type, 1);
    if (!result.HasError())
        item.release();
    return result;
}

DulSqlError& DulSelectStatement::AddSelectItem(int position, KvlSelectItem* item, SqlDataType type, int copyFormat)
{
    DulSelectClause& select = SelectClause(0);
    select.GetSqlError()->ClearError();
    select.AddColumn(position, type);
    DulSqlError& result = *select.GetSqlError();
    if (!result.HasError()) {
        (*item)->Associate(*select.ColumnAt(AddedAt(position, select.GetNumberOfColumns())), copyFormat);
        InsertItem(item, position);
    }
    return result;
}

void DulSelectStatement::InsertItem(KvlSelectItem* item, int position)
{
    if (position != -1 && position >= 0 && position < m_items.GetSize())
        m_items.InsertAt(position, item);
    else
        m_items.Add(item);
}

// A member's text follows its edited clauses, so the next validation, which
// takes the clauses from the text, keeps the edit.
void DulSelectStatement::MemberEdited(int member, int regroup)
{
    if (regroup)
        SubQueryAt(member).GenerateGroupBy(1);
    SubQueryAt(member).ResetText();
}

int DulSelectStatement::MoveSelectItem(int from, int to)
{
    for (int m = 0; m < m_subQueries.GetSize(); ++m) {
        SelectClause(m).MoveColumn(from, to);
        MemberEdited(m, 0);
    }
    if (to > from)
        --to;
    if (to == from || from < 0 || from >= m_items.GetSize())
        return to;
    CObject* item = m_items[from];
    m_items.RemoveAt(from);
    to = to < 0 ? 0 : to;
    if (to < m_items.GetSize())
        m_items.InsertAt(to, item);
    else
        m_items.Add(item);
    return to;
}

void DulSelectStatement::DeleteSelectItemAt(int position, int count)
{
    for (int m = 0; m < m_subQueries.GetSize(); ++m) {
        SelectClause(m).DeleteColumnAt(position, count);
        MemberEdited(m, 1);
    }
    DeleteItems(position, count);
}

void DulSelectStatement::SimpleDeleteSelectItemAt(int position, int count)
{
    for (int m = 0; m < m_subQueries.GetSize(); ++m) {
        SelectClause(m).SimpleDeleteColumnAt(position, count);
        MemberEdited(m, 0);
    }
    DeleteItems(position, count);
}

// At least one item goes, also for a count below 1; none past the list.
void DulSelectStatement::DeleteItems(int position, int count)
{
    const int last = std::min(position + std::max(count, 1) - 1, m_items.GetSize() - 1);
    for (int i = last; i >= std::max(position, 0); --i) {
        delete m_items[i];
        m_items.RemoveAt(i);
    }
}

DulSqlError& DulSelectStatement::ReplaceResultColumnAt(int position, const CString& text, DulSqlError& error,
                                                       const DulFormatInfo* format, int selectDistinct, int member)
{
    error.ClearError();
    KvlSelectItem* item = GetSelectItemAt(position);
    const DulFormatInfo keep = format ? *format : item ? (*item)->FormatInfo() : DulFormatInfo();
    DulSelectClause& select = SelectClause(member);
    error = *select.ReplaceColumnAt(position, text, keep, selectDistinct);
    if (error.HasError())
        return error;
    if (item != nullptr)
        (*item)->Associate(*select.ColumnAt(position), 1);
    MemberEdited(member, 1);
    return error;
}

int DulSelectStatement::HasPlaceHolderColumns(CUIntArray& positions) const
{
    positions.RemoveAll();
    if (m_subQueries.GetSize() < 2)
        return 0;
    for (int i = 0; i < m_items.GetSize(); ++i) {
        if (SelectItemAt(i)->IsPlaceHolderColumn())
            positions.Add(static_cast<UINT>(i + 1));
    }
    return positions.GetSize() > 0;
}

void DulSelectStatement::RemovePlaceHolderColumns()
{
    for (int i = 0; i < m_items.GetSize(); ++i)
        SelectItemAt(i)->SetPlaceHolderColumn(0);
}

int DulSelectStatement::FindSelectItemByHandle(unsigned long handle) const
{
    for (int i = 0; i < m_items.GetSize(); ++i) {
        if (SelectItemAt(i)->SelectItemHandle() == handle)
            return i;
    }
    return -1;
}
