// The browser manager's deletions of files, folders and servers, the server
// added through the add dialog, and a server's models and lookups as items.
#include "KvlServerManager.h"

#include "BrowserIds.h"
#include "BrowserServers.h"
#include "KvlPVXControlServerMgr.h"
#include "KvlPvxListItems.h"
#include "KvlPvxPaths.h"

#include <DulMessageBox.h>

#include <cstring>
#include <strings.h>

namespace {

// The name of a path's last part without its extension, and the extension.
void SplitLeaf(const CString& path, CString& name, CString& extension)
{
    // ReverseFind gives -1 when it finds nothing, so a path without a slash keeps its whole text
    // as the name. Either kind of slash may come last.
    const int sep = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    name = path.Mid(sep + 1);
    // The dot is looked for in the last part only: "/v1.2/plan.sdm" gives "plan" and ".sdm", while
    // "/v1.2/plan" gives "plan" and an empty extension.
    const int dot = name.ReverseFind('.');
    extension = dot >= 0 ? name.Mid(dot) : CString();
    if (dot >= 0)
        name = name.Left(dot);
}

CString FullPath(const CString& server, const CString& path)
{
    char out[kKvlPathSize];
    KvlMakePath(out, server, "", path, "", "pvx");
    return out;
}

} // namespace

// The model's entry goes only once the server deleted its file: a refused
// delete keeps the entry and the model's formats.
bool KvlServerManager::DeleteFileObj(const CString& serverName, const CString& path, int isFolder)
{
    KvlPVXControlServer* server = KvlPVXControlServerMgr::Instance()->ServerAt(serverName);
    if (server == nullptr)
        return false;
    // The right is checked before the command is sent. This refusal shows its own message; a
    // server that is not found returns false with none.
    if (!IsWriteAuthorized(serverName, path)) {
        DulMessageBox(kvpvx::kTextNoDeleteRight, MB_ICONERROR);
        return false;
    }
    if (server->Delete(path) != 0)
        return false;
    CString name, extension;
    SplitLeaf(path, name, extension);
    // The extension is compared without regard to case, so "Plan.SDM" counts as a model. A folder
    // with such a name must not drop a model's entry, hence the isFolder test.
    if (isFolder == 0 && extension.CompareNoCase(".sdm") == 0)
        server->RemoveModelEntry(name);
    else if (isFolder == 0 && extension.CompareNoCase(".slp") == 0)
        server->RemoveLookupEntry(name);
    return true;
}

// Changes only the browser's lists and sends nothing to the server, so it belongs after a delete
// that succeeded. A parent without a list, or an item not in it, is passed over.
void KvlServerManager::ForgetDeleted(const CString& parent, const CString& name, int isFolder)
{
    if (KvlServerObjectList* list = FindList(parent, false)) {
        const int index = list->FindIfsItem(name, isFolder);
        if (index >= 0)
            list->DeleteItemAt(index);
    }
    if (isFolder != 0)
        RemoveAllSubfolderLists(parent + name + "/");
}

// The variant for callers that hold a path rather than a list item: the full path is split into
// parent and name to find the entry in the lists.
bool KvlServerManager::DeleteFileA(const CString& server, const CString& path, int isFolder)
{
    if (!DeleteFileObj(server, path, isFolder))
        return false;
    CString parent, name;
    KvlParseParentFolder(FullPath(server, path), parent, name);
    ForgetDeleted(parent, name, isFolder);
    return true;
}

// After a true result the caller must not use listItem any more, since its list entry may have
// been deleted with it.
bool KvlServerManager::DeleteIfsObj(KvlListItem* listItem)
{
    auto* item = dynamic_cast<KvlIfsListItem*>(listItem);
    if (item == nullptr)
        return false;
    // The item goes with its list entry: keep what names it.
    const CString server = item->GetServerName();
    const CString folder = item->GetRelativePath();
    const CString name = item->GetString();
    const int isFolder = item->IsFolder() ? 1 : 0;
    // Exactly one separator has to stand between folder and name: "/a" and "b" become "/a/b",
    // "/a/" gets no second slash, and an empty folder leaves just "b".
    CString onServer = folder;
    if (!onServer.IsEmpty() && !KvlIsDirSep(onServer[onServer.GetLength() - 1]))
        onServer += '/';
    if (!DeleteFileObj(server, onServer + name, isFolder))
        return false;
    ForgetDeleted(FullPath(server, onServer), name, isFolder);
    return true;
}

