// KvlSubQuery: the join-condition lists of the SELECT's table positions,
// their checks, and the cross joins and Cartesian products they leave.
#include "KvlSubQuery.h"

#include "DulDataSourceReference.h"
#include "DulOdbcDataSource.h"
#include "DulPredicate.h"
#include "DulSqlError.h"
#include "DulTableAlias.h"

#include <KvlMessageText.h>

#include <vector>

namespace {

const unsigned kNoJoinCondition = 22329;
const unsigned kFromClauseSource = 22080;
const unsigned kJoinOperatorRequired = 22322;
const unsigned kJoinSource = 22320;
const unsigned kCrossJoinWarning = 22508;
const unsigned kNoJoinRelationship = 22502;
const unsigned kJoinedWith = 22503;

using Group = std::vector<const DulTableAlias*>;

// Members are compared with the alias's own ==, not by address, so a join's table and a FROM
// clause's table match even as separate objects. The result is an index into groups, or -1 for a
// table in no group yet.
int GroupOf(const std::vector<Group>& groups, const DulTableAlias* table)
{
    for (size_t g = 0; g < groups.size(); ++g)
        for (const DulTableAlias* member : groups[g])
            if (*member == *table)
                return static_cast<int>(g);
    return -1;
}

// Keeps each table in one group at most. Starting from no groups, joining A with B gives {B, A}
// and joining C with D adds {D, C}. Joining A with C then finds groups 0 and 1 and merges them
// into {B, A, D, C}. Two tables already in the same group change nothing.
void Connect(std::vector<Group>& groups, const DulTableAlias* left, const DulTableAlias* right)
{
    const int l = GroupOf(groups, left);
    const int r = GroupOf(groups, right);
    if (l < 0 && r < 0)
        groups.push_back({right, left});
    else if (l < 0)
        groups[r].push_back(left);
    else if (r < 0)
        groups[l].push_back(right);
    else if (l != r) {
        // The higher group is merged into the lower one and then erased. Erasing shifts only the
        // groups behind it, so the index of the merged group stays valid.
        const int low = l < r ? l : r;
        const int high = l < r ? r : l;
        groups[low].insert(groups[low].end(), groups[high].begin(), groups[high].end());
        groups.erase(groups.begin() + high);
    }
}

// A WHERE predicate naming columns of several tables relates them, though
// it is no join the lists take (one under OR or NOT).
void ConnectByConditions(std::vector<Group>& groups, const DulConditionClause& where, const DulFromClause& from)
{
    for (int k = 0; k < where.GetNumberOfPredicates(); ++k) {
        DulPredicate predicate;
        // A predicate that cannot be read relates no tables, and the others still count.
        if (!where.GetPredicateAt(k, predicate))
            continue;
        // The first table a predicate names is the anchor for the rest: one naming A, B and C
        // connects A with B and A with C, which is enough for one group. A predicate naming a
        // single table connects nothing.
        const DulTableAlias* first = nullptr;
        for (int t = 0; t < from.GetNumberOfTables(); ++t) {
            const DulTableAlias* table = from.GetTableAt(t);
            if (!predicate.ReferencesTable(table, nullptr, &from))
                continue;
            if (first == nullptr)
                first = table;
            else
                Connect(groups, first, table);
        }
    }
}

} // namespace

// Null for an index outside the lists, which ValidateOperatorInJoin relies on for a join's right
// table. The cast is unchecked, so the array must hold nothing but DulJoinList objects.
DulJoinList* KvlSubQuery::JoinListAt(int index) const
{
    if (index < 0 || index >= m_joinLists.GetSize())
        return nullptr;
    return static_cast<DulJoinList*>(m_joinLists[index]);
}

void KvlSubQuery::ClearJoinLists()
{
    // The array holds plain pointers, so the lists are deleted one by one before RemoveAll drops
    // the pointers.
    for (int i = m_joinLists.GetSize() - 1; i >= 0; --i)
        delete JoinListAt(i);
    m_joinLists.RemoveAll();
}

void KvlSubQuery::SetJoinError(unsigned message, unsigned source, const CString& name)
{
    SqlError().SetError(name, message, source, DulSqlError::kNoCodeAvailable, DulSqlError::SqlModelError);
}

// An outer join other than a cross join needs a condition.
int KvlSubQuery::ListNeedsCondition(int index) const
{
    const DulJoinList* list = JoinListAt(index);
    const int type = list->GetJoinType();
    // The test depends on the order of the join type values: those below InnerJoin need no
    // condition. Once the FROM clause is not all inner joins, an InnerJoin list without joins is
    // reported too.
    return !m_from.AllInnerJoins() && list->GetNumberOfJoins() == 0 && type >= DulJoinList::InnerJoin &&
           type != DulJoinList::CrossJoin;
}

