// The libraries of a data source: the manager that caches their lists by
// library pattern and writes a library's changed long name into every list
// that holds it, in memory and in the sub-file cache.
#pragma once

#include "KvlDataManager.h"

#include <mfc/CString.h>

class KVDINF_EXPORT KvlOwnerManager : public KvlDataManager {
    DECLARE_DYNAMIC(KvlOwnerManager)

public:
    // Made on first use and added to the manager set.
    static KvlOwnerManager* GetObjectA();
    ~KvlOwnerManager() override;

    // The connection name and the library pattern.
    static void GenerateListName(const char* connectionName, const char* libraryPattern, CString& name);

    int GetColumnHeadings(KvlDisplayColumnArray& headings) const override;
    KvlObjectList* AllocateNewList() override;
    UINT GetQueryCommentText() override { return 17000; }

    // After the user renamed a library: its rows in the lists of this
    // connection, and in the cached all-libraries and own-name lists, show
    // the alias, and the text (the alias when the text is empty).
    void UpdateLibraryAliases(KvlConnection* connection, const char* systemName, const char* alias,
                              const char* text);

    static KvlOwnerManager* m_Self;

private:
    KvlOwnerManager() = default;
    void UpdateCachedList(KvlConnection* connection, const CString& listName, const char* systemName,
                          const char* alias, const char* text);
};