// The runtime type of the item picks the way of deleting. A null item or one of another kind fails
// both casts and gives false with nothing deleted.
bool KvlServerManager::DeleteObj(KvlListItem* item)
{
    if (dynamic_cast<KvlIfsListItem*>(item) != nullptr)
        return DeleteIfsObj(item);
    if (dynamic_cast<KvlServerListItem*>(item) != nullptr)
        return DeleteServerObj(item);
    return false;
}

bool KvlServerManager::DeleteServerObj(KvlListItem* item)
{
    // The name is held in a CString of its own because DeleteServer deletes the list item it was
    // read from and still needs the name afterwards.
    const CString name = item->GetString();
    return DeleteServer(name);
}

bool KvlServerManager::DeleteServer(const CString& name)
{
    KvlPVXControlServerMgr* servers = KvlPVXControlServerMgr::Instance();
    KvlPVXControlServer* server = servers->ServerAt(name);
    if (server == nullptr)
        return false;
    // The session is ended while the manager still has the server; the pointer is not used after
    // RemoveServer. If RemoveServer fails, the lists stay as they are, though Logoff has already
    // run.
    server->Logoff();
    if (!servers->RemoveServer(name))
        return false;
    // The list under "*" is the one that holds the server items.
    if (KvlServerObjectList* list = FindList("*", false)) {
        const int index = list->FindServerItem(name);
        if (index >= 0)
            list->DeleteItemAt(index);
    }
    RemoveAllSubfolderLists("pvx://" + name + ":/");
    return true;
}

KvlPVXControlServer* KvlServerManager::AddServer()
{
    KvlPVXControlServer* server =
        KvlPVXControlServerMgr::Instance()->AddServer(nullptr, nullptr, nullptr, nullptr, nullptr);
    if (server == nullptr)
        return nullptr;
    KvlServerObjectList* list = FindList("*", false);
    // A server that already has an item gets no second one, and without a "*" list there is
    // nothing to update. The server is returned in both cases.
    if (list != nullptr && list->FindServerItem(server->ServerName()) < 0)
        list->AddItem(new KvlServerListItem(server->ServerName(), kvpvx::kImageServer));
    return server;
}

KvlServerListItem* KvlServerManager::GetServerListItem(const CString& name)
{
    KvlServerObjectList* list = FindList("*", false);
    const int index = list != nullptr ? list->FindServerItem(name) : -1;
    // The item still belongs to the list, so the pointer is good only until that entry is deleted.
    // The cast relies on FindServerItem giving indexes of server items only.
    return index >= 0 ? static_cast<KvlServerListItem*>(list->GetItemAt(index)) : nullptr;
}

bool KvlServerManager::AddPivoraItems(KvlListItemArray& items, KvlPVXControlServer* server, bool models)
{
    CMapStringToString found;
    // The order matters: the null test comes first, then a login, and only then the listing. Any
    // non-zero result ends here with items unchanged.
    if (server == nullptr || server->Login(nullptr, nullptr) != 0 ||
        (models ? server->ListModels(found) : server->ListLookups(found)) != 0)
        return false;
    CString name, path;
    for (POSITION at = found.GetStartPosition(); at != nullptr;) {
        found.GetNextAssoc(at, name, path);
        // New items are added behind those already in the array, in the map's own order, which is
        // not sorted. Nothing here deletes them again.
        items.Add(new KvlPivoraListItem(name, path, KvlServerObjectList::GetFileImage(path)));
    }
    return true;
}

bool KvlServerManager::GetModels(KvlListItemArray& items, KvlPVXControlServer* server)
{
    return AddPivoraItems(items, server, true);
}

bool KvlServerManager::GetLookups(KvlListItemArray& items, KvlPVXControlServer* server)
{
    return AddPivoraItems(items, server, false);
}
