// DulSelectClause: checks over the whole list (associative joins, DISTINCT)
// and the ROLAP questions of the analysis services.
#include "DulSelectClause.h"

#include "DulColumnReference.h"
#include "DulConditionClause.h"
#include "DulGrammarCodes.h"
#include "DulResultColumn.h"
#include "DulSqlError.h"

#include <DulAbstractSyntaxTree.h>
#include <DulFormatInfo.h>

namespace {

// Answers questions about the clause by walking its column list and asking one column after
// another, and rewrites the associative-join items of a statement tree. HasAssociativeJoin decides
// whether ResolveAssociativeJoins touches the tree. Columns suppressed under property 2 are left
// out of the summary and offset answers. GetRolapConstraints gathers text from the columns and
// passes it through a condition clause.
const int kRolapProperty = 2;

} // namespace

DulSqlError* DulSelectClause::HasAssociativeJoin(int& has) const
{
    has = 0;
    // The walk stops at the first hit and looks at a column's first reference alone. What is
    // returned is the clause's own error object, so an error left there by earlier work comes back
    // too.
    for (int i = 0; i < m_columns.GetSize() && !has; ++i) {
        const DulColumnReference* first = ColumnAt(i)->GetColumnReferenceAt(0);
        has = first != nullptr && (*first)->HasAssociativeJoin();
    }
    return GetSqlError();
}

// The items of the tree's list stand in the order of the columns.
DulSqlError* DulSelectClause::ResolveAssociativeJoins(DulAbstractSyntaxTree* tree, DulSqlError& error) const
{
    int has = 0;
    // An error already on the clause ends the work here, with the tree and the caller's error left
    // as they were.
    if (tree == nullptr || HasAssociativeJoin(has)->HasError() || !has)
        return &error;
    for (int i = m_columns.GetSize() - 1; i >= 0; --i) {
        if (!ColumnAt(i)->IsAssociativeJoinColumn())
            continue;
        CString text;
        // A failure stops the walk, and items further right may already be rewritten.
        if (!ColumnAt(i)->GetRunTimeText(text, error, 0))
            break;
        if (DulAbstractSyntaxTree* item = tree->FindReference(DulGrammar::SelectItem, i)) {
            item->DeleteChildTree();
            item->SetSymbol(text, DulGrammar::SelectItem, 1);
        }
    }
    return &error;
}

int DulSelectClause::GetFormatList(CPtrArray& formats) const
{
    formats.SetSize(m_columns.GetSize());
    // The array holds raw pointers, so the caller has to delete these objects.
    for (int i = 0; i < m_columns.GetSize(); ++i)
        formats[i] = new DulFormatInfo(ColumnAt(i)->FormatInfo());
    return m_columns.GetSize();
}

int DulSelectClause::ColumnDisallowsDistinct() const
{
    for (int i = m_columns.GetSize() - 1; i >= 0; --i) {
        CString reason;
        if (!ColumnAt(i)->AllowListOfUniqueValues(reason))
            return 1;
    }
    return 0;
}

int DulSelectClause::ContainsSummaryColumn(int propertyType) const
{
    for (int i = 0; i < m_columns.GetSize(); ++i) {
        const DulResultColumn& column = *ColumnAt(i);
        if (propertyType == kRolapProperty && column.ColumnIsSuppressed(kRolapProperty))
            continue;
        if (column.IsSummaryColumn())
            return 1;
    }
    return 0;
}

int DulSelectClause::GetSuppressedOffset(int index, int propertyType) const
{
    if (propertyType != kRolapProperty || index < 0 || index >= m_columns.GetSize() ||
        ColumnAt(index)->ColumnIsSuppressed(kRolapProperty))
        return -1;
    // For columns A, B and C with B suppressed, index 2 counts A and C, so visible is 2 and the
    // offset is 1.
    int visible = 0;
    for (int i = 0; i <= index; ++i)
        visible += !ColumnAt(i)->ColumnIsSuppressed(kRolapProperty);
    return visible - 1;
}

int DulSelectClause::RequiresGroupReference(const DulResultColumn& column, int propertyType) const
{
    for (int i = 0; i < m_columns.GetSize(); ++i) {
        const DulResultColumn& own = *ColumnAt(i);
        if (!own.ColumnIsSuppressed(propertyType) && own.RequiresGroupReference(column, propertyType))
            return 1;
    }
    return 0;
}

int DulSelectClause::GetRolapConstraints(int clause, CString& out, DulSqlError& error) const
{
    error.ClearError();
    for (int i = 0; i < m_columns.GetSize(); ++i) {
        ColumnAt(i)->GetRolapConstraints(clause, out, error);
        if (error.HasError()) {
            out.Empty();
            return 0;
        }
    }
    if (out.IsEmpty())
        return 0;
    // The collected text is read as one condition in this clause's context, and out is then
    // refilled with the run-time form of that condition. The result is 1 only when some text
    // remains.
    const DulConditionClause condition(out, GetLocalVariableManager(), GetGlobalVariableManager(),
                                       GetDataSourceManager(), m_from, this, m_subQuery);
    out.Empty();
    if (condition.GetSqlError()->HasError()) {
        error = *condition.GetSqlError();
        return 0;
    }
    condition.GetRunTimeText(out, error);
    if (error.HasError())
        out.Empty();
    return !out.IsEmpty();
}
