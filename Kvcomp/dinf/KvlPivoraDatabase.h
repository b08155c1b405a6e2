// The OLAP database definitions (table DBDEF): their list, manager and item.
#pragma once

#include "KvlDataListItem.h"
#include "KvlDataManager.h"
#include "KvlObjectList.h"

// The statement does not depend on the list name, so lists differ only by the connection they are
// read from. The column numbers are positions in the result of a SELECT *, and so rely on the
// column order of the table.
class KVDINF_EXPORT KvlPivoraDatabaseList : public KvlObjectList {
    DECLARE_DYNAMIC(KvlPivoraDatabaseList)

public:
    // Row columns.
    enum : int { kName = 0, kKind = 1, kConnectInfo = 2, kMeasures = 3, kAliasTable = 4 };

    KvlPivoraDatabaseList();
    void BuildSQL(const char* listName, CString& sql, CString& validateSql) override;
    void BuildDemoSQL(const char* listName, CString& sql) override;
    int ShouldUseCache() override;
    int GetSortColumn() override { return kName; }
    int GetDefaultFilter() override { return 2; }
    KvlListItem* CreateNewItem() override;
};

// The constructor is private, so GetObjectA is the way to obtain the manager. As a list name holds
// nothing but the connection, a connection has one list here.
class KVDINF_EXPORT KvlPivoraDatabaseManager : public KvlDataManager {
    DECLARE_DYNAMIC(KvlPivoraDatabaseManager)

public:
    static KvlPivoraDatabaseManager* GetObjectA();
    ~KvlPivoraDatabaseManager() override;

    // The connection name and one backslash.
    static void GenerateListName(const char* connectionName, CString& name);
    int GetColumnHeadings(KvlDisplayColumnArray& headings) const override;
    KvlObjectList* AllocateNewList() override { return new KvlPivoraDatabaseList; }
    UINT GetQueryCommentText() override { return 17009; }

    // Null before the first GetObjectA call and again once the object it points to is destroyed.
    static KvlPivoraDatabaseManager* m_Self;

private:
    KvlPivoraDatabaseManager() = default;
};

class KVDINF_EXPORT KvlPivoraDatabaseListItem : public KvlDataListItem {
    DECLARE_DYNAMIC(KvlPivoraDatabaseListItem)

public:
    enum : UINT { kEssbaseImage = 16950, kRelationalImage = 16951 };
    KvlPivoraDatabaseListItem(UINT imageId, long row, KvlResultData* list);

    // The connect information shows its separators (code 30) as ":".
    BOOL GetField(long n, CString& value) const override;
    // The reference is good only until the next call of this form on the same item; copy the text
    // to keep it longer.
    const CString& GetField(long n) override;
    using KvlDataListItem::GetField;
    static CString& DisplayConnectInfo(CString& text);
    // Unlike GetField, both forms leave code 30 in the text.
    void GetConnectInfo(CString& text) const;
    CString GetConnectInfo() const;
    BOOL GetToolTip(CString&) const override { return TRUE; }
    BOOL HasChildren() const override { return FALSE; }

private:
    CString m_strScratch;
};
