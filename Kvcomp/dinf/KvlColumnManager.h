// The columns of a table: the manager that caches the lists read with
// SP_CACHE_COLUMNS (on the demo source, the table of that name), the list and
// the alias updates written into the cached rows.
#pragma once

#include "KvlDataManager.h"
#include "KvlObjectList.h"

class KVDINF_EXPORT KvlColumnList : public KvlObjectList {
    DECLARE_DYNAMIC(KvlColumnList)

public:
    // Columns of a column row.
    enum : int { kLibrary = 1, kTable = 2, kColumn = 3, kTypeCode = 4, kTypeName = 5, kPrecision = 6, kLength = 7,
                 kScale = 8, kText = 11, kHeading1 = 17, kHeading2 = 18, kHeading3 = 19, kSecondScale = 23,
                 kCacheHandle = 28, kSystemLibrary = 29, kSystemTable = 30, kSystemColumn = 31, kAuthority = 34 };

    void BuildSQL(const char* listName, CString& sql, CString& validateSql) override;
    void BuildDemoSQL(const char* listName, CString& sql) override;
    int ShouldUseCache() override;
    int GetCacheHandleColumn() override { return kCacheHandle; }
    int GetDefaultFilter() override;
    void GetPrivStr(CString& authority) override;
    KvlListItem* CreateNewItem() override;

    // Sets the shown library, table or column name (and column text) in the matching rows.
    void UpdateLibraryAlias(const char* owner, const char* name);
    void UpdateTableAlias(const char* owner, const char* table, const char* name);
    void UpdateColumnAlias(const char* owner, const char* table, const char* column, const char* name,
                           const char* text);
};

class KVDINF_EXPORT KvlColumnManager : public KvlDataManager {
    DECLARE_DYNAMIC(KvlColumnManager)

public:
    static KvlColumnManager* GetObjectA();
    ~KvlColumnManager() override;

    // The list name of the columns of owner and table matching column (null: NULL).
    static void GenerateListName(const char* connectionName, const char* owner, const char* table,
                                 const char* column, CString& name);

    int GetColumnHeadings(KvlDisplayColumnArray& headings) const override;
    KvlObjectList* AllocateNewList() override;
    UINT GetQueryCommentText() override { return 17002; }

    // Write a new shown name into the cached column lists it appears in;
    // a column's also into the lists only in the sub-file cache.
    void UpdateLibraryAliases(KvlConnection* connection, const char* owner, const char* name);
    void UpdateTableAliases(KvlConnection* connection, const char* owner, const char* table, const char* name);
    void UpdateColumnAliases(KvlConnection* connection, const char* owner, const char* table, const char* column,
                             const char* name, const char* text);

    static KvlColumnManager* m_Self;

private:
    KvlColumnManager() = default;
};
