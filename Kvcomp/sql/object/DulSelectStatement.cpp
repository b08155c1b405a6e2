// DulSelectStatement: the SELECTs of a statement.
#include "DulSelectStatement.h"

#include "KvlSubQuery.h"

// Owns the SELECTs of a statement, which AddSubQuery creates and appends and GetSubQueryAt hands
// out by index.
IMPLEMENT_DYNAMIC(DulSelectStatement, DulSqlStatement)

DulSelectStatement::DulSelectStatement(DulVariableManager* local, DulVariableManager* global,
                                       DulDataSourceManager* sources)
    : DulSqlStatement(nullptr, local, global, sources)
{
}

DulSelectStatement::~DulSelectStatement()
{
    // The array does not delete what its pointers refer to.
    for (int i = m_subQueries.GetSize() - 1; i >= 0; --i)
        delete m_subQueries[i];
}

int DulSelectStatement::GetSqlText(const KvlSqlFormat&, CString& text, DulSqlError&) const
{
    const_cast<DulSelectStatement*>(this)->GetText(text);
    return 1;
}

KvlSubQuery* DulSelectStatement::GetSubQueryAt(int index) const
{
    // An index out of range gives null, so callers have to test the result.
    if (index < 0 || index >= m_subQueries.GetSize())
        return nullptr;
    return static_cast<KvlSubQuery*>(m_subQueries[index]);
}

KvlSubQuery& DulSelectStatement::AddSubQuery()
{
    // The statement keeps ownership; the caller only borrows the reference.
    auto* subQuery = new KvlSubQuery(this, nullptr);
    m_subQueries.Add(subQuery);
    return *subQuery;
}
