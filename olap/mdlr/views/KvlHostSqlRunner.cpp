/*
 * Reads collections and views from a data source's catalog and creates new collections. A catalog
 * read goes through FreshCatalogList and CatalogQuery, after which AddRecords turns the rows into
 * records appended to the caller's array; no connection holder takes part in it. Creation instead
 * gets its holder from GetHolder and then begins a change, executes, commits or rolls back, and
 * closes, in that order. CatalogQuery and CreateCollection report failures in a message box
 * themselves and stay silent on a cancel.
 */
#include "KvlHostSqlRunner.h"

#include "CollectionNames.h"
#include "KvlOdbcObjectInfo.h"
#include "MdlrMessages.h"
#include "MdlrTexts.h"

#include <DulCatalogInfo.h>
#include <DulDataSource.h>
#include <DulStatusDialog.h>
#include <mfc/KvHooks.h>

namespace {

const unsigned kTextCreatingCollection = 2174;
const unsigned kTextCreatingLibrary = 2177;
const unsigned kTextBadCollectionName = 2179;
const unsigned kTextBadLibraryName = 2180;
const long kStatusDelay = 10;

DulString Given(const char* text) { return DulString(text != nullptr && *text != '\0' ? text : ""); }

} // namespace

namespace mdlr {

// The data source keeps the lists it made: a kept one is asked again (the
// server answers "still current" when nothing changed), so that every read
// sees what the host has now.
DataEngineReturnStatus FreshCatalogList(DulDataSource& dataSource, const DulString& owner, const DulString& name,
                                        TableType type, DulStatusDialog* status, DulCatalogInfo*& result)
{
    const DulString none("");
    DataEngineReturnStatus outcome =
        dataSource.CatalogInformation(none, owner, name, type, none, none, "", result, 0, -1, 50, 0, status);
    if (!DulSucceeded(outcome) || result == nullptr)
        return outcome;
    // The flag goes on the list that the first call returned, so it has to be set between the two
    // calls. The second call repeats the same arguments to reach that same list.
    result->SetRefreshResultSetFlag(1);
    return dataSource.CatalogInformation(none, owner, name, type, none, none, "", result, 0, -1, 50, 0, status);
}

} // namespace mdlr

namespace {

void ShowSourceError(DulDataSource& dataSource)
{
    CString message;
    dataSource.DataSourceError().Message(message);
    mdlr::MessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}

// The rows' system names (or, where the catalog has none, the names).
void AddRecords(DulCatalogInfo& info, long rows, KvlOdbcObjectInfo::Kind kind, const char* parent, CPtrArray& out)
{
    // The rows are read between lock and unlock, so an early return added to this loop would have
    // to unlock first.
    info.LockResultSet();
    for (long row = 0; row < rows; ++row) {
        auto* record = new KvlOdbcObjectInfo;
        int isNull = 0;
        record->kind = kind;
        record->parent = parent;
        if (kind == KvlOdbcObjectInfo::Collection) {
            if (info.OwnerSystemName(row, isNull, record->name) != DulData::DataOk || record->name.IsEmpty())
                info.TableOwner(row, isNull, record->name);
            info.TableOwner(row, isNull, record->owner);
        } else {
            // A view with system name SALES00001 and name SALES_BY_REGION gets name SALES00001 and
            // owner SALES_BY_REGION. Without a system name both fields hold SALES_BY_REGION.
            if (info.TableSystemName(row, isNull, record->name) != DulData::DataOk || record->name.IsEmpty())
                info.TableName(row, isNull, record->name);
            info.TableName(row, isNull, record->owner);
        }
        info.Remarks(row, isNull, record->text);
        out.Add(record);
    }
    info.UnlockResultSet();
}

} // namespace

KvlHostSqlRunner& KvlHostSqlRunner::Instance()
{
    static KvlHostSqlRunner runner;
    return runner;
}

// Holders close last first.
KvlHostSqlRunner::~KvlHostSqlRunner()
{
    while (!m_holders.empty())
        m_holders.pop_back();
}

