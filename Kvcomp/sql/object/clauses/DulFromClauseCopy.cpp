// DulFromClause: copies and comparison.
#include "DulFromClause.h"

#include "DulJoinList.h"
#include "DulTableAlias.h"

namespace {

DulTableAlias* OwnedCopy(const DulTableAlias& alias, DulFromClause* owner)
{
    return new DulTableAlias(alias->Alias(), alias->TableReference(), owner);
}

} // namespace

// The arrays start empty here, so CopyContents can append without clearing first.
DulFromClause::DulFromClause(const DulFromClause& other) : DulSqlObject(other)
{
    CopyContents(other);
}

DulFromClause& DulFromClause::operator=(const DulFromClause& other)
{
    // Without this test, assigning a clause to itself would delete the tables in
    // ClearControlArrays before they could be copied.
    if (this == &other)
        return *this;
    DulSqlObject::operator=(other);
    ClearControlArrays();
    CopyContents(other);
    return *this;
}

// Only appends, so the caller must start from empty arrays. The added, auxiliary and older-form
// lists are not carried over and stay empty in the copy.
void DulFromClause::CopyContents(const DulFromClause& other)
{
    m_statement = other.m_statement;
    for (int i = 0; i < other.m_tables.GetSize(); ++i)
        m_tables.Add(OwnedCopy(*other.TableAt(i), this));
    for (int i = 0; i < other.m_pending.GetSize(); ++i)
        m_pending.Add(OwnedCopy(*other.GetPendingDeleteAt(i), this));
    for (int i = 0; i < other.m_parsedJoins.GetSize(); ++i)
        m_parsedJoins.Add(new DulJoinList(*other.GetParsedJoinListAt(i)));
    m_subQuery = other.m_subQuery;
}

// Comparison goes position by position, so A, B differs from B, A. Tables pending deletion do not
// count.
int DulFromClause::operator==(const DulFromClause& other) const
{
    if (this == &other)
        return 1;
    if (m_tables.GetSize() != other.m_tables.GetSize())
        return 0;
    for (int i = 0; i < m_tables.GetSize(); ++i)
        if (*TableAt(i) != *other.TableAt(i))
            return 0;
    return 1;
}
