// KvlOrvel30Mgr: the process-wide registry of archives that the loading
// program knows to hold a document of the older query product; their
// objects are read in the older layouts.
#pragma once

#include "KvsqlExport.h"

#include <map>

class CArchive;

class KVSQL_EXPORT KvlOrvel30Mgr {
public:
    static KvlOrvel30Mgr& Instance();

    // Enters or replaces an archive with its version word.
    void AddOldDocument(CArchive* archive, unsigned short version);
    void RemoveOldDocument(CArchive* archive);
    // The registered version word; 0 for an archive not registered.
    unsigned short IsOrvel30(CArchive* archive) const;

private:
    KvlOrvel30Mgr() = default;
    std::map<const CArchive*, unsigned short> fDocuments;
};

// Asks the registry.
KVSQL_EXPORT unsigned short IsOrvel30(CArchive* archive);
