// DulPredicate: whether a comparison joins two tables of a FROM clause, and
// which tables its column names reference.
#include "DulPredicate.h"

#include "DulColumnReference.h"
#include "DulFromClause.h"
#include "DulGrammarCodes.h"
#include "DulPredicateOperand.h"
#include "DulResultColumn.h"
#include "DulSqlError.h"

#include <DulAbstractSyntaxTree.h>

#include <optional>

using namespace DulGrammar;

namespace {

// A side of a comparison as the join tests see it: the tables its names
// reference. A lone name that names a column references that column's
// table, as a result column of the name alone would; another side is
// resolved as a result column.
class JoinSide {
public:
    JoinSide(DulAbstractSyntaxTree* operand, const DulFromClause* from) : m_from(from), m_name(NamedColumn(operand, from))
    {
        if (!m_name.has_value())
            m_column.emplace(operand, from, DulResultColumn::Probe::Resolved);
    }
    // The highest index in the FROM clause of a table referenced, -1 for none.
    int MaxTableReference() const { return m_name.has_value() ? NamedTable() : m_column->MaxTableReference(); }
    int ReferencesOnlyTable(int index) const
    {
        return m_name.has_value() ? NamedTable() == index : m_column->ReferencesOnlyTable(index);
    }

private:
    int NamedTable() const
    {
        DulColumnReference column(*m_name);
        return m_from->FindTable(column);
    }

    const DulFromClause* m_from;
    std::optional<DulColumnReference> m_name;
    std::optional<DulResultColumn> m_column;
};

} // namespace

bool DulPredicate::ComparisonOperands(DulAbstractSyntaxTree* predicate, DulAbstractSyntaxTree*& left,
                                      DulAbstractSyntaxTree*& right)
{
    left = right = nullptr;
    if (PredicateTypeOf(predicate) != ComparisonPredicate)
        return false;
    DulAbstractSyntaxTree* kind = predicate->GetChildNode(0);
    left = kind->GetChildNode(0);
    right = kind->GetChildNode(2);
    return left != nullptr && right != nullptr && left->GetNumberOfReferences(ColumnFunction) == 0 &&
           right->GetNumberOfReferences(ColumnFunction) == 0;
}

int DulPredicate::PossibleJoinCondition(const DulFromClause* from) const
{
    return PossibleJoinCondition(GetParse(), from);
}

int DulPredicate::PossibleJoinCondition(DulAbstractSyntaxTree* predicate, const DulFromClause* from)
{
    DulAbstractSyntaxTree *left = nullptr, *right = nullptr;
    if (!ComparisonOperands(predicate, left, right) || left->GetNumberOfReferences(ColumnRef) == 0 ||
        right->GetNumberOfReferences(ColumnRef) == 0)
        return 0;
    const JoinSide l(left, from), r(right, from);
    const int tl = l.MaxTableReference(), tr = r.MaxTableReference();
    if (tl < 0 || tr < 0 || tl == tr)
        return 0;
    return tl > tr ? l.ReferencesOnlyTable(tl) : r.ReferencesOnlyTable(tr);
}

// Both operands must reference a table: a column compared with a constant
// is a restriction, not a join.
int DulPredicate::IsJoin(const DulFromClause* from) const
{
    DulAbstractSyntaxTree *left = nullptr, *right = nullptr;
    if (!ComparisonOperands(GetParse(), left, right))
        return 0;
    const JoinSide l(left, from), r(right, from);
    const int tl = l.MaxTableReference(), tr = r.MaxTableReference();
    if (tl < 0 || tr < 0)
        return 0;
    return tl > tr ? l.ReferencesOnlyTable(tl) : r.ReferencesOnlyTable(tr);
}

int DulPredicate::ReferencesTable(const DulTableAlias* table, DulDataSourceManager*, const DulFromClause* from) const
{
    if (GetParse() == nullptr || table == nullptr)
        return 0;
    DulAbstractSyntaxTree* kind = GetParse()->GetChildNode(0);
    for (DulAbstractSyntaxTree* operand = kind ? kind->GetFirstChild() : nullptr; operand;
         operand = operand->GetRightPeer()) {
        if (operand->GetNumberOfReferences(ColumnRef) == 0)
            continue;
        const DulResultColumn column(operand, from, DulResultColumn::Probe::Resolved);
        for (int i = 0; i < column.GetNumberOfColumnReferences(); ++i)
            if ((*column.GetColumnReferenceAt(i))->TableAlias()->Alias() == (*table)->Alias())
                return 1;
    }
    return 0;
}
