// The job descriptions of a library: the manager that caches their lists by
// library and name pattern.
#pragma once

#include "KvlDataManager.h"

#include <mfc/CString.h>

class KVDINF_EXPORT KvlJobDManager : public KvlDataManager {
    DECLARE_DYNAMIC(KvlJobDManager)

public:
    // Made on first use and added to the manager set.
    static KvlJobDManager* GetObjectA();
    ~KvlJobDManager() override;

    // The connection name, then library and job description.
    static void GenerateListName(const char* connectionName, const char* library, const char* jobDescription,
                                 CString& name);

    int GetColumnHeadings(KvlDisplayColumnArray& headings) const override;
    KvlObjectList* AllocateNewList() override;
    UINT GetQueryCommentText() override { return 17006; }

    static KvlJobDManager* m_Self;

private:
    KvlJobDManager() = default;
};
