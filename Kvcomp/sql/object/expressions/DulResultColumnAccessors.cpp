// DulResultColumn: what the column's references say of it as a whole.
#include "DulResultColumn.h"

#include "DulColumnReference.h"
#include "DulSqlError.h"

// Answers questions about the whole column through its references: the join text and the data
// source are asked of the first reference alone, the join condition of each in turn.
void DulResultColumn::AssociativeJoinColumnReference(CString& text) const
{
    const DulColumnReference* first = GetColumnReferenceAt(0);
    if (first == nullptr || !(*first)->HasAssociativeJoin())
        return;
    CString joined;
    if (!(*first)->AssociativeJoinColumnReference(joined)->HasError() && !joined.IsEmpty())
        text = joined;
}

int DulResultColumn::AllowColumnInJoinCondition() const
{
    for (int i = 0; i < GetNumberOfColumnReferences(); ++i) {
        if (!(*GetColumnReferenceAt(i))->AllowInJoinCondition())
            return 0;
    }
    // A column without references, such as a literal, also gets here and is allowed.
    return 1;
}

int DulResultColumn::DataSourceIsKestrova() const
{
    const DulColumnReference* first = GetColumnReferenceAt(0);
    return first != nullptr && (*first)->DataSourceIsKestrovaSource();
}
