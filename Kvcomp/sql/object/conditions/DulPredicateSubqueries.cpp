// DulPredicate: its sub-selects validated as nested SELECTs, and the column
// references they added handed to the condition that holds the predicate.
#include "DulPredicate.h"

#include "DulColumnReference.h"
#include "DulDataSourceReference.h"
#include "DulSelectStatement.h"
#include "DulSqlError.h"
#include "DulSubSelect.h"
#include "KvlSubQuery.h"

#include <mfc/Arrays.h>

namespace {

void Collect(const DulSelectStatement* statement, CObArray& out)
{
    if (DulDataSourceReference* reference = statement != nullptr ? statement->GetDataSourceAt(0) : nullptr)
        (*reference)->ColumnReferences(out, 0);
}

void DeleteAll(CObArray& items)
{
    for (int i = items.GetSize() - 1; i >= 0; --i)
        delete items[i];
    items.RemoveAll();
}

// The references of `after` that `before` had are dropped; the new ones
// move to `columns`.
void HandOverNew(CObArray& before, CObArray& after, CObArray& columns)
{
    for (int b = 0; b < before.GetSize(); ++b) {
        for (int a = 0; a < after.GetSize(); ++a) {
            if (*static_cast<DulColumnReference*>(after[a]) == *static_cast<DulColumnReference*>(before[b])) {
                delete after[a];
                after.RemoveAt(a);
                break;
            }
        }
    }
    columns.Append(after);
    after.RemoveAll();
}

} // namespace

int DulPredicate::ValidateSubqueries(const DulSelectStatement* statement, const KvlSubQuery* parent,
                                     CObArray& columns, DulSqlError& error) const
{
    // Without a sub-select to validate no reference can be added.
    if (statement == nullptr || error.HasError() || !HasCollapsedSubSelect(GetParse()))
        return !error.HasError();
    CObArray before;
    Collect(statement, before);
    auto* owner = const_cast<DulSelectStatement*>(statement);
    ResolveSubSelects(GetParse(), owner, parent, error,
                      [](KvlSubQuery& subSelect, CString& text, DulSqlError&) { subSelect.GetSystemText(text); });
    if (!error.HasError()) {
        CObArray after;
        Collect(statement, after);
        if (after.GetSize() > before.GetSize())
            HandOverNew(before, after, columns);
        DeleteAll(after);
    }
    DeleteAll(before);
    return !error.HasError();
}
