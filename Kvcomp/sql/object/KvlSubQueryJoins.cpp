// KvlSubQuery: the live join lists of the SELECT's table positions.
#include "KvlSubQuery.h"

#include "DulJoinList.h"

// Gives access to the owned join lists by table position; an index outside the array yields null,
// which loops bounded by its size never meet.
DulJoinList* KvlSubQuery::JoinListAt(int index) const
{
    if (index < 0 || index >= m_joinLists.GetSize())
        return nullptr;
    return static_cast<DulJoinList*>(m_joinLists[index]);
}

void KvlSubQuery::RemoveReferencesToTable(const DulTableAlias* table)
{
    for (int i = 0; table != nullptr && i < m_joinLists.GetSize(); ++i)
        JoinListAt(i)->RemoveReferencesToTable(*table);
}

void KvlSubQuery::ClearJoinLists()
{
    // Deletes first, because RemoveAll drops only the pointers.
    for (int i = m_joinLists.GetSize() - 1; i >= 0; --i)
        delete JoinListAt(i);
    m_joinLists.RemoveAll();
}
