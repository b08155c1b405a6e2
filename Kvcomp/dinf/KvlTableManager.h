// The tables of a library: the manager that caches the lists read with
// SP_CACHE_TABLES (on the demo source, the table of that name), the list and
// the alias updates written into the cached rows.
#pragma once

#include "KvlDataManager.h"
#include "KvlObjectList.h"

class KVDINF_EXPORT KvlTableList : public KvlObjectList {
    DECLARE_DYNAMIC(KvlTableList)

public:
    // Columns of a table row.
    enum : int { kLibrary = 1, kTable = 2, kType = 3, kText = 4, kSystemTable = 6, kSystemLibrary = 7,
                 kAuthority = 9, kCacheHandle = 13 };

    void BuildSQL(const char* listName, CString& sql, CString& validateSql) override;
    void BuildDemoSQL(const char* listName, CString& sql) override;
    void InitListSize() override;
    int ShouldUseCache() override;
    int GetSortColumn() override { return kTable; }
    int GetCacheHandleColumn() override { return kCacheHandle; }
    int GetDefaultFilter() override;
    void GetPrivStr(CString& authority) override;
    KvlListItem* CreateNewItem() override;

    // Sets the library's shown name in its rows; the rows' texts for a table.
    void UpdateLibraryAlias(const char* owner, const char* name);
    void UpdateTableAlias(const char* owner, const char* table, const char* name, const char* text);
};

class KVDINF_EXPORT KvlTableManager : public KvlDataManager {
    DECLARE_DYNAMIC(KvlTableManager)

public:
    static KvlTableManager* GetObjectA();
    ~KvlTableManager() override;

    // The list name of the tables of owner, matching table and type (null: NULL).
    static void GenerateListName(const char* connectionName, const char* owner, const char* table, const char* type,
                                 CString& name);

    int GetColumnHeadings(KvlDisplayColumnArray& headings) const override;
    KvlObjectList* AllocateNewList() override;
    UINT GetQueryCommentText() override { return 17001; }

    // Writes a library's new shown name into every cached table list of it.
    void UpdateLibraryAliases(KvlConnection* connection, const char* owner, const char* name);
    // Writes a table's new shown name and text into the cached lists of its
    // library, also those only in the sub-file cache.
    void UpdateTableAliases(KvlConnection* connection, const char* owner, const char* table, const char* name,
                            const char* text);

    static KvlTableManager* m_Self;

private:
    KvlTableManager() = default;
};
