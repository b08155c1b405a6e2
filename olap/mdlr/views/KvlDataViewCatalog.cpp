/*
 * Lists a collection's views with their authors, times and texts, tells whether a view exists, and
 * drops a view together with its KVSQLVIEWS row. Callers give names as shown; SystemNames looks up
 * the system names that the SQL here is built with. A listing comes from the base class first and
 * is then completed by MergeDetails, whose failure leaves the list valid but without details. A
 * drop passes through name lookup, name check, dependents and deletion, and stops at the first
 * that fails. The status dialog is shared through m_pStatusDialog, set only while DropView runs.
 */
#include "KvlDataViewCatalog.h"

#include "CViewDependencyDlg.h"
#include "CollectionNames.h"
#include "KvlOdbcObjectInfo.h"
#include "MdlrMessages.h"
#include "MdlrTexts.h"
#include "ViewCatalogText.h"

#include <DulCatalogInfo.h>
#include <DulDataSource.h>
#include <DulStatusDialog.h>
#include <KvlPvxPaths.h>
#include <mfc/KvHooks.h>

#include <QApplication>

#include <memory>
#include <string>
#include <unordered_map>

namespace {

const unsigned kTextHostLibraryUnread = 183;
const unsigned kTextCatalogRowKept = 185;
const unsigned kTextDependentsListed = 2160;
const unsigned kTextNotSystemName = 2181;
const long kDetailsDelay = 10;

// The outer join keeps views that have no KVSQLVIEWS row; their author and time columns are then
// null. FillRecord and RowsByName read the columns by position, so the order here must match
// theirs.
const char kDetailsSelect[] =
    "SELECT SYSTEM_TABLE_NAME, VUCRTID, VUCRTDATE, VUCHGID, VUCHGDATE, TABLE_TEXT FROM { OJ SYSTABLES LEFT OUTER "
    "JOIN KVSQLVIEWS ON SYSTABLES.SYSTEM_TABLE_NAME = KVSQLVIEWS.VUNAME AND SYSTABLES.SYSTEM_TABLE_SCHEMA = "
    "KVSQLVIEWS.VUCOLLECT } WHERE SYSTEM_TABLE_SCHEMA = %s AND TABLE_TYPE = 'V'";

void ShowCatalogError(DulDataSource& dataSource)
{
    CString message;
    dataSource.DataSourceError().Message(message);
    mdlr::MessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}

// Returns false for a null cell. Trailing blanks are cut so that padded names compare equal to
// unpadded ones.
bool ReadCell(DulResultSet& set, long row, int column, CString& text)
{
    int isNull = 0;
    text.Empty();
    set.GetValueAt(column, row, text, isNull, nullptr, 0);
    text.TrimRight();
    return !isNull;
}

// A catalog row's system name, else its name.
CString RowName(DulCatalogInfo& info, long row, bool owner)
{
    CString name;
    int isNull = 0;
    const auto found = owner ? info.OwnerSystemName(row, isNull, name) : info.TableSystemName(row, isNull, name);
    // Falls back to the ordinary name when the system name cannot be read, is null or is empty.
    if (found != DulData::DataOk || isNull || name.IsEmpty())
        owner ? info.TableOwner(row, isNull, name) : info.TableName(row, isNull, name);
    name.TrimRight();
    return name;
}

// The first row naming sought (in any case), or -1.
long MatchingRow(DulCatalogInfo& info, const CString& sought, bool owner)
{
    info.RowExists(DulResultSet::kLastRow, 0);
    for (long row = 0; row < info.TotalNumberOfRows(); ++row) {
        CString name;
        int isNull = 0;
        owner ? info.TableOwner(row, isNull, name) : info.TableName(row, isNull, name);
        name.TrimRight();
        // Either name may match, so a caller can give the long name or the system name of the same
        // row.
        if (name.CompareNoCase(sought) == 0 || RowName(info, row, owner).CompareNoCase(sought) == 0)
            return row;
    }
    return -1;
}

void FillRecord(DulResultSet& set, long row, KvlOdbcObjectInfo& record)
{
    // Times go through this text so that a null leaves the record's own value alone; authors and
    // view text are read straight into the record.
    CString text;
    ReadCell(set, row, 1, record.createdBy);
    if (ReadCell(set, row, 2, text))
        record.created = mdlr::ShownTime(text);
    ReadCell(set, row, 3, record.changedBy);
    if (ReadCell(set, row, 4, text))
        record.changed = mdlr::ShownTime(text);
    ReadCell(set, row, 5, record.text);
}

std::string UpperName(CString name)
{
    // Changes only the by-value copy. Both the map's keys and the names looked up pass through
    // here, which makes the match ignore case.
    name.MakeUpper();
    return static_cast<const char*>(name);
}

// The first row of each view name (in upper case) of the details: a
// collection of thousands of views is matched in one pass, not one a view.
std::unordered_map<std::string, long> RowsByName(DulResultSet& set)
{
    std::unordered_map<std::string, long> rows;
    for (long row = 0; row < set.TotalNumberOfRows(); ++row) {
        CString name;
        // emplace leaves an existing entry untouched, which is what keeps the first of several
        // rows with one name.
        if (ReadCell(set, row, 0, name))
            rows.emplace(UpperName(name), row);
    }
    return rows;
}

CString ViewPath(DulDataSource& dataSource, const char* collection, const char* view)
{
    // Built from the names as shown, not the system names; the drop uses this path only in its
    // messages.
    char path[kKvlPathSize] = {};
    KvlMakePath(path, dataSource.DataSourceName(), "/" + CString(collection), view, nullptr, "odbc://");
    return path;
}

} // namespace

