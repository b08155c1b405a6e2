// DulConditionClause: comparisons between two tables written in WHERE,
// counted as joins and moved into the join lists of the SELECT.
#include "DulConditionClause.h"

#include "DulGrammarCodes.h"
#include "DulJoinList.h"
#include "DulSqlError.h"
#include "KvlSubQuery.h"

#include <DulAbstractSyntaxTree.h>

#include <vector>

namespace {

const int kOrToken = 193;

// Only a comparison can join two tables (no other kind passes
// DulPredicate::PossibleJoinCondition): the others, an IN list of hundreds
// of values among them, are not copied into a predicate to be asked.
bool MayBeJoin(const DulAbstractSyntaxTree* node)
{
    const DulAbstractSyntaxTree* kind = node != nullptr ? node->GetChildNode(0) : nullptr;
    return kind != nullptr && kind->GetType() == DulGrammar::ComparePredicate;
}

// The NOT of the factor holding a predicate of the condition, as a
// predicate made from the node reads it.
int NegatedInCondition(const DulAbstractSyntaxTree* node)
{
    const DulAbstractSyntaxTree* factor = node->GetParent();
    const DulAbstractSyntaxTree* first = factor != nullptr ? factor->GetChildNode(0) : nullptr;
    return first != nullptr && first->GetType() == DulGrammar::NotLeaf;
}

} // namespace

// AND binds before OR: a comparison holds for every row of the SELECT only
// where no OR stands anywhere in the condition it is a factor of.
int DulConditionClause::ConjunctionsAllowJoin(int i) const
{
    const DulAbstractSyntaxTree* factor = FactorOf(i);
    const DulAbstractSyntaxTree* condition = factor != nullptr ? factor->GetParent() : nullptr;
    if (condition == nullptr)
        return 0;
    for (const DulAbstractSyntaxTree* part = condition->GetFirstChild(); part != nullptr; part = part->GetRightPeer())
        if (part->GetType() == kOrToken)
            return 0;
    return 1;
}

int DulConditionClause::IsJoin(const DulPredicate& predicate, int i) const
{
    return IsJoin(predicate.GetParse(), predicate.IsNegation(), i);
}

int DulConditionClause::IsJoin(DulAbstractSyntaxTree* predicate, int negated, int i) const
{
    if (!DulPredicate::PossibleJoinCondition(predicate, m_from) || negated)
        return 0;
    if (FindGroupContainingNthPredicate(i) != -1)
        return 0;
    DulJoin join(FindConditionPredicate(i), m_from);
    if (join.Validate(m_from)->HasError() || !ValidateOperatorInJoin(join))
        return 0;
    return ConjunctionsAllowJoin(i);
}

int DulConditionClause::ValidateOperatorInJoin(DulJoin join) const
{
    return m_subQuery == nullptr || m_subQuery->ValidateOperatorInJoin(join);
}

int DulConditionClause::GetNumberOfJoins() const
{
    int joins = 0;
    const std::vector<DulAbstractSyntaxTree*> predicates = ConditionPredicates(GetParse());
    for (int i = 0; i < static_cast<int>(predicates.size()); ++i) {
        DulAbstractSyntaxTree* node = predicates[i];
        if (MayBeJoin(node))
            joins += IsJoin(node, NegatedInCondition(node), i);
    }
    return joins;
}

int DulConditionClause::GetJoinAt(int n, DulPredicate& out) const
{
    int seen = 0;
    const std::vector<DulAbstractSyntaxTree*> predicates = ConditionPredicates(GetParse());
    for (int i = 0; n >= 0 && i < static_cast<int>(predicates.size()); ++i) {
        DulAbstractSyntaxTree* node = predicates[i];
        if (MayBeJoin(node) && IsJoin(node, NegatedInCondition(node), i) && seen++ == n) {
            out = DulPredicate(node, ConjunctionAnd, 0);
            return i;
        }
    }
    return -1;
}

int DulConditionClause::GetJoinAt(int n, DulJoin& out) const
{
    DulPredicate predicate;
    const int i = GetJoinAt(n, predicate);
    if (i < 0)
        return -1;
    DulJoin join(FindConditionPredicate(i), m_from);
    join.Validate(m_from);
    out = join;
    return n;
}

int DulConditionClause::RemoveJoinAt(int n, DulPredicate& out)
{
    const int i = GetJoinAt(n, out);
    return i >= 0 ? DeletePredicateAt(i) : 0;
}

int DulConditionClause::DeleteJoinAt(int n)
{
    DulPredicate predicate;
    return RemoveJoinAt(n, predicate);
}

int DulConditionClause::ExtractJoins(CObArray& joinLists)
{
    const int count = GetNumberOfJoins();
    std::vector<int> moved;
    for (int k = 0; k < count; ++k) {
        DulJoin join;
        GetJoinAt(k, join);
        const int target = join.GetRightTableIndex();
        while (joinLists.GetSize() <= target) {
            auto* list = new DulJoinList(m_subQuery);
            if (joinLists.GetSize() == 0)
                list->SetJoinType(DulJoinList::NoJoin);
            joinLists.Add(list);
        }
        auto* list = static_cast<DulJoinList*>(joinLists[target]);
        // A join the list refuses stays in the condition: nothing is lost.
        if (!list->AddJoin(join)->HasError())
            moved.push_back(k);
        list->CommitUpdates();
    }
    for (auto k = moved.rbegin(); k != moved.rend(); ++k)
        DeleteJoinAt(*k);
    return static_cast<int>(moved.size());
}
