// DulSelectStatement: a member's WHERE, GROUP BY and HAVING clauses and its
// search list by position, clause replacement, and the questions asked of
// every member (variables, outer and associative joins, extended columns).
#include "DulSelectStatement.h"

#include "Descriptor.h"
#include "DulColumnReference.h"
#include "DulResultColumn.h"
#include "DulSearchList.h"
#include "DulSqlError.h"
#include "KvlSubQuery.h"

// The reference is to the member's own clause, so a change made through it changes the statement,
// even a const one. Nothing here resets the member's text: after such an edit call ResetText, as
// MemberEdited does, or the next validation takes the clause from the old text.
DulConditionClause& DulSelectStatement::WhereClause(int member) const
{
    return SubQueryAt(member).WhereClause();
}

const DulConditionClause* DulSelectStatement::GetWhereClause(int member) const
{
    const KvlSubQuery* found = GetSubQueryAt(member);
    // A member that GetSubQueryAt does not find gives null here, so callers must test the result;
    // the reference form above has no such answer.
    return found ? found->GetWhereClause() : nullptr;
}

// Goes through the reference form, so the member must exist.
void DulSelectStatement::GetWhereClause(DulConditionClause& copy, int member) const
{
    copy = WhereClause(member);
}

DulConditionClause& DulSelectStatement::HavingClause(int member) const
{
    return SubQueryAt(member).HavingClause();
}

const DulConditionClause* DulSelectStatement::GetHavingClause(int member) const
{
    const KvlSubQuery* found = GetSubQueryAt(member);
    return found ? found->GetHavingClause() : nullptr;
}

void DulSelectStatement::GetHavingClause(DulConditionClause& copy, int member) const
{
    copy = HavingClause(member);
}

DulGroupByClause& DulSelectStatement::GroupByClause(int member) const
{
    return SubQueryAt(member).GroupByClause();
}

const DulGroupByClause* DulSelectStatement::GetGroupByClause(int member) const
{
    const KvlSubQuery* found = GetSubQueryAt(member);
    return found ? found->GetGroupByClause() : nullptr;
}

void DulSelectStatement::GetGroupByClause(DulGroupByClause& copy, int member) const
{
    copy = GroupByClause(member);
}

// Unlike the other replacements this takes a non-const clause, so the caller's own object is open
// to change by the member.
void DulSelectStatement::ReplaceFromClause(DulFromClause& from, int member)
{
    SubQueryAt(member).ReplaceFromClause(from);
}

void DulSelectStatement::ReplaceSelectClause(const DulSelectClause& select, int member)
{
    SubQueryAt(member).ReplaceSelectClause(select);
}

void DulSelectStatement::ReplaceWhereClause(const DulConditionClause& where, int member)
{
    SubQueryAt(member).ReplaceWhereClause(where);
}

void DulSelectStatement::ReplaceHavingClause(const DulConditionClause& having, int member)
{
    SubQueryAt(member).ReplaceHavingClause(having);
}

void DulSelectStatement::ReplaceGroupByClause(const DulGroupByClause& groupBy, int member)
{
    SubQueryAt(member).ReplaceGroupByClause(groupBy);
}

void DulSelectStatement::GetSearchList(DulSearchList& list, int member) const
{
    KvlSubQuery& found = SubQueryAt(member);
    // Both conditions go into one list, with the member as its context. MoveJoinToWhere relies on
    // this to add a predicate and then take back the WHERE part alone.
    list.Initialize(found.GetWhereClause(), found.GetHavingClause(), &found);
}

void DulSelectStatement::ReplaceSearchList(const DulSearchList& list, int member)
{
    SubQueryAt(member).ReplaceSearchList(list);
}

void DulSelectStatement::ReinitializeFromClause()
{
    for (int m = 0; m < m_subQueries.GetSize(); ++m)
        SubQueryAt(m).ReinitializeFromClause();
}

void DulSelectStatement::ReinitializeFromClause(int member)
{
    SubQueryAt(member).ReinitializeFromClause();
}

// MemberEdited calls the member's GenerateGroupBy before ResetText, so that the rebuilt text holds
// the new grouping; keep that order when calling this.
void DulSelectStatement::GenerateGroupBy(int member, int clear)
{
    SubQueryAt(member).GenerateGroupBy(clear);
}

void DulSelectStatement::SetSummaryGroup()
{
    for (int m = 0; m < m_subQueries.GetSize(); ++m)
        SubQueryAt(m).SetSummaryGroup();
}

void DulSelectStatement::AllowVariables(int allow)
{
    // The base class call covers the statement itself and the loop its members, so that they
    // agree. Only the members present at the call are reached by the loop.
    DulSqlObject::AllowVariables(allow);
    for (int m = 0; m < m_subQueries.GetSize(); ++m)
        SubQueryAt(m).AllowVariables(allow);
}

int DulSelectStatement::HasVariable() const
{
    for (int m = 0; m < m_subQueries.GetSize(); ++m) {
        if (SubQueryAt(m).HasVariable())
            return 1;
    }
    return 0;
}

// Needs a real member index: there is no -1 form for all members, as HasAssociativeJoin has.
int DulSelectStatement::HasOuterJoin(int member) const
{
    return SubQueryAt(member).HasOuterJoin();
}

// For one member, or (-1) for any.
int DulSelectStatement::HasAssociativeJoin(int member) const
{
    if (member >= 0)
        return SubQueryAt(member).HasAssociativeJoin();
    for (int m = 0; m < m_subQueries.GetSize(); ++m) {
        if (SubQueryAt(m).HasAssociativeJoin())
            return 1;
    }
    return 0;
}

// Host columns of the first member carrying an extended attribute.
int DulSelectStatement::HasExtendedSelectedColumns(DescriptorArray& descriptors, ExternalCatalogType kind) const
{
    // Another catalog kind is answered with 0 and leaves the descriptors untouched.
    if (kind != HostExtendedCatalog)
        return 0;
    int added = 0;
    const DulSelectClause& select = SelectClause(0);
    for (int i = 0; i < select.GetNumberOfColumns(); ++i) {
        const DulResultColumn* column = select.GetColumnAt(i);
        // A result column may refer to several columns, and each reference that has the attribute
        // adds its own descriptor: one result column with two such references adds two.
        for (int r = 0; r < column->GetNumberOfColumnReferences(); ++r) {
            Descriptor found;
            if ((*column->GetColumnReferenceAt(r))->HasExtendedAttributes(found, kind)) {
                descriptors.Add(found);
                ++added;
            }
        }
    }
    // Descriptors are appended to what the caller passed in, so the answer counts this call's
    // finds and not the array's size: an array that came with three entries and gained none gives
    // 0.
    return added > 0;
}
