// KvlSubQuery: the archive form: marker word, the DISTINCT byte, the object
// part, then the select, FROM, WHERE, GROUP BY and HAVING clauses and the
// join list. Links and join-condition lists are not stored.
#include "KvlSubQuery.h"

#include <mfc/CArchive.h>

// The join list carries the joins of the join-condition lists in the
// archive (the lists themselves are not stored), with the first outer type.
void KvlSubQuery::GatherJoins()
{
    if (m_joinLists.GetSize() == 0)
        return;
    m_joinList.ResetAll();
    m_joinList.Initialize(this, &m_from);
    for (int i = 1; i < m_joinLists.GetSize(); ++i) {
        const DulJoinList* list = JoinListAt(i);
        if (m_joinList.GetJoinType() == DulJoinList::InnerJoin)
            m_joinList.SetJoinType(list->GetJoinType());
        for (int j = 0; j < list->GetNumberOfJoins(); ++j)
            m_joinList.AddJoin(*list->GetJoinAt(j));
    }
    m_joinList.CommitUpdates();
}

void KvlSubQuery::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        GatherJoins();
        ar << static_cast<WORD>(0xFFFF);
        ar << static_cast<BYTE>(m_distinct ? 1 : 0);
        DulSqlObject::Serialize(ar);
        m_select.Serialize(ar);
        m_from.Serialize(ar);
        m_where.Serialize(ar);
        m_groupBy.Serialize(ar);
        m_having.Serialize(ar);
        m_joinList.Serialize(ar);
        return;
    }
    // Everything is read into a scratch SELECT first, so an archive that
    // fails part way leaves this one as it was.
    KvlSubQuery loaded;
    WORD marker = 0;
    BYTE distinct = 0;
    ar >> marker >> distinct;
    loaded.m_distinct = distinct != 0;
    loaded.DulSqlObject::Serialize(ar);
    loaded.m_select.Serialize(ar);
    loaded.m_from.Serialize(ar);
    loaded.m_where.Serialize(ar);
    loaded.m_groupBy.Serialize(ar);
    loaded.m_having.Serialize(ar);
    loaded.m_joinList.Serialize(ar);
    DulSelectStatement* statement = m_statement;
    const KvlSubQuery* outer = m_outer;
    DulVariableManager* global = GetGlobalVariableManager();
    DulVariableManager* local = GetLocalVariableManager();
    DulDataSourceManager* sources = GetDataSourceManager();
    *this = loaded;
    SetParse(nullptr, 1);
    m_statement = statement;
    m_outer = outer;
    Initialize(global, local, sources);
}
