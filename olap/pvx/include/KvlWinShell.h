// The PC's folders and files as list items: the manager that caches one list
// per folder (keyed by the folder's absolute path, or the root's text for the
// desktop) and the item of one file or folder.
#pragma once

#include "KvpvxExport.h"
#include "KvWinShell.h"

#include <KvlInfoManager.h>
#include <KvlListItemArray.h>
#include <KvlStringListItem.h>

class KvlSharedImageList;

class KVPVX_EXPORT KvlWinShellListItem : public KvlStringListItem {
    DECLARE_DYNAMIC(KvlWinShellListItem)

public:
    // Keeps a reference on folder and copies of the relative and fully
    // qualified id lists.
    KvlWinShellListItem(const char* name, std::shared_ptr<KvShellFolder> folder, const ITEMIDLIST* parentPidl,
                        const ITEMIDLIST* pidl, UINT image);
    ~KvlWinShellListItem() override;
    KvlWinShellListItem(const KvlWinShellListItem&) = delete;
    KvlWinShellListItem& operator=(const KvlWinShellListItem&) = delete;

    void SetParentSF(std::shared_ptr<KvShellFolder> folder) { fFolder = std::move(folder); }
    void SetItemIDList(const ITEMIDLIST* pidl);
    const ITEMIDLIST* ItemIDList() const { return fPidl; }
    void SetFullyQualifiedItemIDList(const ITEMIDLIST* pidl);
    const ITEMIDLIST* FullyQualifiedItemIDList() const { return fFullPidl; }
    // The absolute path (the parsing name), else the shown name.
    void GetUniqueShellName(CString& name) const;

    BOOL HasChildren() const override;
    BOOL GetChildren(KvlListItemArray*& items, CWnd* control, int refresh, KvlWaitCallBackData* wait) override;
    BOOL GetChildren(KvlListItemArray& items, CWnd* control, int refresh, KvlWaitCallBackData* wait) override;
    void FreeChildren(CWnd*, int) override {}
    // 0 or "Name", 1 or "Type" (the MIME type's comment), 2 or "Modified"
    // (the last write as "%c", empty without one).
    BOOL GetField(long column, CString& value) const override;
    BOOL GetField(const char* heading, CString& value) const override;
    const CString& GetField(long column) override;
    // The parent folder's order of the two; equal when it cannot compare them.
    int CompareFunction(KvlListItem* other, int column) override;

    // The first call with a list attaches it; the icons are copied into it
    // under kKvShellImageBase + their index.
    static void RegisterImageList(KvlSharedImageList* list);
    // Copies the icons added since the last copy.
    static void UpdateImageList();

private:
    std::shared_ptr<KvShellFolder> fFolder;
    ITEMIDLIST* fPidl = nullptr;
    ITEMIDLIST* fFullPidl = nullptr;
    CString fScratch;
};

// One folder's items (owned); rebuilt only when asked with refresh.
class KVPVX_EXPORT KvlWinShellObjectList : public CObject {
    DECLARE_DYNAMIC(KvlWinShellObjectList)

public:
    explicit KvlWinShellObjectList(const char* key) : fKey(key) {}
    ~KvlWinShellObjectList() override;
    KvlWinShellObjectList(const KvlWinShellObjectList&) = delete;
    KvlWinShellObjectList& operator=(const KvlWinShellObjectList&) = delete;

    const CString& GetKey() const { return fKey; }
    // True when the list has items.
    bool GetListItems(const std::shared_ptr<KvShellFolder>& folder, const ITEMIDLIST* folderPidl, int refresh,
                      KvlListItemArray*& items);

private:
    void DeleteItems();
    void AddChild(const std::shared_ptr<KvShellFolder>& folder, const ITEMIDLIST* folderPidl, const ITEMIDLIST* child);

    CString fKey;
    KvlListItemArray fItems;
};

class KVPVX_EXPORT KvlWinShellManager : public KvlInfoManager {
    DECLARE_DYNAMIC(KvlWinShellManager)

public:
    static KvlWinShellManager* Instance();
    ~KvlWinShellManager() override;

    int GetColumnHeadings(KvlDisplayColumnArray& headings) const override;
    // The list of folder under key, built when new or refresh is set; true when it has items.
    bool GetListItems(const std::shared_ptr<KvShellFolder>& folder, const ITEMIDLIST* folderPidl, const CString& key,
                      int refresh, KvlListItemArray*& items);
    bool GetListItems(const std::shared_ptr<KvShellFolder>& folder, const ITEMIDLIST* folderPidl, const CString& key,
                      int refresh, KvlListItemArray& items);
    CString GetFullPathNameA(KvlListItem* item) const;
    // An absolute path.
    bool CanAccept(const char* path) const;
    bool CanAccept(KvlListItem* item) const;

private:
    KvlWinShellManager() = default;
    CPtrArray fLists;
};
