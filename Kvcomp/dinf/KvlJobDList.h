// The job descriptions of a library (SP_LIST_OBJECTS of type *JOBD), kept in
// the temporary cache, and the list item of one job description.
#pragma once

#include "KvlDataListItem.h"
#include "KvlObjectList.h"

class KVDINF_EXPORT KvlJobDList : public KvlObjectList {
    DECLARE_DYNAMIC(KvlJobDList)

public:
    // Row columns: library and name, then the three texts of the tool tip.
    enum : int { kLibrary = 1, kName = 2, kTipMain = 4, kTipDetail = 5, kTipLead = 6 };

    void BuildSQL(const char* listName, CString& sql, CString& validateSql) override;
    void BuildDemoSQL(const char* listName, CString& sql) override;
    int UseTempCache() override { return 1; }
    KvlListItem* CreateNewItem() override;
};

class KVDINF_EXPORT KvlJobDListItem : public KvlDataListItem {
    DECLARE_DYNAMIC(KvlJobDListItem)

public:
    enum : UINT { kImage = 16920 };
    KvlJobDListItem(UINT imageId, long row, KvlResultData* list);

    BOOL GetToolTip(CString& tip) const override;
    BOOL HasChildren() const override { return FALSE; }
};
