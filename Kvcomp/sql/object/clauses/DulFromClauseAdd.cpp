// DulFromClause: a table entering the clause: joinability, its data source,
// its alias, and the removed table it may bring back.
#include "DulFromClause.h"

#include "DulDataSourceReference.h"
#include "DulSqlError.h"
#include "DulTableAlias.h"
#include "SqlNames.h"

#include <DulDataSource.h>

// Returns TRUE with the name used in `aliasOut`, or FALSE with `error` set. A removed table is
// brought back in preference to creating an alias, so that its alias object is used again. With
// `generate` zero the wanted name is kept apart from quoting and a suffix that makes it unique.
int DulFromClause::DoAddTable(const DulTableReference& reference, const CString& wantedAlias, CString& aliasOut,
                              DulSqlError& error, int position, int generate)
{
    // The tables already present are checked here and the new one only further down, and only when
    // another table exists, so a table that cannot be joined may still stand alone.
    for (int i = m_tables.GetSize() - 1; i >= 0; --i)
        if (!CheckJoinable(*(*TableAt(i))->TableReference().Body(), error))
            return FALSE;
    const DulDataSourceReference* named = DataSourceNamed(reference->DataSourceName(), error);
    if (named == nullptr)
        return FALSE;
    const DulDataSourceReference source(*named);
    DulTableReference resolved(reference);
    resolved->Initialize(source);
    CString aliasText = wantedAlias.IsEmpty() ? CString(resolved->TableName()) : wantedAlias;
    if (ScanLeadByte(aliasText))
        aliasText = resolved->TableSystemName();
    DulDataSource* dataSource = source->DataSource();
    UnquoteName(aliasText, '"', source->DataSourceInfo().IsAS400Source(),
                dataSource != nullptr && dataSource->IsOracleOdbcDataSource());
    MakeAlias(aliasText, resolved->Member(), aliasOut, generate);

    const int undo = MatchRemovedTable(aliasOut, &resolved);
    if (undo >= 0) {
        TakeBackPending(undo, position);
        return TRUE;
    }
    // A reference already linked to the data source replaces the new one and skips validation.
    // After validation the lookup is repeated, and `resolved` stays as it is if there is still no
    // match.
    const DulTableReference* known = source->LinkedTable(resolved);
    if (known == nullptr) {
        if (resolved->Validate(error, 4) != DulSqlReference::Valid)
            return FALSE;
        known = source->LinkedTable(resolved);
    }
    if (known != nullptr)
        resolved = *known;
    if (m_tables.GetSize() > 0 && !CheckJoinable(*resolved.Body(), error))
        return FALSE;
    // This catches a removed table that comes back under another name: it takes the new alias
    // first.
    for (int i = m_pending.GetSize() - 1; i >= 0; --i) {
        auto* pending = static_cast<DulTableAlias*>(m_pending[i]);
        if ((*pending)->TableReference() == resolved) {
            (*pending)->SetAlias(aliasOut);
            TakeBackPending(i, position);
            return TRUE;
        }
    }
    auto* alias = new DulTableAlias(aliasOut, resolved, this);
    InsertOwnedAlias(alias, position);
    resolved->InitializeColumnReferences(alias);
    return TRUE;
}
