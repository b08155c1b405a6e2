// DulSelectStatement: validation (the statement's checks, every member, the
// UNION and ORDER BY permissions, equal column counts) and the select items
// rebuilt from the first member's list.
#include "DulSelectStatement.h"

#include "DulDataSourceReference.h"
#include "DulResultColumn.h"
#include "DulSqlError.h"
#include "KvlSelectItem.h"
#include "KvlSubQuery.h"

#include <algorithm>

namespace {

const unsigned kUnequalUnion = 22069;
const unsigned kUnionNotAllowed = 22070;
const unsigned kOrderByNotAllowed = 22071;
const int kNameLength = 30;
const int kHostSystemNameLength = 10;
const int kUnionTextLimit = 60;

// The length of the longest start of `text` within `limit` bytes that ends
// on a whole UTF-8 character.
int WholeCharacters(const CString& text, int limit)
{
    int length = std::min(limit, text.GetLength());
    while (length > 0 && length < text.GetLength() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return length;
}

} // namespace

DulSqlError* DulSelectStatement::Validate(int flag)
{
    DulSqlError* error = DulSqlStatement::Validate();
    if (error->HasError() && error->DetailCode() != 5 && error->DetailCode() != DulSqlError::VariablesNotAllowed)
        return error;
    error->ClearError();
    for (int m = 0; m < m_subQueries.GetSize() && !error->HasError(); ++m) {
        const DulSqlError* member = SubQueryAt(m).Validate(flag);
        if (member->HasError())
            *error = *member;
    }
    if (error->HasError() || RefuseUnion(*error))
        return error;
    for (int i = 0; i < GetNumberOfDataSources(); ++i)
        (*GetDataSourceAt(i))->PurgeUnusedLinks();
    if (!MapSelectItems()) {
        SetStatementError(*error, kUnequalUnion, nullptr);
        return error;
    }
    InitializeClauses();
    if (m_orderBy.Validate()->HasError())
        *error = *m_orderBy.GetSqlError();
    if (!error->HasError() && !RefuseOrderBy(*error)) {
        CString system;
        GetSystemText(system, 1);
    }
    return error;
}

// With ORDER BY not allowed, a clause with keys is refused.
int DulSelectStatement::RefuseOrderBy(DulSqlError& error) const
{
    if (!OrderByNotAllowed() || m_orderBy.GetNumberOfColumns() == 0)
        return 0;
    CString text;
    m_orderBy.GetSystemText(text);
    text.TrimLeft();
    SetStatementError(error, kOrderByNotAllowed, text);
    return 1;
}

void DulSelectStatement::ReplaceOrderByClause(const DulOrderByClause& other)
{
    if (other.GetSqlError()->HasError() && other.GetNumberOfColumns() > 0)
        return;
    m_orderBy = other;
    InitializeClauses();
    m_orderBy.Validate();
}

// With UNION not allowed, a statement of more than one member is refused
// with the start of the members' text after the first.
int DulSelectStatement::RefuseUnion(DulSqlError& error) const
{
    if (!UnionNotAllowed() || m_subQueries.GetSize() < 2)
        return 0;
    CString text;
    for (int m = 1; m < m_subQueries.GetSize() && text.GetLength() < kUnionTextLimit; ++m) {
        text += m_unionKinds[m] == UnionAll ? "UNION ALL " : "UNION ";
        CString member;
        SubQueryAt(m).GetSystemText(member);
        text += member + " ";
    }
    if (text.GetLength() >= kUnionTextLimit)
        text = text.Left(WholeCharacters(text, kUnionTextLimit)) + "... ";
    SetStatementError(error, kUnionNotAllowed, text);
    return 1;
}

// The items become those of the first member's columns, each body shared
// with the column at its position in every member.
int DulSelectStatement::MapSelectItems()
{
    DeleteSelectItems();
    const int count = std::max(SelectClause(0).GetNumberOfColumns(), 0);
    for (int m = 1; m < m_subQueries.GetSize(); ++m) {
        if (std::max(SelectClause(m).GetNumberOfColumns(), 0) != count)
            return 0;
    }
    // The naming rules come from the data source, the same for every item.
    int hostRules = 0, quote = 0;
    NameRules(hostRules, quote);
    for (int i = 0; i < count; ++i) {
        DulResultColumn& column = *SelectClause(0).ColumnAt(i);
        auto* item = new KvlSelectItem(column.SelectItem());
        if ((*item)->SelectItemHandle() == 0)
            (*item)->SetSelectItemHandle(NewSelectItemHandle());
        if ((*item)->Name().IsEmpty())
            DefaultItemName(*item, column, hostRules, quote);
        NameItem(*item, hostRules, quote);
        m_items.Add(item);
        for (int m = 1; m < m_subQueries.GetSize(); ++m)
            (*item)->Associate(*SelectClause(m).ColumnAt(i), 0);
    }
    return 1;
}

void DulSelectStatement::NameItem(KvlSelectItem& item) const
{
    int hostRules = 0, quote = 0;
    NameRules(hostRules, quote);
    NameItem(item, hostRules, quote);
}

void DulSelectStatement::NameItem(KvlSelectItem& item, int hostRules, int quote) const
{
    CString name, systemName;
    MakeItemName(item->Name(), name, kNameLength, 0, hostRules, quote);
    const CString& system = item->SystemName().IsEmpty() ? name : item->SystemName();
    MakeItemName(system, systemName, hostRules ? kHostSystemNameLength : kNameLength, 1, hostRules, quote);
    item->SetName(name);
    item->SetSystemName(systemName);
}