KvlDataViewCatalog& KvlDataViewCatalog::Instance()
{
    static KvlDataViewCatalog catalog;
    return catalog;
}

bool KvlDataViewCatalog::SystemNames(DulDataSource& dataSource, const char* collection, const char* view,
                                     CString& systemCollection, CString& systemView)
{
    const bool forView = view != nullptr && *view != '\0';
    // The given names are the default answer: if the list has no matching row, they come back
    // unchanged and the result is still true. False means the list was cancelled or failed.
    systemCollection = collection;
    systemView = forView ? view : "";
    CString escape;
    dataSource.EscapeCharacter(escape);
    // Only the name being looked up becomes a search pattern: the view within a fixed collection,
    // or the collection itself when no view is given.
    const DulString owner(forView ? CString(collection) : mdlr::SearchPattern(collection, escape));
    const DulString table(forView ? mdlr::SearchPattern(view, escape) : CString());
    DulCatalogInfo* info = nullptr;
    const DataEngineReturnStatus status =
        mdlr::FreshCatalogList(dataSource, owner, table, TableTypeNone, m_pStatusDialog, info);
    // A cancelled lookup ends without a message, since the user asked for it.
    if (status == Cancelled || status == ConnectCancelled)
        return false;
    if (!DulSucceeded(status) || info == nullptr) {
        ShowCatalogError(dataSource);
        return false;
    }
    info->LockResultSet();
    const long row = MatchingRow(*info, forView ? systemView : systemCollection, !forView);
    if (row >= 0) {
        // Both names are taken from the same row and copied out before the set is unlocked.
        systemCollection = RowName(*info, row, true);
        systemView = forView ? RowName(*info, row, false) : CString();
    }
    info->UnlockResultSet();
    return true;
}

bool KvlDataViewCatalog::ListViews(DulDataSource& dataSource, const char* collection, CPtrArray& out)
{
    // The array may already hold records, so its growth, not its size, tells whether this call
    // listed a view.
    const int before = out.GetSize();
    if (!KvlHostSqlRunner::ListViews(dataSource, collection, out))
        return false;
    if (out.GetSize() > before)
        MergeDetails(dataSource, collection, out);
    return true;
}

