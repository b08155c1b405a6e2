// One cached list of the browser: the user's servers, or a folder listing of
// a logged-in server.
#include "KvlServerManager.h"

#include "BrowserIds.h"
#include "KvlPVXControlServerMgr.h"
#include "KvlPvxListItems.h"
#include "KvlPvxPaths.h"

#include <cstring>
#include <strings.h>

IMPLEMENT_DYNAMIC(KvlServerObjectList, CObject)

KvlServerObjectList::KvlServerObjectList(const char* path) : fPath(path != nullptr ? path : "") {}

KvlServerObjectList::~KvlServerObjectList()
{
    DeleteItems();
}

// A null path counts as the empty one, as in the constructor.
bool KvlServerObjectList::IsEqual(const char* path) const
{
    return strcasecmp(fPath, path != nullptr ? path : "") == 0;
}

// The list owns its items, so pointers handed out earlier are invalid after this.
void KvlServerObjectList::DeleteItems()
{
    for (int i = 0; i < fItems.GetSize(); ++i)
        delete fItems.GetAt(i);
    fItems.RemoveAll();
}

bool KvlServerObjectList::GetListItems(KvlListItemArray*& items, int refresh)
{
    // A refresh deletes the old items before the new ones are read, so a failed read leaves the
    // list empty.
    if (refresh != 0)
        DeleteItems();
    // Set before Build, so the caller gets a usable array even when the result is false; the other
    // overload relies on that when it appends.
    items = &fItems;
    // An empty list is built again on each call, so a folder without entries is asked for from the
    // server every time.
    return fItems.GetSize() > 0 || Build();
}

bool KvlServerObjectList::GetListItems(KvlListItemArray& items, int refresh)
{
    KvlListItemArray* own = nullptr;
    const bool found = GetListItems(own, refresh);
    items.Append(*own);
    return found;
}

bool KvlServerObjectList::Build()
{
    // Any path other than "*" is taken as a remote folder.
    if (fPath != "*")
        return BuildFolder();
    KvlPVXControlServerMgr* servers = KvlPVXControlServerMgr::Instance();
    for (int i = 0; i < servers->ServerCount(); ++i)
        fItems.Add(new KvlServerListItem(servers->ServerAt(i)->ServerName(), kvpvx::kImageServer));
    // Without servers the result is false, while an empty folder that was read gives true.
    return fItems.GetSize() > 0;
}

// The server item logs in before it asks: a server without a session fails here.
bool KvlServerObjectList::BuildFolder()
{
    CString serverName, path;
    KvlParseRemotePath(fPath, serverName, path);
    KvlPVXControlServer* server = KvlPVXControlServerMgr::Instance()->ServerAt(serverName);
    CPtrArray files;
    // Tested in this order because a null server cannot be asked. Only an existing session is
    // used, so filling a list never brings up a login. ListFolders returns 0 on success.
    if (server == nullptr || !server->IsConnected() || server->ListFolders(path, "*.*", files) != 0)
        return false;
    for (int i = 0; i < files.GetSize(); ++i) {
        const auto* file = static_cast<const KvlServerFile*>(files[i]);
        // The extension must carry its dot, since GetFileImage searches for one.
        const UINT image = file->IsFolder() ? kvpvx::kImageFolder : GetFileImage(file->FileExtension());
        fItems.Add(new KvlIfsListItem(file->Name(), server->ServerName(), path, file->LastModifiedStr(),
                                      file->IsFolder() ? 1 : 0, file->FileExtension(), image));
    }
    // The entries were allocated for this call and are released once the items have been made from
    // them.
    KvlPVXControlServer::FreeFiles(files);
    return true;
}

// Looks for the same object, not for an equal name; -1 when it is not in this list.
int KvlServerObjectList::FindItem(const KvlListItem* item) const
{
    for (int i = 0; i < fItems.GetSize(); ++i)
        if (fItems.GetAt(i) == item)
            return i;
    return -1;
}

// The name must match in case, and the folder flag must agree, so a file is not taken for a folder
// of the same name.
int KvlServerObjectList::FindIfsItem(const CString& name, int folder) const
{
    for (int i = 0; i < fItems.GetSize(); ++i) {
        auto* item = dynamic_cast<KvlIfsListItem*>(fItems.GetAt(i));
        if (item != nullptr && item->GetString() == name && item->IsFolder() == (folder != 0))
            return i;
    }
    return -1;
}

// Ignores case, unlike FindIfsItem.
int KvlServerObjectList::FindServerItem(const CString& name) const
{
    for (int i = 0; i < fItems.GetSize(); ++i) {
        auto* item = dynamic_cast<KvlServerListItem*>(fItems.GetAt(i));
        if (item != nullptr && item->GetString().CompareNoCase(name) == 0)
            return i;
    }
    return -1;
}

// The index must be valid, so a -1 from the Find methods has to be ruled out first. The item is
// deleted, not just taken out.
void KvlServerObjectList::DeleteItemAt(int index)
{
    delete fItems.GetAt(index);
    fItems.RemoveAt(index);
}

UINT KvlServerObjectList::GetFileImage(const CString& name)
{
    static const struct {
        const char* extension;
        UINT image;
    } kImages[] = {{".dbq", kvpvx::kImageQuery}, {".rpt", kvpvx::kImageReport}, {".pdf", kvpvx::kImagePdf},
                   {".xls", kvpvx::kImageSheet}, {".slp", kvpvx::kImageLookup}, {".sdm", kvpvx::kImageModel}};
    // The last dot decides: sales.2024.PDF gives .PDF and so kImagePdf, as case is ignored, while
    // a name without a dot gets kImageFile.
    const char* dot = std::strrchr(name, '.');
    for (const auto& entry : kImages)
        if (dot != nullptr && strcasecmp(dot, entry.extension) == 0)
            return entry.image;
    return kvpvx::kImageFile;
}
