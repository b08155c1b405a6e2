// The data views of a collection with who made and changed them (the host's
// SYSTABLES joined with the suite's KVSQLVIEWS), whether a view exists, and
// dropping a view only when the host names no object that depends on it.
#pragma once

#include "KvlHostSqlRunner.h"

class DulStatusDialog;

class KvlDataViewCatalog : public KvlHostSqlRunner {
public:
    static KvlDataViewCatalog& Instance();

    // The views, with creator, times and text merged in where the catalog
    // has them; true when the views could be listed.
    bool ListViews(DulDataSource& dataSource, const char* collection, CPtrArray& out);
    // Whether the host's catalog has exactly that view.
    bool Exists(DulDataSource& dataSource, const char* collection, const char* view);
    // True when the view is gone: dropped with its catalog row in one change,
    // or already gone. A view with dependents is not dropped; they are shown.
    bool DropView(DulDataSource& dataSource, const char* collection, const char* view, DulStatusDialog* status);

    // The host's system names of the collection and view (of the collection
    // alone when view is null), as given when the catalog has no such row;
    // false after a message, or silently when cancelled.
    bool SystemNames(DulDataSource& dataSource, const char* collection, const char* view, CString& systemCollection,
                     CString& systemView);

private:
    void MergeDetails(DulDataSource& dataSource, const char* collection, CPtrArray& records);
    // 1 dependents shown, 0 none, -1 the request failed or was cancelled.
    int ShowDependents(DulDataSource& dataSource, const CString& collection, const CString& view, const char* shown);
    bool DropAndForget(DulDataSource& dataSource, const CString& collection, const CString& view, const CString& path);
    bool ForgetCatalogRow(DulDataSource& dataSource, KvlSqlConnectionHolder& holder, const CString& collection,
                          const CString& view, const CString& path);

    DulStatusDialog* m_pStatusDialog = nullptr;
};
