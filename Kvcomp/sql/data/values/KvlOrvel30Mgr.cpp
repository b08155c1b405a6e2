/*
 * Keeps version words by archive address; an entry left behind would also answer for a later
 * archive at the same address, so each AddOldDocument needs its RemoveOldDocument.
 */
#include "KvlOrvel30Mgr.h"

KvlOrvel30Mgr& KvlOrvel30Mgr::Instance()
{
    static KvlOrvel30Mgr instance;
    return instance;
}

void KvlOrvel30Mgr::AddOldDocument(CArchive* archive, unsigned short version)
{
    fDocuments[archive] = version;
}

void KvlOrvel30Mgr::RemoveOldDocument(CArchive* archive)
{
    fDocuments.erase(archive);
}

unsigned short KvlOrvel30Mgr::IsOrvel30(CArchive* archive) const
{
    auto found = fDocuments.find(archive);
    return found == fDocuments.end() ? 0 : found->second;
}

unsigned short IsOrvel30(CArchive* archive)
{
    return KvlOrvel30Mgr::Instance().IsOrvel30(archive);
}
