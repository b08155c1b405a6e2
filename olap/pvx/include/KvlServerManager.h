// The browser manager of analysis servers: one cached list of list items per
// remote path (the server list under "*", a folder listing under its full
// "pvx://" path), and the file, folder and metadata operations on full paths.
#pragma once

#include "KvpvxExport.h"
#include "KvlServerFile.h"

#include <KvlInfoManager.h>
#include <KvlListItemArray.h>

#include <mfc/CString.h>

class KvlPVXControlServer;
class KvlServerListItem;

// One cached list: its key ("*" or a full remote path), its items (owned)
// and whether it must be built again before its next use.
class KVPVX_EXPORT KvlServerObjectList : public CObject {
    DECLARE_DYNAMIC(KvlServerObjectList)

public:
    explicit KvlServerObjectList(const char* path);
    ~KvlServerObjectList() override;
    KvlServerObjectList(const KvlServerObjectList&) = delete;
    KvlServerObjectList& operator=(const KvlServerObjectList&) = delete;

    const CString& GetListName() const { return fPath; }
    // The key compared without regard to case.
    bool IsEqual(const char* path) const;
    void AddItem(KvlListItem* item) { fItems.Add(item); }
    bool IsDirty() const { return fDirty; }
    void SetDirty(bool dirty = true) { fDirty = dirty; }
    // Built first when empty or refresh is set; true when the list has items
    // or its folder listing succeeded.
    bool GetListItems(KvlListItemArray& items, int refresh);
    bool GetListItems(KvlListItemArray*& items, int refresh);
    int FindItem(const KvlListItem* item) const;
    // The first folder (folder 1) or file (0) item of exactly that name.
    int FindIfsItem(const CString& name, int folder) const;
    // The server item of that name, in any case.
    int FindServerItem(const CString& name) const;
    KvlListItem* GetItemAt(int index) const { return fItems.GetAt(index); }
    int GetCount() const { return static_cast<int>(fItems.GetSize()); }
    void DeleteItemAt(int index);
    // The image of a file by its extension, in any case.
    static UINT GetFileImage(const CString& name);

private:
    void DeleteItems();
    bool Build();
    bool BuildFolder();

    CString fPath;
    KvlListItemArray fItems;
    bool fDirty = false;
};

class KVPVX_EXPORT KvlServerManager : public KvlInfoManager {
    DECLARE_DYNAMIC(KvlServerManager)

public:
    static KvlServerManager* Instance();
    ~KvlServerManager() override;

    // No columns of its own: empties the array; 1.
    int GetColumnHeadings(KvlDisplayColumnArray& headings) const override;
    bool GetListItems(KvlListItemArray& items, int refresh, const char* path);
    bool GetListItems(KvlListItemArray*& items, int refresh, const char* path);
    bool GetAllServers(KvlListItemArray& items, int refresh) { return GetListItems(items, refresh, "*"); }
    bool GetCurrentPath(CString& path) const;
    bool SetCurrentPath(const CString& path);

    bool CanAccept(const char* path) const;
    bool CanAccept(KvlListItem* item) const;
    bool CanDelete(KvlListItem* item) const { return CanAccept(item); }
    CString GetFullPathNameA(KvlListItem* item) const;

    // Non-zero when it exists; 0 when the server is unknown or the login fails.
    int FileExists(const CString& path);
    // The new folder's item when the parent's list is cached, else null.
    KvlListItem* CreateFolder(const CString& name, const CString& parent, KvlServerFileSecurity security);
    bool SaveFile(const char* fullPath, const char* check, BYTE* data, long length, int flag, CString& reply,
                  KvlServerFileSecurity security, const char* metadata, const char* textA, const char* relatedPath,
                  const char* user, const char* password);
    // names: the elements to read, the usual eight when null.
    bool GetMetadata(const char* path, CString& text, CStringArray* names);
    bool UpdateMetadata(const char* path, int flag, const char* text);

    bool DeleteObj(KvlListItem* item);
    bool DeleteFileA(const CString& server, const CString& path, int isFolder);
    KvlPVXControlServer* AddServer();
    KvlServerListItem* GetServerListItem(const CString& name);
    bool DeleteServer(const CString& name);
    void RefreshServerList();
    // Marks dirty every list whose key begins with path, in any case.
    void RemoveAllSubfolderLists(CString path);
    void RefreshAll();
    bool IsWriteAuthorized(const CString& server, const CString& path);

    bool GetModels(KvlListItemArray& items, KvlPVXControlServer* server);
    bool GetLookups(KvlListItemArray& items, KvlPVXControlServer* server);

private:
    KvlServerManager() = default;
    KvlServerObjectList* GetList(const char* path);
    KvlServerObjectList* FindList(const char* path, bool dropDirty);
    KvlListItem* AddFileItem(const char* fullPath);
    bool DeleteIfsObj(KvlListItem* item);
    bool DeleteServerObj(KvlListItem* item);
    bool DeleteFileObj(const CString& server, const CString& path, int isFolder);
    // Removes the item from the cached list of parent; for a folder marks the lists below it dirty.
    void ForgetDeleted(const CString& parent, const CString& name, int isFolder);
    bool AddPivoraItems(KvlListItemArray& items, KvlPVXControlServer* server, bool models);

    CPtrArray fLists;
    CString fCurrentPath;
};
