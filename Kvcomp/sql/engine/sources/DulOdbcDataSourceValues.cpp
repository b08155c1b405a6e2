// DulOdbcDataSource: the allowed-values factory. A cached list is handed out
// (run further while pending); a cancelled one is made again; a new one is
// kept only when it did not fail.
#include "DulOdbcDataSource.h"

#include "DulAllowedValues.h"
#include "DulStateKinds.h"

// The lookup key takes in the four names, both columns, the user, the asynchronous flag and the
// sort type, so the same values in another order are a separate list. skipCatalogLookup and the
// row limits are not in the key and affect only a newly made list.
DataEngineReturnStatus DulOdbcDataSource::AllowedValues(
    const CString& qualifier, const CString& owner, const CString& table, const CString& member,
    const CString& valueColumn, const CString& descriptionColumn, const CString& userId,
    DulAllowedValues*& allowedValues, int asynchronous, long initialRows, unsigned short progressInterval,
    unsigned long maximumRows, DulStatusDialog* statusDialog, int skipCatalogLookup, AllowedValuesSortType sortType)
{
    int index = -1;
    DulAllowedValues* cached = DulAllowedValuesExists(qualifier, owner, table, member, valueColumn,
                                                      descriptionColumn, userId, asynchronous, index, sortType);
    // Removal uses the index set by the lookup, so it must come before anything else changes the
    // cache.
    if (cached && cached->ResultSetState() == Cancelled) {
        RemoveDulAllowedValues(index);
        cached = nullptr;
    }
    if (cached) {
        allowedValues = cached;
        // One more call moves a pending list on; the caller repeats the request until the state is
        // no longer pending.
        if (IsPendingState(cached->ResultSetState())) {
            cached->ExecuteStatement();
            m_error = cached->ResultSetError();
        }
        return cached->ResultSetState();
    }
    auto* made = new DulAllowedValues(this, qualifier, owner, table, member, valueColumn, descriptionColumn, userId,
                                      asynchronous, initialRows, progressInterval, maximumRows, statusDialog,
                                      skipCatalogLookup, sortType);
    const DataEngineReturnStatus state = made->ResultSetState();
    if (IsFailedState(state)) {
        // Copied before the delete, as the error is held by the list itself.
        m_error = made->ResultSetError();
        delete made;
        allowedValues = nullptr;
        return state;
    }
    AddDulAllowedValues(made);
    allowedValues = made;
    return state;
}
