// DulFromClause: removing, moving and bringing back tables with the join
// lists of their positions, join types and conditions, and expunging.
#include "DulFromClause.h"

#include "DulJoinList.h"
#include "DulSqlError.h"
#include "DulTableAlias.h"
#include "KvlSubQuery.h"

namespace {

// The position's join list leaves its array; the first table's type-0 list
// stays first, so removing table 0 takes the list at 1.
void RemoveJoinListOf(CObArray& lists, int index)
{
    // With lists L0, L1, L2, removing table 0 leaves L0, L2: the table that moves up to first
    // place gives up its join and stands behind L0. A single remaining list is taken at 0 itself.
    const int at = index == 0 && lists.GetSize() >= 2 ? 1 : index;
    if (at < 0 || at >= lists.GetSize())
        return;
    delete static_cast<DulJoinList*>(lists[at]);
    lists.RemoveAt(at);
}

} // namespace

// Returns null for an index out of range; RemoveTableAt and MoveTable rely on that as their range
// check.
DulTableAlias* DulFromClause::TableAt(int index) const
{
    return index >= 0 && index < m_tables.GetSize() ? static_cast<DulTableAlias*>(m_tables[index]) : nullptr;
}

const DulTableAlias* DulFromClause::GetPendingDeleteAt(int index) const
{
    return index >= 0 && index < m_pending.GetSize() ? static_cast<const DulTableAlias*>(m_pending[index]) : nullptr;
}

const DulJoinList* DulFromClause::GetParsedJoinListAt(int index) const
{
    return index >= 0 && index < m_parsedJoins.GetSize() ? static_cast<const DulJoinList*>(m_parsedJoins[index])
                                                         : nullptr;
}

// Deletes what the clause owns: the tables, pending deletes, parsed join lists, and the auxiliary
// and older-form objects. The live join lists belong to the SELECT and are left alone.
void DulFromClause::ClearControlArrays()
{
    for (CObArray* tables : {&m_tables, &m_pending}) {
        for (int i = tables->GetSize() - 1; i >= 0; --i) {
            auto* alias = static_cast<DulTableAlias*>((*tables)[i]);
            (*alias)->Initialize(nullptr);
            delete alias;
        }
        tables->RemoveAll();
    }
    for (int i = m_parsedJoins.GetSize() - 1; i >= 0; --i)
        delete static_cast<DulJoinList*>(m_parsedJoins[i]);
    m_parsedJoins.RemoveAll();
    for (CObArray* objects : {&m_olderForm, &m_auxiliary}) {
        for (int i = objects->GetSize() - 1; i >= 0; --i)
            delete (*objects)[i];
        objects->RemoveAll();
    }
    // This list only borrows aliases that m_tables owns, so it is emptied without deleting them.
    m_added.RemoveAll();
}

void DulFromClause::ResetAll()
{
    ClearControlArrays();
    SetParse(nullptr, 1);
    SqlError().ClearError();
}

// The alias is moved to m_pending, not deleted, so that it can be brought back until the pending
// tables are expunged or cleared. Its join lists are deleted at once, so bringing the table back
// does not restore its conditions. An index out of range does nothing.
void DulFromClause::RemoveTableAt(int index)
{
    DulTableAlias* alias = TableAt(index);
    if (alias == nullptr)
        return;
    RemoveJoinListOf(m_parsedJoins, index);
    if (m_subQuery != nullptr)
        RemoveJoinListOf(Query()->JoinLists(), index);
    m_tables.RemoveAt(index);
    // The alias must leave the borrowed list too, or the list would keep a pointer to it after it
    // is deleted.
    for (int i = m_added.GetSize() - 1; i >= 0; --i)
        if (m_added[i] == alias)
            m_added.RemoveAt(i);
    m_pending.Add(alias);
    if (m_tables.GetSize() == 0 && m_subQuery != nullptr)
        Query()->SetSelectAllRows();
}

// `to` is an insertion position counted before the table is taken out. Moving 0 to 2 in A, B, C
// gives target 1, the order B, A, C and a return value of 1. The result is the table's new index.
// Parsed join lists do not move.
int DulFromClause::MoveTable(int from, int to)
{
    const int target = to > from ? to - 1 : to;
    DulTableAlias* alias = TableAt(from);
    if (target == from || alias == nullptr)
        return target;
    m_tables.RemoveAt(from);
    CObject* list = nullptr;
    CObArray* lists = m_subQuery != nullptr ? &Query()->JoinLists() : nullptr;
    // List 0 stays first whatever table leads, so table 0 travels with the list at 1. Moving table
    // 2 to 0 turns L0, L1, L2 into L0, L2, L1.
    const int listAt = from == 0 ? 1 : from;
    if (lists != nullptr && listAt < lists->GetSize()) {
        list = (*lists)[listAt];
        lists->RemoveAt(listAt);
    }
    const int index = target < 0 ? 0 : target;
    if (index < m_tables.GetSize()) {
        m_tables.InsertAt(index, alias);
        const int listTo = index == 0 ? 1 : index;
        if (list != nullptr && listTo <= lists->GetSize())
            lists->InsertAt(listTo, list);
        else if (list != nullptr)
            lists->Add(list);
        return index;
    }
    m_tables.Add(alias);
    if (list != nullptr)
        lists->Add(list);
    return m_tables.GetSize() - 1;
}

