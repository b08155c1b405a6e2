// The browser manager's lists: found and made by remote path, marked dirty,
// dropped when next asked for; the current path of the file dialogs.
#include "KvlServerManager.h"

#include "KvlPVXControlServerMgr.h"
#include "KvlPvxListItems.h"
#include "KvlPvxPaths.h"

#include <KvlDisplayColumns.h>

#include <strings.h>

IMPLEMENT_DYNAMIC(KvlServerManager, KvlInfoManager)

namespace {

// Set by Instance and cleared by the destructor, so a call of Instance after the manager's
// deletion makes a new one.
KvlServerManager* g_manager = nullptr;

} // namespace

KvlServerManager* KvlServerManager::Instance()
{
    if (g_manager == nullptr) {
        g_manager = new KvlServerManager;
        KvlInfoManagerSet::AddManager(g_manager);
    }
    return g_manager;
}

KvlServerManager::~KvlServerManager()
{
    // The manager owns its lists, and deleting a list deletes its items too.
    for (int i = 0; i < fLists.GetSize(); ++i)
        delete static_cast<KvlServerObjectList*>(fLists[i]);
    if (g_manager == this)
        g_manager = nullptr;
}

int KvlServerManager::GetColumnHeadings(KvlDisplayColumnArray& headings) const
{
    headings.RemoveAll();
    return 1;
}

// Compares paths without regard to case. With dropDirty a dirty list is deleted and null returned,
// so pointers to that list or its items must no longer be used; without it the list is returned
// even when dirty.
KvlServerObjectList* KvlServerManager::FindList(const char* path, bool dropDirty)
{
    for (int i = 0; i < fLists.GetSize(); ++i) {
        auto* list = static_cast<KvlServerObjectList*>(fLists[i]);
        if (!list->IsEqual(path))
            continue;
        if (!list->IsDirty() || !dropDirty)
            return list;
        fLists.RemoveAt(i);
        delete list;
        return nullptr;
    }
    return nullptr;
}

// Never returns null: a missing or dropped list is replaced by an empty one, which reads its items
// when GetListItems is first called.
KvlServerObjectList* KvlServerManager::GetList(const char* path)
{
    KvlServerObjectList* list = FindList(path, true);
    if (list == nullptr) {
        list = new KvlServerObjectList(path);
        fLists.Add(list);
    }
    return list;
}

// Appends the item pointers to the caller's array; the items still belong to the cached list.
bool KvlServerManager::GetListItems(KvlListItemArray& items, int refresh, const char* path)
{
    return GetList(path)->GetListItems(items, refresh);
}

// Hands out the list's own array, which lives only until the list is dropped.
bool KvlServerManager::GetListItems(KvlListItemArray*& items, int refresh, const char* path)
{
    return GetList(path)->GetListItems(items, refresh);
}

bool KvlServerManager::GetCurrentPath(CString& path) const
{
    path = fCurrentPath;
    return !path.IsEmpty();
}

// An empty path is stored as well and clears the current one; the result only tells whether a path
// is now set.
bool KvlServerManager::SetCurrentPath(const CString& path)
{
    fCurrentPath = path;
    return !path.IsEmpty();
}

bool KvlServerManager::CanAccept(const char* path) const
{
    return KvlIsRemoteFile(path);
}

bool KvlServerManager::CanAccept(KvlListItem* item) const
{
    return dynamic_cast<KvlServerListItem*>(item) != nullptr || dynamic_cast<KvlIfsListItem*>(item) != nullptr;
}

// A null item or one of another manager fails both casts and gives an empty name.
CString KvlServerManager::GetFullPathNameA(KvlListItem* item) const
{
    if (auto* server = dynamic_cast<KvlServerListItem*>(item))
        return server->GetFullPathNameA();
    if (auto* ifs = dynamic_cast<KvlIfsListItem*>(item))
        return ifs->GetFullPathNameA();
    return CString();
}

void KvlServerManager::RefreshServerList()
{
    // Only marks the list, so items already handed out stay valid until GetList next asks for "*".
    // Passing true here would delete a list that is already dirty.
    if (KvlServerObjectList* list = FindList("*", false))
        list->SetDirty();
}

void KvlServerManager::RemoveAllSubfolderLists(CString path)
{
    const int length = path.GetLength();
    for (int i = 0; i < fLists.GetSize(); ++i) {
        auto* list = static_cast<KvlServerObjectList*>(fLists[i]);
        // Compares only the first length characters, ignoring case, so the list of path itself is
        // marked too and an empty path marks every list.
        if (strncasecmp(list->GetListName(), path, length) == 0)
            list->SetDirty();
    }
}

// Includes the "*" list of servers; nothing is deleted or read here.
void KvlServerManager::RefreshAll()
{
    for (int i = 0; i < fLists.GetSize(); ++i)
        static_cast<KvlServerObjectList*>(fLists[i])->SetDirty();
}
