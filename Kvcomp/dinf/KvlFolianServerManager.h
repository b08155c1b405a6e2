// The report servers' manager: caches their lists per data source, under the
// connection name followed by one backslash.
#pragma once

#include "KvlDataManager.h"

#include <mfc/CString.h>

class KVDINF_EXPORT KvlFolianServerManager : public KvlDataManager {
    DECLARE_DYNAMIC(KvlFolianServerManager)

public:
    static KvlFolianServerManager* GetObjectA();
    ~KvlFolianServerManager() override;

    static void GenerateListName(const char* connectionName, CString& name);

    int GetColumnHeadings(KvlDisplayColumnArray& headings) const override;
    KvlObjectList* AllocateNewList() override;
    UINT GetQueryCommentText() override { return 17072; }

    static KvlFolianServerManager* m_Self;

private:
    KvlFolianServerManager() = default;
};
