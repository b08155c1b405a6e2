// The host SQL runner behind the data views: one connection holder per data
// source for changes, catalog lists of collections and views, and the
// creation of a collection by SQL or by the host's create-library command.
#pragma once

#include "KvlSqlConnectionHolder.h"

#include <DulStatementTypes.h>
#include <mfc/Arrays.h>
#include <mfc/CString.h>

#include <memory>
#include <vector>

class DulCatalogInfo;
class DulDataSource;
class DulStatusDialog;
class DulString;

namespace mdlr {

// The catalog list of the names as the host has it now (a list the data
// source kept is asked again).
DataEngineReturnStatus FreshCatalogList(DulDataSource& dataSource, const DulString& owner, const DulString& name,
                                        TableType type, DulStatusDialog* status, DulCatalogInfo*& result);

} // namespace mdlr

class KvlHostSqlRunner {
public:
    // The process's runner for the collection operations.
    static KvlHostSqlRunner& Instance();

    KvlHostSqlRunner() = default;
    virtual ~KvlHostSqlRunner();
    KvlHostSqlRunner(const KvlHostSqlRunner&) = delete;
    KvlHostSqlRunner& operator=(const KvlHostSqlRunner&) = delete;

    // The data source's holder, made on first use and opened; null (with
    // the status of the failed opening) when it cannot be opened.
    KvlSqlConnectionHolder* GetHolder(DulDataSource& dataSource, DataEngineReturnStatus& status);

    // A catalog list (owner and name null when empty) under a status window;
    // its number of rows, 0 after a message or a cancel.
    static long CatalogQuery(DulDataSource& dataSource, TableType type, const char* owner, const char* name,
                             DulCatalogInfo*& result);
    // One KvlOdbcObjectInfo per collection or view (the caller's to delete);
    // true when the catalog could be read.
    static bool ListCollections(DulDataSource& dataSource, CPtrArray& out);
    static bool ListViews(DulDataSource& dataSource, const char* collection, CPtrArray& out);
    // Creates the collection with the host's command (library) or with SQL;
    // a name that would change the command is refused with a message and
    // nothing is sent.
    bool CreateCollection(DulDataSource& dataSource, const char* name, bool library);

private:
    std::vector<std::unique_ptr<KvlSqlConnectionHolder>> m_holders;
};