void KvlDataViewCatalog::MergeDetails(DulDataSource& dataSource, const char* collection, CPtrArray& records)
{
    CString systemCollection, unused, library;
    // Without the collection's system name or a readable host library the records stay as the
    // listing left them.
    if (!SystemNames(dataSource, collection, nullptr, systemCollection, unused) ||
        !DulSucceeded(dataSource.HostLibrary(library)))
        return;
    DataEngineReturnStatus status = Success;
    KvlSqlConnectionHolder* holder = GetHolder(dataSource, status);
    if (holder == nullptr)
        return;
    CString sql;
    // The query compares SYSTEM_TABLE_SCHEMA, so it needs the system name and not the name as
    // shown.
    sql.Format(kDetailsSelect, static_cast<const char*>(mdlr::SqlLiteral(systemCollection)));
    std::unique_ptr<DulStatusDialog> window = mdlr::MakeStatusWindow(nullptr, CString(), kDetailsDelay);
    DulResultSet* set = nullptr;
    status = holder->ResultSet(sql, set, window.get(), true);
    // Closed on success and failure alike, before the result is tested; the rows are read from the
    // set afterwards.
    holder->Close();
    if (!DulSucceeded(status) || set == nullptr)
        return;
    set->RowExists(DulResultSet::kLastRow, 0);
    set->LockResultSet();
    const std::unordered_map<std::string, long> rows = RowsByName(*set);
    for (int i = 0; i < records.GetSize(); ++i) {
        auto* record = static_cast<KvlOdbcObjectInfo*>(records[i]);
        // The key is the system table name in column 0. A record whose name has no such row keeps
        // what the listing gave it.
        const auto found = rows.find(UpperName(record->name));
        if (found != rows.end())
            FillRecord(*set, found->second, *record);
    }
    set->UnlockResultSet();
    dataSource.DeleteDulResultSet(set);
}

bool KvlDataViewCatalog::Exists(DulDataSource& dataSource, const char* collection, const char* view)
{
    CString escape;
    dataSource.EscapeCharacter(escape);
    DulCatalogInfo* info = nullptr;
    // A failed query and an empty one both count as no such view. The rows that do come back are
    // compared again by name, since a pattern search alone does not settle the match.
    if (CatalogQuery(dataSource, TableTypeNone, collection, mdlr::SearchPattern(view, escape), info) <= 0 ||
        info == nullptr)
        return false;
    info->LockResultSet();
    const bool found = MatchingRow(*info, view, false) >= 0;
    info->UnlockResultSet();
    return found;
}

bool KvlDataViewCatalog::DropView(DulDataSource& dataSource, const char* collection, const char* view,
                                  DulStatusDialog* status)
{
    // Lent to the calls below and cleared at the end, so a return added in between would leave a
    // pointer to the caller's dialog behind.
    m_pStatusDialog = status;
    CString systemCollection, systemView;
    bool dropped = false;
    if (SystemNames(dataSource, collection, view, systemCollection, systemView)) {
        // Both names go unquoted into the procedure call and the DROP statement. A 13-character
        // CUSTOMER_LIST for which no catalog row was found comes back unchanged and is refused
        // here.
        if (!mdlr::IsSystemName(systemCollection) || !mdlr::IsSystemName(systemView))
            mdlr::MessageBox(mdlr::FormatText(kTextNotSystemName, systemCollection + "/" + systemView),
                             MB_OK | MB_ICONEXCLAMATION);
        else if (ShowDependents(dataSource, systemCollection, systemView, view) == 0)
            dropped = DropAndForget(dataSource, systemCollection, systemView, ViewPath(dataSource, collection, view));
    }
    m_pStatusDialog = nullptr;
    return dropped;
}

