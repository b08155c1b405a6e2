/*
 * Answers browsing requests from cached lists, one for each path asked for, and carries out
 * deletions and creations on the host. GetList finds or makes the list of a path and fills it when
 * it is empty: "*" gives data sources, a data source's path its collections, and a collection's
 * path its views. Delete and CreateCollection change the host first and then adjust the cached
 * list, so that the tree agrees without another read. The lists own their items; callers get
 * borrowed pointers that last until a refresh, a deletion or the manager's end.
 */
#include "KvlOdbcManager.h"

#include "KvlDataViewCatalog.h"
#include "KvlMdlrApp.h"
#include "KvlOdbcListItems.h"
#include "MdlrMessages.h"
#include "MdlrTexts.h"

#include <DulDataSource.h>
#include <DulDataSourceManager.h>
#include <DulStatusDialog.h>
#include <KvlDisplayColumns.h>
#include <KvlPvxPaths.h>
#include <mfc/KvHooks.h>

#include <odbcinst.h>

#include <memory>

IMPLEMENT_DYNAMIC(KvlOdbcManager, KvlInfoManager)

namespace {

KvlOdbcManager* g_manager = nullptr;

const unsigned kTextNoViewDrop = 5155;
const unsigned kTextNoCollection = 5156;
const unsigned kTextNewCollection = 2178;
const long kOperationDelay = 10;
const int kDescriptionSize = 128;

// Reads the data source's own section of ODBC.INI. The buffer leaves room for 127 characters and
// the terminator, so a longer description is cut.
CString Description(const CString& dataSource)
{
    char text[kDescriptionSize] = {};
    SQLGetPrivateProfileString(dataSource, "description", "", text, sizeof text, "ODBC.INI");
    return text;
}

void ShowConnectError(DulDataSource& source)
{
    CString message;
    source.DataSourceError().Message(message);
    mdlr::MessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}

void TakeRecords(CPtrArray& records, KvlOdbcObjectList& list)
{
    for (int i = 0; i < records.GetSize(); ++i) {
        // Ownership passes from the untyped array to the record pointer and on to the item. The
        // array still holds the addresses afterwards, and they must not be deleted through it.
        std::unique_ptr<KvlOdbcObjectInfo> record(static_cast<KvlOdbcObjectInfo*>(records[i]));
        list.Items().Add(new KvlOdbcCatalogListItem(std::move(record), list.Path()));
    }
}

} // namespace

KvlOdbcManager* KvlOdbcManager::Instance()
{
    if (g_manager == nullptr) {
        // The manager is registered once, when it is made. The destructor resets g_manager, so a
        // later call would make and register a new one.
        g_manager = new KvlOdbcManager;
        KvlInfoManagerSet::AddManager(g_manager);
    }
    return g_manager;
}

KvlOdbcManager::~KvlOdbcManager()
{
    // Deleting a list deletes its items as well.
    for (int i = 0; i < m_lists.GetSize(); ++i)
        delete static_cast<KvlOdbcObjectList*>(m_lists[i]);
    if (g_manager == this)
        g_manager = nullptr;
}

int KvlOdbcManager::GetColumnHeadings(KvlDisplayColumnArray& headings) const
{
    headings.RemoveAll();
    return 1;
}

KvlOdbcObjectList* KvlOdbcManager::CachedList(const char* path) const
{
    for (int i = 0; i < m_lists.GetSize(); ++i) {
        auto* list = static_cast<KvlOdbcObjectList*>(m_lists[i]);
        if (list->Path().CompareNoCase(path) == 0)
            return list;
    }
    return nullptr;
}

// A list made here stays until the manager is destroyed; a refresh empties it but keeps the
// object, so the reference remains valid.
KvlOdbcObjectList& KvlOdbcManager::ListOf(const char* path)
{
    KvlOdbcObjectList* list = CachedList(path);
    if (list == nullptr) {
        list = new KvlOdbcObjectList(path);
        m_lists.Add(list);
    }
    return *list;
}

