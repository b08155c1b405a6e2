// DulFromClause: questions about the tables, the pending deletes and the
// joins of the clause.
#include "DulFromClause.h"

#include "DulJoinList.h"
#include "DulTableAlias.h"
#include "KvlSubQuery.h"

// Reads the live join lists of the subquery, not m_parsedJoins. Without a subquery or a list at
// the index the answer is NoJoin.
int DulFromClause::GetJoinTypeAt(int index) const
{
    const DulJoinList* list = m_subQuery != nullptr ? m_subQuery->JoinListAt(index) : nullptr;
    return list != nullptr ? list->GetJoinType() : DulJoinList::NoJoin;
}

// Ignores case. When two tables share an alias, the one with the lower index wins; -1 means no
// match.
int DulFromClause::MatchAlias(const CString& name) const
{
    for (int i = 0; i < m_tables.GetSize(); ++i)
        if ((*TableAt(i))->Alias().CompareNoCase(name) == 0)
            return i;
    return -1;
}

const DulTableAlias* DulFromClause::GetTableAtAlias(const CString& name) const
{
    // An unknown name reaches TableAt as -1. FindTableAlias tests the result for null before it
    // uses it.
    return TableAt(MatchAlias(name));
}

int DulFromClause::ReferencesMember() const
{
    for (int i = 0; i < m_tables.GetSize(); ++i)
        if ((*TableAt(i))->ReferencesMember())
            return 1;
    return 0;
}

// Appends to out without clearing it and counts only what was added: with A already in out and
// tables A, B, B, it adds B once and returns 1. The entries point at references held by the tables
// of this clause, so the caller must not delete them.
int DulFromClause::TableReferences(CObArray& out) const
{
    int appended = 0;
    for (int i = 0; i < m_tables.GetSize(); ++i) {
        auto* table = const_cast<DulTableReference*>(&(*TableAt(i))->TableReference());
        bool known = false;
        for (int k = 0; k < out.GetSize() && !known; ++k)
            known = *static_cast<DulTableReference*>(out[k]) == *table;
        if (!known) {
            out.Add(table);
            ++appended;
        }
    }
    return appended;
}

int DulFromClause::GetNumberOfJoinConditions() const
{
    int count = 0;
    // Starts at 1 because the first table has nothing before it to join to; zero or one parsed
    // list gives 0.
    for (int i = 1; i < m_parsedJoins.GetSize(); ++i)
        count += GetParsedJoinListAt(i)->GetNumberOfJoins();
    return count;
}

// Inner-only: every consulted list is of type 0, 1 or 4 (cross); the parsed
// lists are consulted when there are any, else the live ones.
int DulFromClause::InnerOnly() const
{
    const bool parsed = m_parsedJoins.GetSize() > 0;
    const int lists = parsed ? m_parsedJoins.GetSize() : m_subQuery ? m_subQuery->JoinLists().GetSize() : 0;
    // Both limits matter: tables without a list are not consulted, and with neither parsed lists
    // nor a subquery the count is 0, so the result is 1. A count above 0 also ensures that
    // m_subQuery is set when the live lists are read.
    for (int i = 0; i < m_tables.GetSize() && i < lists; ++i) {
        const DulJoinList* list = parsed ? GetParsedJoinListAt(i) : m_subQuery->JoinListAt(i);
        const int type = list->GetJoinType();
        if (type != DulJoinList::NoJoin && type != DulJoinList::InnerJoin && type != DulJoinList::CrossJoin)
            return 0;
    }
    return 1;
}

int DulFromClause::AllInnerJoins() const
{
    return m_tables.GetSize() == 0 || InnerOnly();
}

// An empty name matches on the table reference alone, and a null table gives -1 because the loop
// never starts.
int DulFromClause::MatchRemovedTable(const CString& name, const DulTableReference* table) const
{
    for (int i = 0; table != nullptr && i < m_pending.GetSize(); ++i) {
        const DulTableAlias& alias = *GetPendingDeleteAt(i);
        if (alias->TableReference() == *table && (name.IsEmpty() || alias->Alias().CompareNoCase(name) == 0))
            return i;
    }
    return -1;
}

// Wild-card name parts: owner and table match their names or system names.
int DulFromClause::FindTableAlias(const DulString& qualifier, const DulString& owner, const DulString& table,
                                  const DulString& member, const CString& alias, const DulTableAlias*& found) const
{
    found = nullptr;
    auto matches = [&](const DulTableAlias* candidate) {
        const DulTableReferenceCore& t = *(*candidate)->TableReference().Body();
        return CompareWildStrings(qualifier, t.Qualifier()) &&
               (CompareWildStrings(owner, t.Owner()) || CompareWildStrings(owner, t.OwnerSystemName())) &&
               (CompareWildStrings(table, t.TableName()) || CompareWildStrings(table, t.TableSystemName())) &&
               CompareWildStrings(member, t.Member());
    };
    // A given alias settles the choice: only the table found by that alias is tested, even if
    // others would match the name parts.
    if (!alias.IsEmpty()) {
        const DulTableAlias* named = GetTableAtAlias(alias);
        if (named == nullptr || !matches(named))
            return 0;
        found = named;
        return 1;
    }
    int count = 0;
    for (int i = 0; i < m_tables.GetSize(); ++i) {
        if (matches(TableAt(i))) {
            // Keeps the first match but goes on counting. Two matches return 2 with found at the
            // earlier one, so a caller needs the count to notice ambiguity.
            if (found == nullptr)
                found = TableAt(i);
            ++count;
        }
    }
    return count;
}
