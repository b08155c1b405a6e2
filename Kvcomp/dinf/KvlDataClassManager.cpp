/*
 * Keeps one list of data-class nodes per data source and shares it among the windows that ask for
 * it. The first GetListItems attaches the data source if necessary, builds the nodes and stores
 * the list; later calls find it by name and raise its use count. FreeResults lowers that count and
 * can delete the list, while DiscardLists drops it whatever the count. The manager owns the lists
 * and the lists own their nodes, so pointers handed out become invalid when a list goes.
 */
#include "KvlDataClassManager.h"

#include "KvlCatalogText.h"
#include "KvlConnection.h"
#include "KvlDataClassList.h"
#include "KvlDataClassListItem.h"
#include "KvlDatasource.h"
#include "KvlDisplayColumns.h"
#include "KvlFavoriteListItem.h"
#include "KvlPivora.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(KvlDataClassManager, KvlInfoManager)

KvlDataClassManager* KvlDataClassManager::m_Self = nullptr;

namespace {

enum : unsigned short { kOwnerTerm = 39 };

} // namespace

// Created on first use and entered in the manager set at the same time.
KvlDataClassManager* KvlDataClassManager::GetObjectA()
{
    if (m_Self == nullptr) {
        m_Self = new KvlDataClassManager;
        KvlInfoManagerSet::AddManager(m_Self);
    }
    return m_Self;
}

KvlDataClassManager::~KvlDataClassManager()
{
    // The lists go while m_Self is still set, so a GetObjectA call during their destruction finds
    // this manager instead of creating a second one.
    m_lists.clear();
    if (m_Self == this)
        m_Self = nullptr;
}

int KvlDataClassManager::GetColumnHeadings(KvlDisplayColumnArray& headings) const
{
    KvlAddColumnHeading(headings, 16814, "Items", 0, KvlDisplayColumnHeading::kCharacter, 35, 1);
    return 1;
}

// Compares the names exactly, including case; null stands for the empty name. The returned pointer
// stays owned by m_lists.
KvlDataClassList* KvlDataClassManager::FindDataList(const char* datasourceName) const
{
    for (const auto& list : m_lists)
        if (list->GetDatasourceName() == (datasourceName ? datasourceName : ""))
            return list.get();
    return nullptr;
}

KvlDataClassList* KvlDataClassManager::FindDataList(KvlDatasource& datasource) const
{
    return FindDataList(datasource.GetConnectionName());
}

// Copies the node pointers but not the nodes, so the caller must not delete them.
void KvlDataClassManager::GiveNodes(KvlDataClassList& list, KvlListItemArray& items)
{
    items.Append(list.GetNodes());
}

// Points the caller at the list's own array; a change made through it changes the list for
// everyone.
void KvlDataClassManager::GiveNodes(KvlDataClassList& list, KvlListItemArray*& items)
{
    items = &list.GetNodes();
}

// Counts one more user, hands out the nodes and registers the window. Each call has to be matched
// by a FreeResults, or the count never falls to 0.
template <class Items>
int KvlDataClassManager::UseList(KvlDataClassList& list, int refresh, Items& items, CWnd* window)
{
    // With refresh set, windows already registered are told before and after; the nodes themselves
    // are kept. The new window is registered in between and so receives the second notice.
    if (refresh)
        list.NotifyControls(KVL_NOTICE_REQUERY);
    list.IncrementUseCount();
    GiveNodes(list, items);
    list.RegisterControl(window);
    if (refresh)
        list.NotifyControls(KVL_NOTICE_REBUILT);
    return 1;
}

// The OLAP manager hands out its node the same way.
template int KvlDataClassManager::UseList(KvlDataClassList&, int, KvlListItemArray&, CWnd*);
template int KvlDataClassManager::UseList(KvlDataClassList&, int, KvlListItemArray*&, CWnd*);

template <class Items>
int KvlDataClassManager::ReadNodes(KvlDatasource& datasource, int refresh, Items& items, CWnd* window)
{
    if (KvlDataClassList* list = FindDataList(datasource))
        return UseList(*list, refresh, items, window);
    // Remembers whether the attachment was made here, so that one the caller already had is not
    // released below.
    const int attached = datasource.IsAttached() ? 0 : datasource.Attach();
    if (!datasource.IsAttached())
        return 0;
    auto* list = new KvlDataClassList(datasource.GetConnectionName());
    // Stored before the nodes are built, so the manager owns the list from here on.
    AddList(list);
    BuildNodes(datasource, *list);
    // Refresh is 0 because a new list has no registered windows to tell. This call brings the use
    // count to 1.
    UseList(*list, 0, items, window);
    if (attached)
        datasource.Release();
    return list->GetNodes().GetSize() > 0;
}

int KvlDataClassManager::GetListItems(KvlDatasource& datasource, int refresh, KvlListItemArray*& items, CWnd* window)
{
    items = nullptr;
    return ReadNodes(datasource, refresh, items, window);
}

int KvlDataClassManager::GetListItems(KvlDatasource& datasource, int refresh, KvlListItemArray& items, CWnd* window)
{
    return ReadNodes(datasource, refresh, items, window);
}

