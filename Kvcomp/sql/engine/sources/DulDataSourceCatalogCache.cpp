// DulDataSource: the catalog-list cache and its store. Lists are found by
// names, table type, user and asynchronous flag; a failed one is dropped by
// the lookup that finds it. Only column lists are stored.
#include "DulDataSource.h"

#include "DulCacheLookup.h"
#include "DulCatalogInfo.h"

#include <mfc/CArchive.h>
#include <mfc/CException.h>

#include <memory>
#include <vector>

namespace {

// A list the cache gives up: its own hold goes, a caller's hold keeps it.
void Release(DulCatalogInfo* info)
{
    // Goes first because an entry somebody still holds is only detached: with the cache's own hold
    // left on it, the list would wait for an unlock that no caller owes.
    info->ReleaseAutoLock();
    DulResultSet::ReleaseFromCache(info);
}

} // namespace

// Const for the caller, yet the lookup can shrink the array: the lambda casts constness away to
// drop a failed list, so an index kept from before the call may name another list afterwards.
DulCatalogInfo* DulDataSource::DulCatalogInfoExists(const DulString& qualifier, const DulString& owner,
                                                    const DulString& table, TableType tableType,
                                                    const DulString& member, const DulString& column,
                                                    const CString& userId, int asynchronous, int& index) const
{
    const CatalogInfoSearchStruct key{qualifier, owner, table, tableType, member, column, userId, asynchronous};
    return FindKeptCacheEntry<DulCatalogInfo>(m_catalogInfos, key, index, [this](int found) {
        const_cast<DulDataSource*>(this)->RemoveDulCatalogInfo(found);
    });
}

void DulDataSource::AddDulCatalogInfo(DulCatalogInfo* catalogInfo)
{
    m_catalogInfos.Add(catalogInfo);
}

DulCatalogInfo* DulDataSource::CatalogInfoAt(int index) const
{
    return static_cast<DulCatalogInfo*>(m_catalogInfos[index]);
}

void DulDataSource::RemoveDulCatalogInfo(int index)
{
    // The pointer leaves the array before it is released, so the cache does not list an object
    // that may already be freed. Later entries move down by one.
    auto* info = static_cast<DulCatalogInfo*>(m_catalogInfos[index]);
    m_catalogInfos.RemoveAt(index);
    Release(info);
}

void DulDataSource::ReleaseCatalogInfos()
{
    while (m_catalogInfos.GetSize() > 0)
        RemoveDulCatalogInfo(m_catalogInfos.GetSize() - 1);
}

// Two passes, because the count has to precede the objects for LoadCatalogInfo to know how many to
// read: of five lists, two of them column lists, it writes 2 and then those two.
void DulDataSource::StoreCatalogInfo(CArchive* archive, long)
{
    std::vector<const DulCatalogInfo*> columnLists;
    for (int i = 0; i < m_catalogInfos.GetSize(); ++i) {
        const auto* info = static_cast<const DulCatalogInfo*>(m_catalogInfos[i]);
        if (info->CatalogInformationType() == DulCatalogInfo::Columns)
            columnLists.push_back(info);
    }
    *archive << static_cast<DWORD>(columnLists.size());
    for (const DulCatalogInfo* info : columnLists)
        archive->WriteObject(info);
}

// All or nothing: lists wait in unique_ptrs until the last one is read, so a return of 0 frees
// them and leaves the cache as it was.
int DulDataSource::LoadCatalogInfo(CArchive* archive, long)
{
    std::vector<std::unique_ptr<DulCatalogInfo>> loaded;
    try {
        DWORD count = 0;
        *archive >> count;
        for (DWORD i = 0; i < count; ++i) {
            std::unique_ptr<CObject> object(archive->ReadOwnedObject(RUNTIME_CLASS(DulCatalogInfo)));
            // The class must match exactly, a derived one is refused too; this is what makes the
            // static_cast below valid.
            if (!object || object->GetRuntimeClass() != RUNTIME_CLASS(DulCatalogInfo))
                return 0;
            loaded.emplace_back(static_cast<DulCatalogInfo*>(object.release()));
            if (loaded.back()->CatalogInformationType() != DulCatalogInfo::Columns)
                return 0;
        }
    } catch (CException* e) {
        // MFC exceptions are thrown by pointer, so the catcher disposes of them.
        e->Delete();
        return 0;
    }
    for (auto& info : loaded) {
        // The data source is set here, once the whole archive has proved readable; release() then
        // hands ownership to the cache.
        info->SetDataSource(this);
        AddDulCatalogInfo(info.release());
    }
    return 1;
}
