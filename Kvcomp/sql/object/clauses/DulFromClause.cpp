// DulFromClause: the table list of a FROM clause and its links.
#include "DulFromClause.h"

#include "DulColumnReference.h"
#include "DulSelectStatement.h"
#include "DulJoinList.h"
#include "DulTableAlias.h"
#include "KvlSubQuery.h"

// Keeps the tables of a FROM clause in order and links their aliases, and the join lists of the
// SELECT, to this clause. Initialize renews the links of tables already present, while an inserted
// alias is linked on its way in. Lookups scan from the front and give null or -1 when nothing
// matches.
IMPLEMENT_SERIAL(DulFromClause, DulSqlObject, 1)

DulFromClause::DulFromClause() = default;

DulFromClause::~DulFromClause()
{
    ClearControlArrays();
}

void DulFromClause::Initialize(DulSelectStatement* statement, const KvlSubQuery* subQuery, int requalify)
{
    m_statement = statement;
    m_subQuery = subQuery;
    // Without a statement the managers are not set here, but tables and join lists are still
    // linked.
    if (statement != nullptr)
        DulSqlObject::Initialize(statement->GetGlobalVariableManager(), statement->GetLocalVariableManager(),
                                 statement->GetDataSourceManager());
    for (int i = 0; i < m_tables.GetSize(); ++i) {
        auto* alias = static_cast<DulTableAlias*>(m_tables[i]);
        (*alias)->Initialize(this);
        (*alias)->TableReference()->InitializeColumnReferences(alias);
    }
    if (requalify)
        UpdateColumnQualifiers(m_tables, 1);
    // When the KvlSubQuery constructor calls this, its join lists are still empty and the loop
    // does nothing.
    for (int i = 0; subQuery != nullptr && i < subQuery->JoinLists().GetSize(); ++i)
        subQuery->JoinListAt(i)->Initialize(subQuery, this);
}

const DulTableAlias* DulFromClause::GetTableAt(int index) const
{
    if (index < 0 || index >= m_tables.GetSize())
        return nullptr;
    return static_cast<const DulTableAlias*>(m_tables[index]);
}

const DulTableAlias* DulFromClause::GetAliasAtTableReference(const DulTableReference* table) const
{
    for (int i = 0; i < m_tables.GetSize(); ++i) {
        const DulTableAlias* alias = GetTableAt(i);
        // Uses the reference's own ==; among equal tables the first one wins.
        if ((*alias)->TableReference() == *table)
            return alias;
    }
    return nullptr;
}

int DulFromClause::FindTable(const DulTableAlias* alias) const
{
    for (int i = 0; i < m_tables.GetSize(); ++i)
        if (*GetTableAt(i) == *alias)
            return i;
    return -1;
}

int DulFromClause::FindTable(DulColumnReference& column) const
{
    return FindTable(&column->TableAlias());
}

DulDataSourceReference* DulFromClause::DataSourceReference() const
{
    return m_statement != nullptr ? m_statement->GetDataSourceAt(0) : nullptr;
}

void DulFromClause::InsertAlias(const DulTableAlias& alias, int position)
{
    // The clause gets its own copy, so the caller keeps the alias it passed.
    InsertOwnedAlias(new DulTableAlias(alias), position);
}

void DulFromClause::InsertOwnedAlias(DulTableAlias* alias, int position)
{
    (*alias)->Initialize(this);
    // With 3 tables, -1 or 4 appends, and 3 also lands at the end through InsertAt.
    if (position < 0 || position > m_tables.GetSize())
        m_tables.Add(alias);
    else
        m_tables.InsertAt(position, alias);
    // Both arrays now hold the same pointer, so the alias may be deleted through only one of them.
    m_added.Add(alias);
}
