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
    // A SELECT the reader has just made loads in place: the objects it reads
    // must live as long as the archive may refer back to them. Another is
    // read into a scratch SELECT first, so an archive that fails part way
    // leaves it as it was.
    if (m_statement == nullptr && m_outer == nullptr && GetParse() == nullptr && m_select.GetNumberOfColumns() <= 0 &&
        m_from.GetNumberOfTables() == 0) {
        LoadParts(ar, *this);
        Initialize(GetGlobalVariableManager(), GetLocalVariableManager(), GetDataSourceManager());
        return;
    }
    KvlSubQuery loaded;
    LoadParts(ar, loaded);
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

void KvlSubQuery::LoadParts(CArchive& ar, KvlSubQuery& into)
{
    WORD marker = 0;
    BYTE distinct = 0;
    ar >> marker >> distinct;
    into.m_distinct = distinct != 0;
    into.DulSqlObject::Serialize(ar);
    into.m_select.Serialize(ar);
    into.m_from.Serialize(ar);
    into.m_where.Serialize(ar);
    into.m_groupBy.Serialize(ar);
    into.m_having.Serialize(ar);
    into.m_joinList.Serialize(ar);
}
