// KvlSubQuery: its WHERE and HAVING clauses handed to the query builder's
// condition pages as one search list, and taken back from one.
#include "KvlSubQuery.h"

#include "DulDataSourceReference.h"
#include "DulSearchList.h"
#include "DulSqlError.h"

#include <mfc/Arrays.h>

void KvlSubQuery::GetSearchList(DulSearchList& list) const
{
    list.Initialize(&m_where, &m_having, this);
}

void KvlSubQuery::ReplaceSearchList(const DulSearchList& list)
{
    if (list.GetSqlError()->HasError())
        return;
    ReplaceWhereClause(*list.GetWhereClause());
    const DulConditionClause& having = *list.GetHavingClause();
    if (!having.GetSqlError()->HasError() || having.GetNumberOfPredicates() == 0)
        TakeHavingClause(having);
    if (list.GetNumberOfPredicates() < 1)
        return;
    ResetText();
    CObArray variables;
    DulSqlError scratch;
    DulDataSourceReference* reference = m_from.DataSourceReference();
    VerifyVariables(variables, GetParse(), reference != nullptr ? (*reference)->DataSource() : nullptr, scratch);
}
