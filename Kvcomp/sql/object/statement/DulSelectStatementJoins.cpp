// DulSelectStatement: the join checks of one member or of all (-1), the
// Cartesian-product and cross-join questions, the permissions of the
// statement's features, and the join-condition lists rebuilt from each
// member's join list.
#include "DulSelectStatement.h"

#include "DulJoin.h"
#include "DulJoinList.h"
#include "DulPredicate.h"
#include "DulSearchList.h"
#include "DulSqlError.h"
#include "KvlSubQuery.h"

#include <vector>

// For -1 the members are checked in order up to the first error, which is returned as that
// member's own error object. The list and join positions come back without the index of the member
// they belong to.
DulSqlError* DulSelectStatement::ValidateJoinConditions(int& list, int& join, int member)
{
    if (member >= 0)
        return SubQueryAt(member).ValidateJoinConditions(list, join);
    for (int m = 0; m < m_subQueries.GetSize(); ++m) {
        DulSqlError* error = SubQueryAt(m).ValidateJoinConditions(list, join);
        if (error->HasError())
            return error;
    }
    // Every member passed, so the statement's own error object is the answer; clearing it first
    // keeps an error left by an earlier call from being read as a failure of this one.
    GetSqlError()->ClearError();
    return GetSqlError();
}

DulSqlError* DulSelectStatement::ValidateJoinCondition(DulJoin& join, int flag, int member)
{
    return SubQueryAt(member).ValidateJoinCondition(join, flag);
}

int DulSelectStatement::DetectCartesianProducts(CString& text, int member) const
{
    if (member >= 0)
        return SubQueryAt(member).DetectCartesianProducts(text);
    // The same text goes to each member in turn, and the first one that reports a product ends the
    // search.
    for (int m = 0; m < m_subQueries.GetSize(); ++m) {
        if (SubQueryAt(m).DetectCartesianProducts(text))
            return 1;
    }
    return 0;
}

int DulSelectStatement::DetectCrossJoins(CString& text, int member) const
{
    if (member >= 0)
        return SubQueryAt(member).DetectCrossJoins(text);
    for (int m = 0; m < m_subQueries.GetSize(); ++m) {
        if (SubQueryAt(m).DetectCrossJoins(text))
            return 1;
    }
    return 0;
}

DulSqlError* DulSelectStatement::ValidateAllowedFeatures()
{
    DulSqlError* error = GetSqlError();
    // Only the VariablesNotAllowed code stops here; any other error from the variable check lets
    // the feature checks go on.
    if (ValidateVariableReferences(*error).HasError() && error->DetailCode() == DulSqlError::VariablesNotAllowed)
        return error;
    if (RefuseUnion(*error) || RefuseOrderBy(*error))
        return error;
    for (int m = 0; m < m_subQueries.GetSize(); ++m) {
        // From here the result is a member's error object, no longer the statement's, unless there
        // are no members.
        error = SubQueryAt(m).ValidateAllowedFeatures();
        if (error->HasError())
            return error;
    }
    return error;
}

// TakeLoaded resets each member's text only after its refill, so that the text holds the joins;
// keep that order.
void DulSelectStatement::RefillJoinList()
{
    for (int m = 0; m < m_subQueries.GetSize(); ++m)
        RefillJoinList(m);
}

// Each table position takes the join type its list was loaded with, else
// the one type of the member's join list. A join no list takes goes into
// the member's WHERE clause as a predicate.
void DulSelectStatement::RefillJoinList(int index)
{
    KvlSubQuery& member = SubQueryAt(index);
    CObArray& lists = member.JoinConditionList();
    const int tables = member.FromClause().GetNumberOfTables();
    DulJoinList& joins = member.JoinList();
    std::vector<DulJoinList::JoinType> types(tables, joins.GetJoinType());
    // The types must be read before ClearJoinLists below drops the lists. They count only when
    // there is one list per table: with 3 tables, 3 lists keep their own types, while 0 or 2 lists
    // leave all positions with the member's one type.
    for (int i = 0; lists.GetSize() == tables && i < tables; ++i)
        types[i] = member.JoinListAt(i)->GetJoinType();
    member.ClearJoinLists();
    for (int i = 0; i < tables; ++i) {
        auto* list = new DulJoinList(&member);
        // The first table has nothing before it to join to, so a type loaded for position 0 is not
        // used.
        list->SetJoinType(i == 0 ? DulJoinList::NoJoin : types[i]);
        lists.Add(list);
    }
    joins.FillResultColumn();
    for (int j = 0; j < joins.GetNumberOfJoins(); ++j) {
        const DulJoin& join = *joins.GetJoinAt(j);
        // A join is filed under its right table: one between tables 0 and 2 goes into list 2.
        DulJoinList* target = member.JoinListAt(join.GetRightTableIndex());
        // The null test must come first. A refused join is moved as well, so that its condition is
        // not dropped.
        if (target == nullptr || target->AddJoin(join)->HasError())
            MoveJoinToWhere(index, join);
    }
    // Committing waits until all joins are handed out, so each list is committed once with
    // everything it took.
    for (int i = 0; i < lists.GetSize(); ++i)
        member.JoinListAt(i)->CommitUpdates();
    member.GroupByClause().Validate();
}

void DulSelectStatement::MoveJoinToWhere(int member, const DulJoin& join)
{
    CString text;
    join.GetPredicateSystemText(text);
    // ConjunctionAnd makes the join a further condition beside those already in the WHERE clause.
    DulPredicate predicate(text, ConjunctionAnd, 0);
    DulSearchList list;
    GetSearchList(list, member);
    // The clause is replaced only when the list took the predicate; otherwise the old WHERE clause
    // stays. HAVING was read into the list too but is not written back.
    if (!list.AddPredicate(&predicate, -1)->HasError())
        SubQueryAt(member).ReplaceWhereClause(*list.GetWhereClause());
}
