// The manager of the PC's folder lists and the lists it builds.
#include "KvlWinShell.h"

#include <KvlWinApp.h>

IMPLEMENT_DYNAMIC(KvlWinShellManager, KvlInfoManager)
IMPLEMENT_DYNAMIC(KvlWinShellObjectList, CObject)

namespace {

// Set by Instance and cleared by the manager's destructor, so a later Instance call builds a new
// manager instead of returning a dead one.
KvlWinShellManager* g_manager = nullptr;

// The wait cursor while a folder is read, when there is an application.
struct WaitCursor {
    WaitCursor()
    {
        if (KvlWinApp* app = KvlWinApp::App())
            app->BeginWaitCursor();
    }
    ~WaitCursor()
    {
        if (KvlWinApp* app = KvlWinApp::App())
            app->EndWaitCursor();
    }
};

} // namespace

KvlWinShellObjectList::~KvlWinShellObjectList()
{
    DeleteItems();
}

void KvlWinShellObjectList::DeleteItems()
{
    // The list owns its items: every pointer handed out earlier is dead after this, though the
    // array itself stays valid.
    for (int i = 0; i < fItems.GetSize(); ++i)
        delete fItems.GetAt(i);
    fItems.RemoveAll();
}

bool KvlWinShellObjectList::GetListItems(const std::shared_ptr<KvShellFolder>& folder, const ITEMIDLIST* folderPidl,
                                         int refresh, KvlListItemArray*& items)
{
    // Set before anything can fail, so callers get a valid array even when the result is false.
    items = &fItems;
    // Filled lists are reused until a refresh is asked for; an empty one is read again on every
    // call.
    if (fItems.GetSize() > 0 && refresh == 0)
        return true;
    DeleteItems();
    std::vector<ITEMIDLIST*> children;
    // The result is not needed: a folder that cannot be read leaves no children, and the function
    // then returns false.
    folder->EnumObjects(children);
    for (ITEMIDLIST* child : children) {
        AddChild(folder, folderPidl, child);
        // AddChild's item made its own copies, so the enumerated list is released here.
        KvShellGetMalloc()->Free(child);
    }
    return fItems.GetSize() > 0;
}

void KvlWinShellObjectList::AddChild(const std::shared_ptr<KvShellFolder>& folder, const ITEMIDLIST* folderPidl,
                                     const ITEMIDLIST* child)
{
    char name[256];
    // A child whose display name exceeds 255 bytes is left out of the list.
    if (!KvWinShell::GetName(folder.get(), child, SHGDN_NORMAL, name, sizeof name))
        return;
    // Icons are looked up from the desktop and need the full list. It serves only that lookup, as
    // the item builds its own from the parent and child lists.
    ITEMIDLIST* full = KvWinShell::ConcatPidls(folderPidl, child);
    int normal = 0, selected = 0;
    KvWinShell::GetNormalAndSelectedIcons(full, normal, selected);
    // The base keeps system icons apart in the shared image list; UpdateImageList stores them
    // under the same numbers.
    fItems.Add(new KvlWinShellListItem(name, folder, folderPidl, child, kKvShellImageBase + normal));
    KvShellGetMalloc()->Free(full);
}

KvlWinShellManager* KvlWinShellManager::Instance()
{
    if (g_manager == nullptr) {
        g_manager = new KvlWinShellManager;
        // Registered once, right after creation, so the manager set learns of it on first use.
        KvlInfoManagerSet::AddManager(g_manager);
    }
    return g_manager;
}

KvlWinShellManager::~KvlWinShellManager()
{
    for (int i = 0; i < fLists.GetSize(); ++i)
        delete static_cast<KvlWinShellObjectList*>(fLists[i]);
    if (g_manager == this)
        g_manager = nullptr;
}

int KvlWinShellManager::GetColumnHeadings(KvlDisplayColumnArray&) const
{
    return 1;
}

bool KvlWinShellManager::GetListItems(const std::shared_ptr<KvShellFolder>& folder, const ITEMIDLIST* folderPidl,
                                      const CString& key, int refresh, KvlListItemArray*& items)
{
    // Its destructor restores the cursor on leaving the function, after the folder has been read.
    WaitCursor wait;
    KvlWinShellObjectList* list = nullptr;
    // One list is kept per key for as long as the manager lives, so asking again for the same
    // folder finds the items already built. The search stops at the first match.
    for (int i = 0; i < fLists.GetSize() && list == nullptr; ++i)
        if (static_cast<KvlWinShellObjectList*>(fLists[i])->GetKey() == key)
            list = static_cast<KvlWinShellObjectList*>(fLists[i]);
    if (list == nullptr) {
        list = new KvlWinShellObjectList(key);
        fLists.Add(list);
    }
    return list->GetListItems(folder, folderPidl, refresh, items);
}

bool KvlWinShellManager::GetListItems(const std::shared_ptr<KvShellFolder>& folder, const ITEMIDLIST* folderPidl,
                                      const CString& key, int refresh, KvlListItemArray& items)
{
    KvlListItemArray* own = nullptr;
    const bool found = GetListItems(folder, folderPidl, key, refresh, own);
    // The other overload sets the pointer even when it returns false, so it can be followed
    // without a test. Only pointers are appended; the items remain the list's.
    items.Append(*own);
    return found;
}

CString KvlWinShellManager::GetFullPathNameA(KvlListItem* item) const
{
    // Stays empty for an item that is not one of the shell's.
    CString name;
    if (auto* shell = dynamic_cast<KvlWinShellListItem*>(item))
        shell->GetUniqueShellName(name);
    return name;
}

bool KvlWinShellManager::CanAccept(const char* path) const
{
    // Takes absolute paths only, and does not check that the path exists.
    return path != nullptr && path[0] == '/';
}

bool KvlWinShellManager::CanAccept(KvlListItem* item) const
{
    return dynamic_cast<KvlWinShellListItem*>(item) != nullptr;
}