KvlSqlConnectionHolder* KvlHostSqlRunner::GetHolder(DulDataSource& dataSource, DataEngineReturnStatus& status)
{
    KvlSqlConnectionHolder* holder = nullptr;
    for (const auto& held : m_holders) {
        if (held->IsFor(&dataSource))
            holder = held.get();
    }
    // A holder is added only when none matches, so there is at most one per data source in this
    // runner. The vector keeps pointers, so holders handed out earlier stay in place when it
    // grows.
    if (holder == nullptr) {
        m_holders.push_back(std::make_unique<KvlSqlConnectionHolder>(&dataSource));
        holder = m_holders.back().get();
    }
    // Open is called on a kept holder too, because CreateCollection closes it after use. If
    // opening fails, the holder stays in the list and the next call tries it again.
    status = holder->Open();
    return DulSucceeded(status) ? holder : nullptr;
}

long KvlHostSqlRunner::CatalogQuery(DulDataSource& dataSource, TableType type, const char* owner, const char* name,
                                    DulCatalogInfo*& result)
{
    std::unique_ptr<DulStatusDialog> status = mdlr::MakeStatusWindow(nullptr, CString(), kStatusDelay);
    result = nullptr;
    const DataEngineReturnStatus outcome = mdlr::FreshCatalogList(dataSource, Given(owner), Given(name), type,
                                                                  status.get(), result);
    if (DulSucceeded(outcome) && result != nullptr) {
        // The last row is asked for before the count is read, so that the total covers the whole
        // list.
        result->RowExists(DulResultSet::kLastRow, 0);
        return result->TotalNumberOfRows();
    }
    // Zero is also the count of an empty list, so callers test result for null to tell "no list"
    // from "no rows".
    if (outcome != Cancelled && outcome != ConnectCancelled)
        ShowSourceError(dataSource);
    return 0;
}

bool KvlHostSqlRunner::ListCollections(DulDataSource& dataSource, CPtrArray& out)
{
    DulCatalogInfo* info = nullptr;
    // "%" is the SQL pattern that matches any owner.
    const long rows = CatalogQuery(dataSource, TableTypeNone, "%", nullptr, info);
    if (info == nullptr)
        return false;
    AddRecords(*info, rows, KvlOdbcObjectInfo::Collection, dataSource.DataSourceName(), out);
    return true;
}

bool KvlHostSqlRunner::ListViews(DulDataSource& dataSource, const char* collection, CPtrArray& out)
{
    DulCatalogInfo* info = nullptr;
    const long rows = CatalogQuery(dataSource, TableTypeView, collection, "%", info);
    if (info == nullptr)
        return false;
    AddRecords(*info, rows, KvlOdbcObjectInfo::View, collection, out);
    return true;
}

bool KvlHostSqlRunner::CreateCollection(DulDataSource& dataSource, const char* name, bool library)
{
    // The name is joined into the command text below as it stands, so this check must stay ahead
    // of it.
    if (library ? !mdlr::IsSystemName(name) : !mdlr::IsCollectionName(name)) {
        mdlr::MessageBox(mdlr::FormatText(library ? kTextBadLibraryName : kTextBadCollectionName, name),
                         MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    DataEngineReturnStatus status = Success;
    KvlSqlConnectionHolder* holder = GetHolder(dataSource, status);
    if (holder == nullptr) {
        if (status != ConnectCancelled)
            ShowSourceError(dataSource);
        return false;
    }
    const bool begun = holder->BeginChange(false);
    // The name SALES sends {CALL SP_EXECUTE_COMMAND('CRTLIB SALES')} for a library and CREATE
    // COLLECTION SALES otherwise.
    const CString sql = library ? "{CALL SP_EXECUTE_COMMAND('CRTLIB " + CString(name) + "')}"
                                : "CREATE COLLECTION " + CString(name);
    const CString title = mdlr::Text(library ? kTextCreatingLibrary : kTextCreatingCollection);
    std::unique_ptr<DulStatusDialog> watch = mdlr::MakeStatusWindow(&title, name, 0);
    status = holder->Execute(sql, watch.get(), false);
    const bool created = DulSucceeded(status);
    // The message is read before the rollback and Close below, so that it belongs to this
    // statement.
    if (!created && status != Cancelled)
        mdlr::MessageBox(holder->StatementMessage(), MB_OK | MB_ICONEXCLAMATION);
    if (begun)
        created ? holder->Commit() : holder->Rollback();
    holder->Close();
    return created;
}
