// DulFromClause: the table list of a FROM clause and its links.
#include "DulFromClause.h"

#include "DulColumnReference.h"
#include "DulSelectStatement.h"
#include "DulTableAlias.h"

IMPLEMENT_DYNAMIC(DulFromClause, DulSqlObject)

DulFromClause::DulFromClause() = default;

DulFromClause::~DulFromClause()
{
    for (int i = 0; i < m_tables.GetSize(); ++i) {
        auto* alias = static_cast<DulTableAlias*>(m_tables[i]);
        (*alias)->Initialize(nullptr);
        delete alias;
    }
}

void DulFromClause::Initialize(DulSelectStatement* statement, const KvlSubQuery* subQuery, int)
{
    m_statement = statement;
    m_subQuery = subQuery;
    if (statement != nullptr)
        DulSqlObject::Initialize(statement->GetGlobalVariableManager(), statement->GetLocalVariableManager(),
                                 statement->GetDataSourceManager());
    for (int i = 0; i < m_tables.GetSize(); ++i) {
        auto* alias = static_cast<DulTableAlias*>(m_tables[i]);
        (*alias)->Initialize(this);
        (*alias)->TableReference()->InitializeColumnReferences(alias);
    }
}

int DulFromClause::GetSqlText(const KvlSqlFormat&, CString& text, DulSqlError&) const
{
    const_cast<DulFromClause*>(this)->GetText(text);
    return 1;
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
    auto* copy = new DulTableAlias(alias);
    (*copy)->Initialize(this);
    if (position < 0 || position > m_tables.GetSize())
        m_tables.Add(copy);
    else
        m_tables.InsertAt(position, copy);
}