DulSqlError* KvlSubQuery::ValidateJoinConditions(int& listIndex, int& joinIndex)
{
    // The indexes tell where checking stopped. After a run without errors they hold the last
    // positions visited, not -1, so callers must look at the error to know the outcome.
    listIndex = joinIndex = -1;
    SqlError().ClearError();
    for (int i = 0; i < m_joinLists.GetSize(); ++i) {
        listIndex = i;
        // Read in place: each join is handed on as a copy of its own.
        const DulJoinList& list = *JoinListAt(i);
        if (ListNeedsCondition(i)) {
            CString name;
            // A list's index is also its table's position in the FROM clause. If there is no table
            // there, the error is set with an empty name.
            if (const DulTableAlias* table = m_from.GetTableAt(i))
                (*table)->TableReference()->GetUserSuppliedName(name, SqlError(), DulTableReferenceCore::SqlNameFormat);
            SetJoinError(kNoJoinCondition, kFromClauseSource, name);
            return GetSqlError();
        }
        for (int j = 0; j < list.GetNumberOfJoins(); ++j) {
            joinIndex = j;
            // ValidateJoinCondition clears the error before each check, so the loop must return at
            // the first failure or the next good join would wipe it out.
            if (ValidateJoinCondition(*const_cast<DulJoin*>(list.GetJoinAt(j)), 0)->HasError())
                return GetSqlError();
        }
    }
    return GetSqlError();
}

DulSqlError* KvlSubQuery::ValidateJoinCondition(DulJoin& join, int)
{
    SqlError().ClearError();
    if (!ValidateOperatorInJoin(join))
        SqlError().SetError(kJoinOperatorRequired, kJoinSource, DulSqlError::kNoCodeAvailable,
                            DulSqlError::SqlModelError);
    return GetSqlError();
}

// Another operator than = is allowed unless the join's table is joined by
// an outer join on a source that takes only = there.
int KvlSubQuery::ValidateOperatorInJoin(DulJoin join) const
{
    DulDataSourceReference* reference = m_from.DataSourceReference();
    // Without a data source reference, or with a source that is not ODBC, the pointer is null and
    // the join goes on to the operator test below.
    auto* source = reference != nullptr ? dynamic_cast<DulOdbcDataSource*>((*reference)->DataSource()) : nullptr;
    if (source != nullptr && source->MultipleOperatorsInOuterJoins())
        return 1;
    CString op;
    join.StandardOperator(op);
    op.TrimLeft();
    op.TrimRight();
    if (op == "=")
        return 1;
    // For example, a join with < passes when its right table has no list, an empty list or an
    // InnerJoin list. It fails when that list has joins and any other type.
    const DulJoinList* list = JoinListAt(join.GetRightTableIndex());
    return list == nullptr || list->GetNumberOfJoins() == 0 || list->GetJoinType() == DulJoinList::InnerJoin;
}

int KvlSubQuery::DetectCrossJoins(CString& message) const
{
    for (int i = 0; i < m_joinLists.GetSize(); ++i) {
        if (JoinListAt(i)->GetJoinType() == DulJoinList::CrossJoin) {
            message = KvlLoadResourceString(kCrossJoinWarning);
            return 1;
        }
    }
    return 0;
}

// Tables fall into groups connected by joins; more than one group is a
// Cartesian product, named group by group.
int KvlSubQuery::DetectCartesianProducts(CString& message) const
{
    std::vector<Group> groups;
    for (int i = 1; i < m_joinLists.GetSize(); ++i) {
        const DulJoinList* list = JoinListAt(i);
        for (int j = 0; j < list->GetNumberOfJoins(); ++j) {
            const DulJoin* join = list->GetJoinAt(j);
            if (join->LeftTable() != nullptr && join->RightTable() != nullptr)
                Connect(groups, join->LeftTable(), join->RightTable());
        }
    }
    ConnectByConditions(groups, m_where, m_from);
    // Tables that no join or predicate connected become groups of their own. With tables A, B and
    // C and one join between A and B, the groups are {B, A} and {C}, so a product is reported. A
    // single table gives one group and none is reported.
    for (int k = 0; k < m_from.GetNumberOfTables(); ++k)
        if (GroupOf(groups, m_from.GetTableAt(k)) < 0)
            groups.push_back({m_from.GetTableAt(k)});
    if (groups.size() <= 1)
        return 0;
    // The text is appended to whatever message already holds, unlike in DetectCrossJoins, which
    // replaces it.
    for (size_t g = 0; g < groups.size(); ++g) {
        if (g > 0)
            message += KvlLoadResourceString(kNoJoinRelationship);
        for (size_t t = 0; t < groups[g].size(); ++t) {
            CString name;
            // A failure to get a name stays in this scratch error and does not mark the subquery
            // as wrong.
            DulSqlError scratch;
            (*groups[g][t])->TableReference()->GetQuotedUserSuppliedName(name, scratch, 1);
            message += (t > 0 ? KvlLoadResourceString(kJoinedWith) : CString()) + name + " " + (*groups[g][t])->Alias();
        }
    }
    return 1;
}
