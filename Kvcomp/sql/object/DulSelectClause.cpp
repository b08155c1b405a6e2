// DulSelectClause: the result columns of a select list.
#include "DulSelectClause.h"

#include "DulResultColumn.h"

// Keeps the result columns of a select list in order and owns them; AddColumn puts them in,
// GetColumnAt reads them back by index.
IMPLEMENT_DYNAMIC(DulSelectClause, DulSqlObject)

DulSelectClause::DulSelectClause() = default;

DulSelectClause::~DulSelectClause()
{
    // CObArray holds bare pointers and frees no elements itself.
    for (int i = 0; i < m_columns.GetSize(); ++i)
        delete m_columns[i];
}

void DulSelectClause::Initialize(const DulFromClause* from, const KvlSubQuery* subQuery)
{
    m_from = from;
    m_subQuery = subQuery;
}

int DulSelectClause::GetSqlText(const KvlSqlFormat&, CString& text, DulSqlError&) const
{
    const_cast<DulSelectClause*>(this)->GetText(text);
    return 1;
}

const DulResultColumn* DulSelectClause::GetColumnAt(int index) const
{
    if (index < 0 || index >= m_columns.GetSize())
        return nullptr;
    return static_cast<const DulResultColumn*>(m_columns[index]);
}

void DulSelectClause::AddColumn(DulResultColumn* column, int position)
{
    // With three columns, position 3 passes to InsertAt and 4 to Add; both land at the end.
    if (position < 0 || position > m_columns.GetSize())
        m_columns.Add(column);
    else
        m_columns.InsertAt(position, column);
}