bool KvlOdbcManager::GetList(const char* path, bool refresh, KvlListItemArray& out)
{
    KvlListItemArray* items = nullptr;
    GetList(path, refresh, items);
    // The caller's array must not be the cached one itself, because this would empty it before the
    // copy.
    out.RemoveAll();
    out.Append(*items);
    return out.GetSize() > 0;
}

bool KvlOdbcManager::GetList(const char* path, bool refresh, KvlListItemArray*& out)
{
    KvlOdbcObjectList& list = ListOf(path != nullptr ? path : "");
    // Clearing deletes the items, so pointers to them from earlier calls are invalid after a
    // refresh.
    if (refresh)
        list.Clear();
    // An empty result is not remembered: a collection without views is asked for again on each
    // call.
    if (list.Items().GetSize() == 0)
        Fill(list);
    out = &list.Items();
    return out->GetSize() > 0;
}

bool KvlOdbcManager::Fill(KvlOdbcObjectList& list)
{
    return list.Path() == "*" ? FillDataSources(list) : FillCatalog(list);
}

// The suite's own data sources that are not marked deleted, in name order.
bool KvlOdbcManager::FillDataSources(KvlOdbcObjectList& list)
{
    DulDataSourceManager* sources = KvlMdlrApp::Instance().DataSources();
    // With no data source manager the loop does not run and the list stays empty.
    for (int i = 0; sources != nullptr && i < sources->NumberOfDataSources(); ++i) {
        DulDataSource* source = nullptr;
        CString system;
        if (sources->DataSource(i, source) != Success || source == nullptr || source->IsMarkedDeleted() ||
            !source->GetKestrovaOdbcSystem(system))
            continue;
        const CString name = source->DataSourceName();
        list.InsertInNameOrder(new KvlOdbcDatasourceListItem(name, Description(name), false, kOdbcDataSourceImage));
    }
    return list.Items().GetSize() > 0;
}

// A data source's collections, or a collection's views.
bool KvlOdbcManager::FillCatalog(KvlOdbcObjectList& list)
{
    CString dataSourceName, collection, view;
    KvlParseOdbcPath(list.Path(), dataSourceName, collection, view);
    DulDataSource* source = FindDataSource(dataSourceName);
    if (source == nullptr)
        return false;
    CPtrArray records;
    const bool read = collection.IsEmpty() ? KvlHostSqlRunner::ListCollections(*source, records)
                                           : KvlDataViewCatalog::Instance().ListViews(*source, collection, records);
    // The records are taken over whatever read says, so that those already added have an owner.
    TakeRecords(records, list);
    return read;
}

DulDataSource* KvlOdbcManager::FindDataSource(const CString& name) const
{
    DulDataSourceManager* sources = KvlMdlrApp::Instance().DataSources();
    DulDataSource* source = nullptr;
    // The name is checked for existence before the data source is asked for, and any failure gives
    // null without a message.
    if (sources == nullptr || name.IsEmpty() || !sources->DataSourceExists(name) ||
        sources->DataSource(name, source) != Success)
        return nullptr;
    return source;
}

bool KvlOdbcManager::CanAccept(KvlListItem* item) const
{
    return dynamic_cast<KvlOdbcDatasourceListItem*>(item) != nullptr ||
           dynamic_cast<KvlOdbcCatalogListItem*>(item) != nullptr;
}

bool KvlOdbcManager::CanDelete(KvlListItem* item) const
{
    auto* catalogItem = dynamic_cast<KvlOdbcCatalogListItem*>(item);
    // A catalog item without children is a view; data sources and collections are refused. A null
    // item fails the cast and gives false.
    return catalogItem != nullptr && !catalogItem->HasChildren();
}