// `pending` is not checked here, so callers must pass a valid index. The alias leaves m_pending
// before it enters m_tables, which keeps a single owner, and its column references are then set up
// again for it.
void DulFromClause::TakeBackPending(int pending, int position)
{
    auto* alias = static_cast<DulTableAlias*>(m_pending[pending]);
    m_pending.RemoveAt(pending);
    InsertOwnedAlias(alias, position);
    (*alias)->TableReference()->InitializeColumnReferences(alias);
}

void DulFromClause::Undelete(int pending, int position)
{
    if (pending >= 0 && pending < m_pending.GetSize())
        TakeBackPending(pending, position);
}

// Adds an empty join list to the SELECT's live lists. A position of -1 or past the end appends.
// The list in first place gets type 0 whatever `type` says, since the first table has nothing
// before it to join.
void DulFromClause::InsertJoinType(int type, int position)
{
    if (m_subQuery == nullptr)
        return;
    CObArray& lists = Query()->JoinLists();
    auto* list = new DulJoinList(m_subQuery);
    const bool first = position == 0 || (position == -1 && lists.GetSize() == 0);
    list->SetJoinType(static_cast<DulJoinList::JoinType>(first ? 0 : type));
    if (position < 0 || position > lists.GetSize())
        lists.Add(list);
    else
        lists.InsertAt(position, list);
}

void DulFromClause::SetJoinType(int type, int position)
{
    if (DulJoinList* list = m_subQuery != nullptr ? m_subQuery->JoinListAt(position) : nullptr)
        list->SetJoinType(static_cast<DulJoinList::JoinType>(type));
}

// The condition goes to the parsed join lists, not to the SELECT's live ones. A negative position
// adds nothing and returns the cleared error.
DulSqlError* DulFromClause::AddJoinCondition(int position, const DulJoin& join)
{
    SqlError().ClearError();
    if (position < 0)
        return GetSqlError();
    // Missing lists are filled in up to the position: with one list present, position 3 adds three
    // more. InsertJoinType and CreateJoin set a type on their lists; the ones made here get none.
    while (position >= m_parsedJoins.GetSize())
        m_parsedJoins.Add(new DulJoinList(m_subQuery));
    auto* list = static_cast<DulJoinList*>(m_parsedJoins[position]);
    SqlError() = *list->AddJoin(join);
    return GetSqlError();
}

// Replaces the contents of `out`, deleting what it held, and hands the caller ownership of
// committed copies. The return value is the number of join conditions, not of lists, and is taken
// before the lists are emptied.
int DulFromClause::ExtractJoins(CObArray& out)
{
    const int count = GetNumberOfJoinConditions();
    for (int i = out.GetSize() - 1; i >= 0; --i)
        delete out[i];
    out.RemoveAll();
    for (int i = 0; i < m_parsedJoins.GetSize(); ++i) {
        auto* copy = new DulJoinList(*static_cast<DulJoinList*>(m_parsedJoins[i]));
        copy->CommitUpdates();
        out.Add(copy);
        delete m_parsedJoins[i];
    }
    m_parsedJoins.RemoveAll();
    return count;
}

// While an alias is expunged it stands in an extra slot at the end, so the
// column references to it still find a table index.
void DulFromClause::ExpungeTables()
{
    const int deleted = m_pending.GetSize();
    for (int i = m_pending.GetSize() - 1; i >= 0; --i) {
        auto* alias = static_cast<DulTableAlias*>(m_pending[i]);
        m_tables.Add(alias);
        if (m_subQuery != nullptr)
            Query()->RemoveReferencesToTable(alias);
        // The extra slot goes before the alias is deleted, so m_tables is not left holding a freed
        // pointer.
        m_tables.RemoveAt(m_tables.GetSize() - 1);
        m_pending.RemoveAt(i);
        (*alias)->Initialize(nullptr);
        delete alias;
    }
    // Once a table has gone, the qualifiers are updated against the whole table list; otherwise
    // only the tables added since the last call are passed. The count was saved above because the
    // loop has emptied m_pending.
    if (deleted > 0)
        UpdateColumnQualifiers(m_tables, 1);
    else if (m_added.GetSize() > 0)
        UpdateColumnQualifiers(m_added, 0);
    m_added.RemoveAll();
}

void DulFromClause::UpdateColumnQualifiers(const CObArray& aliases, int all)
{
    for (int i = 0; i < m_tables.GetSize(); ++i)
        (*TableAt(i))->TableReference()->UpdateColumnQualifiers(aliases, all);
}
