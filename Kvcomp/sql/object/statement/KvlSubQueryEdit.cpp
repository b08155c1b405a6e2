// KvlSubQuery: replacing clauses and removing a table's references. A
// clause holding an error is never taken unless it is empty.
#include "KvlSubQuery.h"

#include "DulDataSourceReference.h"
#include "DulSelectStatement.h"
#include "DulSqlError.h"

// A member of the statement deletes through the statement, which keeps
// the select items and every member's list in step; a nested sub-select
// (or one the statement does not hold) has no items of its own.
void KvlSubQuery::DeleteSelectItems(int first, int count)
{
    const int members = m_statement != nullptr && m_outer == nullptr ? m_statement->NumberOfSubQueries() : 0;
    for (int i = 0; i < members; ++i) {
        if (m_statement->GetSubQueryAt(i) == this) {
            m_statement->DeleteSelectItemAt(first, count);
            return;
        }
    }
    m_select.DeleteColumnAt(first, count);
    GenerateGroupBy(1);
}

// Only the one SELECT of a statement knows that no other FROM clause uses
// the tables it lets go.
void KvlSubQuery::PurgeUnusedTables()
{
    if (m_statement == nullptr || m_outer != nullptr || m_statement->NumberOfSubQueries() != 1)
        return;
    if (DulDataSourceReference* reference = m_statement->GetDataSourceAt(0))
        (*reference)->PurgeUnusedTables(&m_from);
}

void KvlSubQuery::ReplaceFromClause(DulFromClause& from)
{
    if (from.GetSqlError()->HasError() && from.GetNumberOfTables() >= 1)
        return;
    if (from.GetNumberOfTables() == 0) {
        if (m_statement != nullptr && m_statement->NumberOfSubQueries() == 1 &&
            m_select.GetNumberOfColumns() > 0)
            DeleteSelectItems(0, m_select.GetNumberOfColumns());
        m_from.ResetAll();
        PurgeUnusedTables();
        m_from.Initialize(m_statement, this, 1);
        m_select.ResetAll();
        ClearClauses();
        // The old tree would otherwise still give the old SELECT as text.
        SetParse(nullptr, 1);
        return;
    }
    from.ExpungeTables();
    m_from = from;
    PurgeUnusedTables();
    m_from.Initialize(m_statement, this, 0);
    GenerateGroupBy(0);
    ResetText();
}

void KvlSubQuery::ReinitializeFromClause()
{
    m_from.Initialize(m_statement, this, 1);
}

void KvlSubQuery::ReplaceSelectClause(const DulSelectClause& select)
{
    if (select.GetSqlError()->HasError() && select.GetNumberOfColumns() > 0)
        return;
    m_select = select;
    m_select.Initialize(&m_from, this);
    GenerateGroupBy(0);
    ResetText();
}

// Lists up to the last table position, so every join finds its list.
void KvlSubQuery::MakeMissingJoinLists()
{
    while (m_joinLists.GetSize() < m_from.GetNumberOfTables()) {
        auto* list = new DulJoinList(this);
        if (m_joinLists.GetSize() == 0)
            list->SetJoinType(DulJoinList::NoJoin);
        m_joinLists.Add(list);
    }
}

void KvlSubQuery::TakeWhereClause(const DulConditionClause& where)
{
    m_where = where;
    m_where.Initialize(&m_from, &m_select, this);
    m_where.SetJoinList(&m_joinLists);
    m_where.Validate();
    MakeMissingJoinLists();
    m_where.ExtractJoins(m_joinLists);
    ResetText();
}

// A clause that failed (a text that did not parse has no predicates
// either) is never taken: the WHERE clause would be lost.
void KvlSubQuery::ReplaceWhereClause(const DulConditionClause& where)
{
    if (where.GetSqlError()->HasError())
        return;
    if (where.GetNumberOfPredicates() == 0)
        m_where.ResetAll();
    else
        TakeWhereClause(where);
}

void KvlSubQuery::TakeHavingClause(const DulConditionClause& having)
{
    m_having = having;
    m_having.Initialize(&m_from, &m_select, this);
    m_having.ClearJoinList();
    m_having.Validate();
    GenerateGroupBy(0);
    ResetText();
}

void KvlSubQuery::ReplaceGroupByClause(const DulGroupByClause& groupBy)
{
    if (groupBy.GetSqlError()->HasError() && groupBy.GetNumberOfColumns() > 0)
        return;
    m_groupBy = groupBy;
    m_groupBy.Initialize(&m_from);
    m_groupBy.Validate();
    ResetText();
}

void KvlSubQuery::ReplaceHavingClause(const DulConditionClause& having)
{
    if (having.GetSqlError()->HasError() && having.GetNumberOfPredicates() > 0)
        return;
    TakeHavingClause(having);
}

void KvlSubQuery::RemoveReferencesToTable(const DulTableAlias* table)
{
    if (table == nullptr)
        return;
    for (int i = m_select.GetNumberOfColumns() - 1; i >= 0; --i)
        if (m_select.GetColumnAt(i)->ReferencesTable(table))
            DeleteSelectItems(i, 1);
    m_where.RemoveReferencesToTable(table);
    m_having.RemoveReferencesToTable(table);
    for (int i = m_joinLists.GetSize() - 1; i >= 0; --i)
        JoinListAt(i)->RemoveReferencesToTable(*table);
}
