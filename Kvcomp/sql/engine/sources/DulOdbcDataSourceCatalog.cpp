// DulOdbcDataSource: the catalog-list factory. A cached list stays while it
// is held or still running; one read from a stored catalog is asked of the
// server again with its creation stamp, and kept when the server says that
// the stamp is still current (native code 9301).
#include "DulOdbcDataSource.h"

#include "DulCatalogInfo.h"
#include "DulStateKinds.h"

#include <memory>

namespace {

const long kStillCurrent = 9301;

// The creation stamp of a list's first row, null when it has none.
DulString CacheHandleOf(const DulCatalogInfo& info)
{
    DulString handle;
    CString text;
    int isNull = 1;
    if (info.RowExists(0, 0) == RowExists && info.GetColumnValueAt(0, 11037, isNull, text) == 0 && !isNull)
        handle = text;
    return handle;
}

} // namespace

DataEngineReturnStatus DulOdbcDataSource::CatalogInformation(
    const DulString& qualifier, const DulString& owner, const DulString& table, TableType tableType,
    const DulString& member, const DulString& column, const CString& userId, DulCatalogInfo*& catalogInfo,
    int asynchronous, long initialRows, unsigned short progressInterval, unsigned long maximumRows,
    DulStatusDialog* statusDialog)
{
    const CatalogRequest request{qualifier, owner, table,        tableType,        member,      column,
                                 userId,    asynchronous, initialRows, progressInterval, maximumRows, statusDialog};
    int index = -1;
    DulCatalogInfo* cached =
        DulCatalogInfoExists(qualifier, owner, table, tableType, member, column, userId, asynchronous, index);
    if (cached && !KeepsCachedList(*cached)) {
        RemoveDulCatalogInfo(index);
        cached = nullptr;
    }
    if (!cached)
        return MakeCatalogInfo(request, DulString(), catalogInfo);
    if (cached->RefreshResultSetFlag())
        return RefreshCatalogInfo(request, index, catalogInfo);
    catalogInfo = cached;
    if (IsPendingState(cached->ResultSetState())) {
        cached->ExecuteStatement();
        m_error = cached->ResultSetError();
    }
    return cached->ResultSetState();
}

// Cancelled lists go; held or running ones stay; a finished list nobody
// holds is made again.
bool DulOdbcDataSource::KeepsCachedList(const DulCatalogInfo& info) const
{
    if (info.ResultSetState() == Cancelled)
        return false;
    return info.LockCount() > 0 || IsPendingState(info.ResultSetState());
}

DataEngineReturnStatus DulOdbcDataSource::MakeCatalogInfo(const CatalogRequest& request,
                                                          const DulString& cacheHandle,
                                                          DulCatalogInfo*& catalogInfo)
{
    auto* made = NewCatalogInfo(request, cacheHandle);
    const DataEngineReturnStatus state = made->ResultSetState();
    if (IsFailedState(state)) {
        m_error = made->ResultSetError();
        delete made;
        catalogInfo = nullptr;
        return state;
    }
    AddDulCatalogInfo(made);
    catalogInfo = made;
    return state;
}

DulCatalogInfo* DulOdbcDataSource::NewCatalogInfo(const CatalogRequest& request, const DulString& cacheHandle)
{
    return new DulCatalogInfo(this, request.qualifier, request.owner, request.table, request.tableType,
                              request.member, request.column, request.userId, cacheHandle, request.asynchronous,
                              request.initialRows, request.progressInterval, request.maximumRows,
                              request.statusDialog, m_dataSourceFlag);
}

// A stored list asks the server with its stamp: a still-current answer keeps
// it, new rows replace it, any other failure drops it.
DataEngineReturnStatus DulOdbcDataSource::RefreshCatalogInfo(const CatalogRequest& request, int index,
                                                             DulCatalogInfo*& catalogInfo)
{
    auto* stored = CatalogInfoAt(index);
    stored->SetRefreshResultSetFlag(0);
    std::unique_ptr<DulCatalogInfo> fresh(NewCatalogInfo(request, CacheHandleOf(*stored)));
    const DataEngineReturnStatus state = fresh->ResultSetState();
    if (IsFailedState(state) && fresh->ResultSetError().OdbcNativeErrorCode() == kStillCurrent) {
        catalogInfo = stored;
        return Success;
    }
    RemoveDulCatalogInfo(index);
    if (IsFailedState(state)) {
        m_error = fresh->ResultSetError();
        catalogInfo = nullptr;
        return state;
    }
    catalogInfo = fresh.release();
    AddDulCatalogInfo(catalogInfo);
    return state;
}
