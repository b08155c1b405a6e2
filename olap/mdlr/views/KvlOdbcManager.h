// The browser manager of data views: one cached list per path ("*" the data
// sources of the suite's driver, a data source's collections, a collection's
// views), the current data-view folder, and dropping views and creating
// collections for the file dialogs.
#pragma once

#include <KvlInfoManager.h>
#include <KvlListItemArray.h>
#include <mfc/Arrays.h>
#include <mfc/CString.h>

class DulDataSource;
class KvlListItem;
class KvlOdbcObjectList;

class KvlOdbcManager : public KvlInfoManager {
    DECLARE_DYNAMIC(KvlOdbcManager)

public:
    // The process's manager, made on first use and added to the manager set.
    static KvlOdbcManager* Instance();
    // Deletes the lists and forgets the instance.
    ~KvlOdbcManager() override;

    // No columns of its own: empties the array; 1.
    int GetColumnHeadings(KvlDisplayColumnArray& headings) const override;
    // The list of path (read first when empty or refresh is set); true when
    // it has items.
    bool GetList(const char* path, bool refresh, KvlListItemArray& out);
    bool GetList(const char* path, bool refresh, KvlListItemArray*& out);

    bool CanAccept(KvlListItem* item) const;
    // A view (a catalog item without children).
    bool CanDelete(KvlListItem* item) const;
    // Drops the view when its data source allows saving data views (5155
    // otherwise) and no object depends on it.
    bool Delete(KvlListItem* item);
    // Empty for items of other managers.
    CString GetFullPathName(KvlListItem* item) const;
    bool Exists(const char* path);
    // The new collection's item when the parent's list is cached, else null
    // (5156 when the data source does not allow saving data views).
    KvlListItem* CreateCollection(const char* name, const char* parentPath, bool library);

    const CString& CurrentFolder() const { return m_currentFolder; }
    void SetCurrentFolder(const CString& folder) { m_currentFolder = folder; }

private:
    KvlOdbcManager() = default;
    KvlOdbcObjectList& ListOf(const char* path);
    KvlOdbcObjectList* CachedList(const char* path) const;
    bool Fill(KvlOdbcObjectList& list);
    bool FillDataSources(KvlOdbcObjectList& list);
    bool FillCatalog(KvlOdbcObjectList& list);
    DulDataSource* FindDataSource(const CString& name) const;
    bool AllowsDataViews(DulDataSource& source, unsigned refusal) const;

    CPtrArray m_lists;
    CString m_currentFolder;
};
