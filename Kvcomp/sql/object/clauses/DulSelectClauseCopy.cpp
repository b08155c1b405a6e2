// DulSelectClause: copies and comparison.
#include "DulSelectClause.h"

#include "DulResultColumn.h"

// Makes deep copies of the clause and compares two clauses. CopyColumns clones the result columns
// for both the constructor and the assignment, while the from clause and subquery pointers are
// shared with the source. Comparison goes by the text and the DISTINCT flag.
DulSelectClause::DulSelectClause(const DulSelectClause& other)
    : DulSqlObject(other), m_from(other.m_from), m_nextItem(other.m_nextItem), m_distinct(other.m_distinct),
      m_subQuery(other.m_subQuery)
{
    CopyColumns(other);
}

DulSelectClause& DulSelectClause::operator=(const DulSelectClause& other)
{
    // Without this check DeleteColumns would destroy the columns that are about to be copied.
    if (this == &other)
        return *this;
    DulSqlObject::operator=(other);
    DeleteColumns();
    CopyColumns(other);
    m_from = other.m_from;
    m_nextItem = other.m_nextItem;
    m_distinct = other.m_distinct;
    m_subQuery = other.m_subQuery;
    return *this;
}

void DulSelectClause::CopyColumns(const DulSelectClause& other)
{
    for (int i = 0; i < other.m_columns.GetSize(); ++i)
        m_columns.Add(new DulResultColumn(*other.ColumnAt(i)));
}

int DulSelectClause::operator==(const DulSelectClause& other) const
{
    if (this == &other)
        return 1;
    CString mine, theirs;
    const_cast<DulSelectClause*>(this)->GetText(mine);
    const_cast<DulSelectClause&>(other).GetText(theirs);
    return mine == theirs && m_distinct == other.m_distinct;
}