CString KvlOdbcManager::GetFullPathName(KvlListItem* item) const
{
    if (auto* source = dynamic_cast<KvlOdbcDatasourceListItem*>(item))
        return source->GetFullPathName();
    if (auto* catalogItem = dynamic_cast<KvlOdbcCatalogListItem*>(item))
        return catalogItem->GetFullPathName();
    return CString();
}

bool KvlOdbcManager::AllowsDataViews(DulDataSource& source, unsigned refusal) const
{
    int allowed = 0;
    // A failed query counts as a refusal. The caller picks the text, since dropping a view and
    // creating a collection are refused in different words.
    if (DulSucceeded(source.AllowSaveDataView(allowed)) && allowed)
        return true;
    mdlr::MessageBox(mdlr::Text(refusal), MB_OK | MB_ICONSTOP);
    return false;
}

bool KvlOdbcManager::Delete(KvlListItem* item)
{
    if (!CanDelete(item))
        return false;
    CString dataSourceName, collection, view;
    KvlParseOdbcPath(GetFullPathName(item), dataSourceName, collection, view);
    DulDataSource* source = FindDataSource(dataSourceName);
    if (source == nullptr)
        return false;
    std::unique_ptr<DulStatusDialog> status = mdlr::MakeStatusWindow(nullptr, CString(), kOperationDelay);
    // Permission is checked first, so a refused data source is never asked to drop anything.
    if (!AllowsDataViews(*source, kTextNoViewDrop) ||
        !KvlDataViewCatalog::Instance().DropView(*source, collection, view, status.get()))
        return false;
    char path[kKvlPathSize] = {};
    // This path has to equal the one the collection's list was cached under, apart from case, or
    // the list is not found and keeps the view.
    KvlMakePath(path, dataSourceName, "/" + collection, nullptr, nullptr, "odbc://");
    // CachedList is used rather than ListOf, so no list is made just to remove something from it.
    if (KvlOdbcObjectList* list = CachedList(path))
        list->RemoveView(view);
    return true;
}

bool KvlOdbcManager::Exists(const char* path)
{
    CString dataSourceName, collection, view;
    KvlParseOdbcPath(path, dataSourceName, collection, view);
    DulDataSource* source = FindDataSource(dataSourceName);
    // A path that stops at a data source or collection gives false without a catalog request.
    return source != nullptr && !view.IsEmpty() && KvlDataViewCatalog::Instance().Exists(*source, collection, view);
}

KvlListItem* KvlOdbcManager::CreateCollection(const char* name, const char* parentPath, bool library)
{
    char serverPart[kKvlPathSize] = {};
    KvlSplitPath(parentPath, serverPart, nullptr, nullptr, nullptr, nullptr);
    CString dataSourceName;
    KvlGetServerName(serverPart, dataSourceName);
    DulDataSource* source = FindDataSource(dataSourceName);
    if (source == nullptr)
        return nullptr;
    // The connection is made before AllowsDataViews puts its question to the data source. A
    // cancelled connection ends quietly, other failures with a message.
    const DataEngineReturnStatus connected = source->ConnectToDataSource();
    if (!DulSucceeded(connected)) {
        if (connected != ConnectCancelled)
            ShowConnectError(*source);
        return nullptr;
    }
    std::unique_ptr<DulStatusDialog> status = mdlr::MakeStatusWindow(nullptr, CString(), kOperationDelay);
    if (!AllowsDataViews(*source, kTextNoCollection) || !KvlHostSqlRunner::Instance().CreateCollection(*source, name, library))
        return nullptr;
    KvlOdbcObjectList* list = CachedList(parentPath);
    if (list == nullptr)
        return nullptr;
    auto object = std::make_unique<KvlOdbcObjectInfo>();
    object->name = name;
    object->owner = name;
    object->text = library ? CString(name) : mdlr::Text(kTextNewCollection);
    object->parent = dataSourceName;
    auto* item = new KvlOdbcCatalogListItem(std::move(object), parentPath);
    // The list owns the new item from here on; the caller gets a pointer it must not delete.
    list->InsertInNameOrder(item);
    return item;
}
