// KvlSubQuery: GROUP BY derived from the select list and the HAVING
// conditions of a summary query, and the check that a kept GROUP BY still
// covers the select list.
#include "KvlSubQuery.h"

#include "DulColumnReference.h"
#include "DulDataSourceReference.h"
#include "DulGrammarCodes.h"
#include "DulOdbcDataSource.h"
#include "DulSqlError.h"

#include <DulAbstractSyntaxTree.h>

namespace G = DulGrammar;

namespace {

using Node = DulAbstractSyntaxTree;

bool InSetFunction(const Node* node, const Node* top)
{
    for (const Node* up = node; up != nullptr; up = up->GetParent()) {
        if (up->GetType() == G::ColumnFunction)
            return true;
        if (up == top)
            break;
    }
    return false;
}

} // namespace

int KvlSubQuery::IsSummaryQuery() const
{
    return m_summaryGroup || m_select.ContainsSummaryColumn(1) || m_having.GetNumberOfPredicates() > 0;
}

int KvlSubQuery::ExpressionsInGroupBy() const
{
    DulDataSourceReference* reference = m_from.DataSourceReference();
    auto* source = reference != nullptr ? dynamic_cast<DulOdbcDataSource*>((*reference)->DataSource()) : nullptr;
    return source != nullptr ? source->ExpressionsInGroupBy() : 0;
}

// A summary query's clause is rebuilt, but where the clause it had still
// groups by everything the rebuilt one would (a GROUP BY of columns outside
// the select list included), that one stays: an unchanged query keeps its
// groups. A select list that was edited (clear set) takes the rebuilt one.
void KvlSubQuery::GenerateGroupBy(int clearWhenNoSummary)
{
    const int expressions = ExpressionsInGroupBy();
    if (IsSummaryQuery()) {
        DulGroupByClause kept(m_groupBy);
        RebuildGroupBy(expressions);
        if (!clearWhenNoSummary && GroupsByAll(kept, m_groupBy))
            m_groupBy = kept;
        return;
    }
    bool covered = true;
    for (int i = 0; !clearWhenNoSummary && covered && i < m_select.GetNumberOfColumns(); ++i)
        covered = CoversSelectColumn(*m_select.GetColumnAt(i), expressions);
    if (clearWhenNoSummary || !covered)
        m_groupBy.ResetAll();
}

void KvlSubQuery::RebuildGroupBy(int expressions)
{
    m_groupBy.ResetAll();
    for (int i = 0; i < m_select.GetNumberOfColumns(); ++i)
        AddToGroupBy(m_select.GetColumnAt(i)->GetParse(), expressions);
    for (int k = 0; k < m_having.GetNumberOfPredicates(); ++k) {
        DulPredicate predicate;
        m_having.GetPredicateAt(k, predicate);
        Node* elements[4] = {};
        Conjunction conjunction = ConjunctionAnd;
        int negation = 0;
        predicate.GetElements(elements[0], elements[1], elements[2], elements[3], conjunction, negation);
        for (int e = 0; e < 3; ++e)
            AddToGroupBy(elements[e], expressions);
    }
    if (m_groupBy.GetNumberOfColumns() > 0)
        m_groupBy.Validate();
}

// Whether the clause still validates in the FROM clause (a table may have
// gone) and holds every column of the rebuilt one.
int KvlSubQuery::GroupsByAll(DulGroupByClause& clause, const DulGroupByClause& rebuilt)
{
    if (clause.GetNumberOfColumns() == 0)
        return 0;
    clause.Initialize(&m_from);
    if (clause.Validate()->HasError())
        return 0;
    for (int i = 0; i < rebuilt.GetNumberOfColumns(); ++i) {
        bool found = false;
        for (int k = 0; !found && k < clause.GetNumberOfColumns(); ++k)
            found = *clause.GetColumnAt(k) == *rebuilt.GetColumnAt(i);
        if (!found)
            return 0;
    }
    return 1;
}

int KvlSubQuery::FindGroupColumn(const DulResultColumn& column, int expression) const
{
    const DulGroupColumn wanted(column, expression);
    return m_groupBy.FindColumn(&wanted) != -1;
}

int KvlSubQuery::CoversSelectColumn(const DulResultColumn& column, int expressions) const
{
    const int references = column.GetNumberOfColumnReferences();
    if (references == 0)
        return 1;
    if (references == 1)
        return FindGroupColumn(column, expressions);
    if (expressions && FindGroupColumn(column, 1))
        return 1;
    for (int k = 0; k < references; ++k) {
        CString name;
        (*column.GetColumnReferenceAt(k))->GetQualifiedName(name, 0);
        if (!FindGroupColumn(DulResultColumn(name, &m_from), 0))
            return 0;
    }
    return 1;
}

// The item's whole expression where the source groups by expressions,
// else each column it names outside a set function.
void KvlSubQuery::AddToGroupBy(DulAbstractSyntaxTree* item, int expressions)
{
    Node* expression = item != nullptr ? item->GetChildNode(0) : nullptr;
    if (expression == nullptr)
        return;
    const int references = expression->GetNumberOfReferences(G::ColumnRef);
    if (expressions && references > 0 && expression->GetNumberOfReferences(G::ColumnFunction) == 0) {
        DoAddGroupColumn(DulGroupColumn(DulResultColumn(expression, &m_from), 1));
        return;
    }
    for (int k = 0; k < references; ++k) {
        Node* name = expression->FindReference(G::ColumnRef, k);
        if (name == nullptr || InSetFunction(name, expression))
            continue;
        const DulResultColumn column(name, &m_from);
        const DulColumnReference* first = column.GetColumnReferenceAt(0);
        int isNull = 1;
        short decimals = 0;
        if (first != nullptr)
            (*first)->DisplayDecimals(isNull, decimals);
        DoAddGroupColumn(DulGroupColumn(column, expressions && (isNull || decimals <= 0)));
    }
}

// An associative join column groups by the column it joins to; an equal
// group column is not added twice.
void KvlSubQuery::DoAddGroupColumn(const DulGroupColumn& group)
{
    DulResultColumn column(group.Column());
    const DulColumnReference* first = column.GetColumnReferenceAt(0);
    CString joined;
    if (first != nullptr && !(*first)->AssociativeJoinColumnReference(joined)->HasError() && !joined.IsEmpty())
        column = DulResultColumn(joined, &m_from);
    auto* added = new DulGroupColumn(column, group.IsExpression());
    if (m_groupBy.FindColumn(added) != -1 || m_groupBy.AddColumn(added, -1)->HasError())
        delete added;
}