// Returns 1 if dependents were found and shown, 0 if there are none and -1 if they could not be
// read. DropView goes on only at 0, so an unanswered question also prevents the drop.
int KvlDataViewCatalog::ShowDependents(DulDataSource& dataSource, const CString& collection, const CString& view,
                                       const char* shown)
{
    DulResultSet* set = nullptr;
    // Collection SALES and view CUSTV give "sp_rtv_dep_list SALES,CUSTV".
    const DataEngineReturnStatus status = dataSource.ResultSet("sp_rtv_dep_list " + collection + "," + view, "", "",
                                                               set, 0, -1, 50, 0, 1, m_pStatusDialog, nullptr);
    if (!DulSucceeded(status) || set == nullptr) {
        if (status != Cancelled && status != ConnectCancelled)
            ShowCatalogError(dataSource);
        return -1;
    }
    set->RowExists(DulResultSet::kLastRow, 0);
    // Kept in a variable because the set is deleted before the result is returned.
    const bool dependents = set->TotalNumberOfRows() > 0;
    if (dependents && mdlr::HostHasWindows()) {
        // The dialog only borrows the set, so the set is deleted after DoModal has returned and
        // the dialog is gone.
        CViewDependencyDlg dialog(shown, FALSE, set, QApplication::activeWindow());
        dialog.DoModal();
    } else if (dependents) {
        mdlr::MessageBox(mdlr::FormatText(kTextDependentsListed, shown), MB_OK | MB_ICONEXCLAMATION);
    }
    dataSource.DeleteDulResultSet(set);
    return dependents ? 1 : 0;
}

// The view and its catalog row go in one change; a view already gone (-204)
// still loses its row.
bool KvlDataViewCatalog::DropAndForget(DulDataSource& dataSource, const CString& collection, const CString& view,
                                       const CString& path)
{
    DataEngineReturnStatus status = Success;
    KvlSqlConnectionHolder* holder = GetHolder(dataSource, status);
    if (holder == nullptr) {
        if (status != ConnectCancelled)
            ShowCatalogError(dataSource);
        return false;
    }
    // If no change could be begun, neither Commit nor Rollback is called below.
    const bool begun = holder->BeginChange(false);
    status = holder->Execute("DROP VIEW " + collection + "/" + view, m_pStatusDialog, false);
    // Cancelled is ruled out first, so a cancelled drop never counts as a view already gone,
    // whatever native error the holder reports.
    const bool dropped = DulSucceeded(status) || (status != Cancelled && holder->NativeError() == -204);
    if (!dropped && status != Cancelled)
        mdlr::MessageBox(holder->StatementMessage(), MB_OK | MB_ICONEXCLAMATION);
    // The row is deleted only after the drop counts as done. If that delete fails, done is false
    // and a begun change is rolled back, the drop included.
    const bool done = dropped && ForgetCatalogRow(dataSource, *holder, collection, view, path);
    if (begun)
        done ? holder->Commit() : holder->Rollback();
    // Comes after the commit or rollback, which still need the connection.
    holder->Close();
    return done;
}

bool KvlDataViewCatalog::ForgetCatalogRow(DulDataSource& dataSource, KvlSqlConnectionHolder& holder,
                                          const CString& collection, const CString& view, const CString& path)
{
    // Runs on the caller's holder so that the delete belongs to the same change as the drop;
    // committing is left to DropAndForget.
    CString library;
    if (!DulSucceeded(dataSource.HostLibrary(library))) {
        CString message;
        dataSource.DataSourceError().Message(message);
        mdlr::MessageBox(mdlr::FormatText(kTextHostLibraryUnread, path, message), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Here the names are compared as values and so go in as literals, unlike in the DROP
    // statement, where they are identifiers.
    const CString sql = "DELETE FROM KVSQLVIEWS WHERE VUCOLLECT = " + mdlr::SqlLiteral(collection) +
                        " AND VUNAME = " + mdlr::SqlLiteral(view);
    const DataEngineReturnStatus status = holder.Execute(sql, m_pStatusDialog, false);
    CString state = holder.ErrorState();
    // Trailing blanks would make the comparison with the five characters 01S03 fail.
    state.TrimRight();
    // No row deleted (the view had none): 01S03, or ODBC 3's no data.
    if (status == Success || status == NoDataFound || (status == SuccessWithInfo && state == "01S03"))
        return true;
    // Any other result lands here, also a success with information under a different state; the
    // false returned makes the caller undo the change.
    if (status != Cancelled)
        mdlr::MessageBox(mdlr::FormatText(kTextCatalogRowKept, path, holder.StatementMessage()),
                         MB_OK | MB_ICONEXCLAMATION);
    return false;
}
