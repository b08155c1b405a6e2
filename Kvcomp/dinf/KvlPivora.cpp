/*
 * Supplies the two levels of OLAP nodes below a data source. A server item asks the data-class
 * manager for its children; the manager builds a small list with one databases node on the first
 * request and reuses it afterwards. That node passes its own requests on to the database manager,
 * under a list name made from the connection name. The nodes work out the data source or list name
 * again for each request, so reading and freeing must arrive at the same key.
 */
#include "KvlPivora.h"

#include "KvlCatalogText.h"
#include "KvlConnection.h"
#include "KvlDataClassList.h"
#include "KvlDatasource.h"
#include "KvlPivoraDatabase.h"

IMPLEMENT_DYNAMIC(KvlPivoraServerListItem, KvlDataClassListItem)
IMPLEMENT_DYNAMIC(KvlPivoraDataClassManager, KvlDataClassManager)
IMPLEMENT_DYNAMIC(KvlPivoraDatabaseClassListItem, KvlDataClassListItem)

KvlPivoraDataClassManager* KvlPivoraDataClassManager::m_Self = nullptr;

KvlPivoraServerListItem::KvlPivoraServerListItem(const char* text, UINT imageId, KvlConnection* connection)
    : KvlDataClassListItem(text, imageId, connection)
{
}

BOOL KvlPivoraServerListItem::GetChildren(KvlListItemArray*& array, CWnd* control, int flag, KvlWaitCallBackData*)
{
    KvlDatasource datasource;
    GetDatasource(datasource);
    return KvlPivoraDataClassManager::GetObjectA()->GetListItems(datasource, flag, array, control);
}

BOOL KvlPivoraServerListItem::GetChildren(KvlListItemArray& array, CWnd* control, int flag, KvlWaitCallBackData*)
{
    KvlDatasource datasource;
    GetDatasource(datasource);
    return KvlPivoraDataClassManager::GetObjectA()->GetListItems(datasource, flag, array, control);
}

void KvlPivoraServerListItem::FreeChildren(CWnd* control, int flag)
{
    KvlDatasource datasource;
    GetDatasource(datasource);
    // The control is unregistered while the list can still be found; after FreeResults the list
    // may be gone.
    KvlPivoraDataClassManager::GetObjectA()->UnregisterControl(datasource, control);
    KvlPivoraDataClassManager::GetObjectA()->FreeResults(datasource, flag);
}

KvlPivoraDataClassManager* KvlPivoraDataClassManager::GetObjectA()
{
    if (m_Self == nullptr) {
        m_Self = new KvlPivoraDataClassManager;
        KvlInfoManagerSet::AddManager(m_Self);
    }
    return m_Self;
}

KvlPivoraDataClassManager::~KvlPivoraDataClassManager()
{
    // Only the object that m_Self points to clears it, after which GetObjectA would make a new
    // manager.
    if (m_Self == this)
        m_Self = nullptr;
}

// Items is either an array pointer or an array, so this one body serves both GetListItems forms. A
// list already kept for the data source is used at once, without attaching.
template <class Items>
int KvlPivoraDataClassManager::ReadNode(KvlDatasource& datasource, Items& items, CWnd* window)
{
    if (KvlDataClassList* list = FindDataList(datasource))
        return UseList(*list, 0, items, window);
    // Nonzero only when this call made the connection. A data source that was attached on entry
    // gives 0 and is therefore left attached at the end.
    const int attached = datasource.IsAttached() ? 0 : datasource.Attach();
    // Without a connection no list is created or kept, so the next request starts afresh and tries
    // to attach again.
    if (!datasource.IsAttached())
        return 0;
    auto* list = new KvlDataClassList(datasource.GetConnectionName());
    // The node takes the connection pointer of the data source, which is why attaching has to come
    // first.
    list->AddNode(new KvlPivoraDatabaseClassListItem(KveLoadText(16850, "Databases"),
                                                     KvlDataClassListItem::kOlapDatabases,
                                                     datasource.GetConnection()));
    // Once the manager has the list, the next request for this data source finds it through
    // FindDataList and skips the building.
    AddList(list);
    UseList(*list, 0, items, window);
    if (attached)
        datasource.Release();
    return 1;
}

int KvlPivoraDataClassManager::GetListItems(KvlDatasource& datasource, int, KvlListItemArray*& items, CWnd* window)
{
    // Cleared first, because ReadNode leaves items untouched when it cannot attach; the caller
    // then sees null and not an old pointer.
    items = nullptr;
    return ReadNode(datasource, items, window);
}

int KvlPivoraDataClassManager::GetListItems(KvlDatasource& datasource, int, KvlListItemArray& items, CWnd* window)
{
    return ReadNode(datasource, items, window);
}

KvlPivoraDatabaseClassListItem::KvlPivoraDatabaseClassListItem(const char* text, UINT imageId,
                                                               KvlConnection* connection)
    : KvlDataClassListItem(text, imageId, connection)
{
}

// Reading and freeing both take the name from here. A connection named "SALES" gives "SALES\", and
// a node without a connection gives the backslash alone.
CString KvlPivoraDatabaseClassListItem::DatabaseListName() const
{
    CString name;
    KvlPivoraDatabaseManager::GenerateListName(
        GetConnection() ? static_cast<const char*>(GetConnection()->GetConnectionName()) : "", name);
    return name;
}

BOOL KvlPivoraDatabaseClassListItem::GetChildren(KvlListItemArray*& array, CWnd* control, int flag,
                                                 KvlWaitCallBackData* wait)
{
    KvlDatasource datasource;
    GetDatasource(datasource);
    return KvlPivoraDatabaseManager::GetObjectA()->GetListItems(datasource, DatabaseListName(), flag, array, 2,
                                                                control, wait);
}

BOOL KvlPivoraDatabaseClassListItem::GetChildren(KvlListItemArray& array, CWnd* control, int flag,
                                                 KvlWaitCallBackData* wait)
{
    KvlDatasource datasource;
    GetDatasource(datasource);
    return KvlPivoraDatabaseManager::GetObjectA()->GetListItems(datasource, DatabaseListName(), flag, array, 2,
                                                                control, wait);
}

void KvlPivoraDatabaseClassListItem::FreeChildren(CWnd* control, int flag)
{
    const CString name = DatabaseListName();
    // One name serves both calls, and the control leaves the list before the list itself is freed.
    KvlPivoraDatabaseManager::GetObjectA()->UnregisterControl(name, control);
    KvlPivoraDatabaseManager::GetObjectA()->FreeResults(name, flag);
}

BOOL KvlPivoraDatabaseClassListItem::GetChildColumnHeadings(KvlDisplayColumnArray& headings)
{
    return KvlPivoraDatabaseManager::GetObjectA()->GetColumnHeadings(headings);
}
