// KvlSubQuery: one SELECT and the links of its clauses.
#include "KvlSubQuery.h"

#include "DulSelectStatement.h"

// Ties a SELECT to its statement and to the SELECT around it, then links the FROM clause before
// the select clause, which is handed that FROM clause.
IMPLEMENT_DYNAMIC(KvlSubQuery, DulSqlObject)

KvlSubQuery::KvlSubQuery(DulSelectStatement* statement, const KvlSubQuery* outer)
    : m_statement(statement), m_outer(outer)
{
    if (statement != nullptr)
        DulSqlObject::Initialize(statement->GetGlobalVariableManager(), statement->GetLocalVariableManager(),
                                 statement->GetDataSourceManager());
    // Runs even for a null statement; the 0 leaves column qualifiers unchanged.
    m_from.Initialize(statement, this, 0);
    m_select.Initialize(&m_from, this);
}

KvlSubQuery::~KvlSubQuery() = default;

int KvlSubQuery::GetSqlText(const KvlSqlFormat&, CString& text, DulSqlError&) const
{
    const_cast<KvlSubQuery*>(this)->GetText(text);
    return 1;
}
