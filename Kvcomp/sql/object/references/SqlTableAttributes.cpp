// InitializeTableAttributes: the table and value column of a SQL-list
// prompt taken from the result column it is compared with.
#include "SqlNames.h"

#include "DulColumnReference.h"
#include "DulDataSourceReference.h"
#include "DulPromptSqlListVariable.h"
#include "DulResultColumn.h"
#include "DulSqlError.h"
#include "DulTableAlias.h"
#include "KvlSqlFormat.h"

// Fills a prompt from the table behind a result column's first column reference, then settles its
// value column. Both pointers are checked before the first setter runs, so a missing prompt or
// reference changes nothing.
void InitializeTableAttributes(DulPromptSqlListVariable* variable, const DulResultColumn* column)
{
    const DulColumnReference* first = column != nullptr ? column->GetColumnReferenceAt(0) : nullptr;
    if (variable == nullptr || first == nullptr)
        return;
    const DulTableReferenceCore& table = *(*first)->TableAlias()->TableReference().Body();
    variable->SetDataSource(table.DataSourceReference()->Name());
    variable->SetTableQualifier(table.Qualifier());
    // Owner and table go over as system names, while qualifier and member are passed as the table
    // reference holds them.
    variable->SetTableOwner(table.OwnerSystemName());
    variable->SetTable(table.TableSystemName());
    variable->SetMember(table.Member());
    CString value;
    if (column->IsSimpleColumn()) {
        value = (*first)->ColumnSystemName();
    } else {
        // An error met while writing the text stays in this local object; the caller is not told.
        DulSqlError scratch;
        column->GetSqlText(KvlSqlFormat(OrvelDialogListFormat), value, scratch);
    }
    variable->SetValueColumnName(value);
}