// Offers the full set of nodes for an administration or demo data source. Others get two: all
// libraries, labelled with the data source's own term for an owner, and OLAP.
void KvlDataClassManager::BuildNodes(KvlDatasource& datasource, KvlDataClassList& list)
{
    KvlConnection* connection = datasource.GetConnection();
    CString application;
    datasource.GetVariable("APPLICATION", application);
    // Trailing blanks are dropped before the comparison, so "ADMIN  " matches; leading blanks or
    // another case do not.
    application.TrimRight();
    if (application == "ADMIN" || datasource.IsKestrovaDemoDatasource()) {
        AddAdministrationNodes(datasource, list);
        return;
    }
    CString ownerTerm;
    datasource.GetInfo(kOwnerTerm, ownerTerm);
    list.AddNode(new KvlCollectionClassListItem(ownerTerm, "%", KvlDataClassListItem::kAllLibraries, connection));
    list.AddNode(new KvlPivoraServerListItem(KveLoadText(16848, "Pivora OLAP"), KvlDataClassListItem::kOlapServers,
                                             connection));
}

void KvlDataClassManager::AddAdministrationNodes(KvlDatasource& datasource, KvlDataClassList& list)
{
    KvlConnection* connection = datasource.GetConnection();
    const CString favorites = KveLoadText(16805, "Favorites");
    list.AddNode(new KvlFavoriteFolderListItem("\t" + favorites, "", connection));
    CString collection;
    ReadUserCollection(datasource, collection);
    CString text = KveLoadText(16843, "User-specified Library");
    // The library is shown in the label if there is one: with SALES and the texts given here it
    // reads User-specified Library (SALES). The casts are needed because Format takes variable
    // arguments, to which a CString cannot be passed as text.
    if (!collection.IsEmpty()) {
        CString suffix;
        suffix.Format(static_cast<const char*>(KveLoadText(16844, " (%s)")), static_cast<const char*>(collection));
        text += suffix;
    }
    list.AddNode(new KvlCollectionClassListItem(text, collection, KvlDataClassListItem::kUserCollection, connection));
    // The demo data source also comes through here, but gets no library list node.
    if (!datasource.IsKestrovaDemoDatasource())
        list.AddNode(new KvlCollectionClassListItem(KveLoadText(16841, "Library List"), "*LIBL",
                                                    KvlDataClassListItem::kLibraryList, connection));
    list.AddNode(new KvlCollectionClassListItem(KveLoadText(16840, "All Libraries"), "%",
                                                KvlDataClassListItem::kAllLibraries, connection));
    list.AddNode(new KvlDataClassListItem(KveLoadText(16806, "Profiles"), KvlDataClassListItem::kProfiles, connection));
    list.AddNode(
        new KvlDataClassListItem(KveLoadText(16807, "Applications"), KvlDataClassListItem::kApplications, connection));
    CString installed;
    datasource.GetVariable("PVX_INSTALLED", installed);
    installed.TrimRight();
    // The OLAP node depends on the variable being exactly 1 once trailing blanks are removed.
    if (installed == "1")
        list.AddNode(new KvlPivoraServerListItem(KveLoadText(16848, "Pivora OLAP"), KvlDataClassListItem::kOlapServers,
                                                 connection));
    list.AddNode(new KvlDataClassListItem(KveLoadText(17066, "Report Servers"), KvlDataClassListItem::kReportServers,
                                          connection));
}

void KvlDataClassManager::RegisterControl(KvlDatasource& datasource, CWnd* window)
{
    if (KvlDataClassList* list = FindDataList(datasource))
        list->RegisterControl(window);
}

void KvlDataClassManager::UnregisterControl(KvlDatasource& datasource, CWnd* window)
{
    if (KvlDataClassList* list = FindDataList(datasource))
        list->UnregisterControl(window);
}

void KvlDataClassManager::RegisterFavControl(KvlDatasource& datasource, CWnd* window)
{
    if (KvlDataClassList* list = FindDataList(datasource))
        list->RegisterFavControl(window);
}

void KvlDataClassManager::UnregisterFavControl(KvlDatasource& datasource, CWnd* window)
{
    if (KvlDataClassList* list = FindDataList(datasource))
        list->UnregisterFavControl(window);
}

// Takes ownership; from here the list may be deleted through DeleteList, but not directly.
void KvlDataClassManager::AddList(KvlDataClassList* list)
{
    m_lists.emplace_back(list);
}

// Erasing the entry destroys the list, so the caller's pointer is invalid afterwards. A pointer
// that is not held here is ignored.
void KvlDataClassManager::DeleteList(KvlDataClassList* list)
{
    const auto found = std::find_if(m_lists.begin(), m_lists.end(), [list](const auto& held) { return held.get() == list; });
    if (found != m_lists.end())
        m_lists.erase(found);
}

void KvlDataClassManager::FreeResults(KvlDatasource& datasource, int flag)
{
    KvlDataClassList* list = FindDataList(datasource);
    if (list == nullptr)
        return;
    // The count is read before it is lowered. With 2 users the list stays even if flag is set;
    // with 1 it is deleted. Without flag it stays at count 0, ready for the next GetListItems.
    const int before = list->GetUseCount();
    list->DecrementUseCount();
    if (flag && before <= 1)
        DeleteList(list);
}

// Ignores the use count, so nodes still held by a window become invalid. The name is compared
// exactly, as in FindDataList.
void KvlDataClassManager::DiscardLists(KvlConnection* connection)
{
    if (connection == nullptr)
        return;
    const CString name = connection->GetConnectionName();
    m_lists.erase(std::remove_if(m_lists.begin(), m_lists.end(),
                                 [&name](const auto& list) { return list->GetDatasourceName() == name; }),
                  m_lists.end());
}

void KvlDataClassManager::DiscardResults(KvlConnection* connection)
{
    DiscardLists(connection);
}
