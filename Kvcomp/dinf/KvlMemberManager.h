// The members of a physical file: the manager that caches their lists by
// library, file and member pattern.
#pragma once

#include "KvlDataManager.h"

#include <mfc/CString.h>

class KVDINF_EXPORT KvlMemberManager : public KvlDataManager {
    DECLARE_DYNAMIC(KvlMemberManager)

public:
    // Made on first use and added to the manager set.
    static KvlMemberManager* GetObjectA();
    ~KvlMemberManager() override;

    // The connection name, then library, file and member.
    static void GenerateListName(const char* connectionName, const char* library, const char* file,
                                 const char* member, CString& name);

    int GetColumnHeadings(KvlDisplayColumnArray& headings) const override;
    KvlObjectList* AllocateNewList() override;
    UINT GetQueryCommentText() override { return 17063; }

    static KvlMemberManager* m_Self;

private:
    KvlMemberManager() = default;
};
