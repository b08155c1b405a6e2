// The list items of data-view browsing: a data source of the suite's driver
// (or the tree's root), and a collection or view of one, with the list that
// holds them.
#pragma once

#include "KvlOdbcObjectInfo.h"

#include <KvlListItemArray.h>
#include <KvlStringListItem.h>

#include <memory>

// Images of the kinds of item.
enum : UINT { kOdbcDataSourceImage = 257, kOdbcViewImage = 260, kOdbcCollectionImage = 17960 };

class KvlOdbcDatasourceListItem : public KvlStringListItem {
    DECLARE_DYNAMIC(KvlOdbcDatasourceListItem)

public:
    KvlOdbcDatasourceListItem(const char* name, const char* description, bool root, UINT image);

    bool IsRoot() const { return m_root; }
    // "*" for the root, else "odbc://" name ":/".
    CString GetFullPathName() const;
    BOOL HasChildren() const override { return TRUE; }
    BOOL GetChildren(KvlListItemArray*& items, CWnd* control, int refresh, KvlWaitCallBackData* wait) override;
    BOOL GetChildren(KvlListItemArray& items, CWnd* control, int refresh, KvlWaitCallBackData* wait) override;
    void FreeChildren(CWnd*, int) override {}
    // 0 the name, 1 the description, 2 empty; or by heading.
    BOOL GetField(long column, CString& value) const override;
    BOOL GetField(const char* heading, CString& value) const override;
    const CString& GetField(long column) override;
    int CompareFunction(KvlListItem* other, int column) override;

private:
    bool m_root;
    CString m_description;
    CString m_scratch;
};

class KvlOdbcCatalogListItem : public KvlStringListItem {
    DECLARE_DYNAMIC(KvlOdbcCatalogListItem)

public:
    // Owns the object; listPath is the path of the list it belongs to.
    KvlOdbcCatalogListItem(std::unique_ptr<KvlOdbcObjectInfo> object, const char* listPath);

    const KvlOdbcObjectInfo& Object() const { return *m_object; }
    const CString& ListPath() const { return m_listPath; }
    // The list's path, the name, and a '/' after a collection.
    CString GetFullPathName() const;
    BOOL HasChildren() const override { return m_object->kind == KvlOdbcObjectInfo::Collection; }
    BOOL GetChildren(KvlListItemArray*& items, CWnd* control, int refresh, KvlWaitCallBackData* wait) override;
    BOOL GetChildren(KvlListItemArray& items, CWnd* control, int refresh, KvlWaitCallBackData* wait) override;
    void FreeChildren(CWnd*, int) override {}
    // 0 the name, 1 the text, 2 a view's last change; or by heading.
    BOOL GetField(long column, CString& value) const override;
    BOOL GetField(const char* heading, CString& value) const override;
    const CString& GetField(long column) override;
    int CompareFunction(KvlListItem* other, int column) override;

private:
    std::unique_ptr<KvlOdbcObjectInfo> m_object;
    CString m_listPath;
    CString m_scratch;
};

// One cached list: its path and the items it owns.
class KvlOdbcObjectList : public CObject {
public:
    explicit KvlOdbcObjectList(const char* path) : m_path(path) {}
    ~KvlOdbcObjectList() override { Clear(); }
    KvlOdbcObjectList(const KvlOdbcObjectList&) = delete;
    KvlOdbcObjectList& operator=(const KvlOdbcObjectList&) = delete;

    const CString& Path() const { return m_path; }
    KvlListItemArray& Items() { return m_items; }
    void Clear();
    // Before the first item whose name is greater in any case, else last.
    void InsertInNameOrder(KvlListItem* item);
    // Deletes the first view of that name (any case); false when there is none.
    bool RemoveView(const CString& name);

private:
    CString m_path;
    KvlListItemArray m_items;
};
