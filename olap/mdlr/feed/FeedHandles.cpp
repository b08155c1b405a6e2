/*
 * Tells live handles from stale or foreign ones by comparing addresses, without following the
 * pointer. Servers and models are searched for in the server manager's lists, fetched results in a
 * set of held handles kept here. A result enters that set locked through HoldData, is found by
 * LiveData and leaves through ReleaseData, which undoes the lock.
 */
#include "FeedHandles.h"

#include "KvlModelDefn.h"

#include <DulDataSource.h>
#include <DulResultSet.h>
#include <KvlPVXControlServerMgr.h>

#include <set>

namespace mdlr {

namespace {

std::set<FeedData*>& HeldData()
{
    static std::set<FeedData*> held;
    return held;
}

} // namespace

KvlPVXControlServer* LiveServer(void* handle)
{
    CPtrArray& servers = KvlPVXControlServerMgr::Instance()->ServerList();
    for (int i = 0; handle != nullptr && i < servers.GetSize(); ++i) {
        if (servers[i] == handle)
            return static_cast<KvlPVXControlServer*>(handle);
    }
    return nullptr;
}

bool ServerHoldsModel(KvlPVXControlServer& server, KvlModelDefn* model)
{
    CMapStringToPtr& models = server.ModelList();
    // A null model skips the loop, so it is never reported as held.
    for (POSITION at = models.GetStartPosition(); model != nullptr && at != nullptr;) {
        CString name;
        void* held = nullptr;
        models.GetNextAssoc(at, name, held);
        if (held == model)
            return true;
    }
    return false;
}

KvlModelDefn* LiveModel(void* handle)
{
    CPtrArray& servers = KvlPVXControlServerMgr::Instance()->ServerList();
    auto* model = static_cast<KvlModelDefn*>(handle);
    for (int i = 0; i < servers.GetSize(); ++i) {
        if (ServerHoldsModel(*static_cast<KvlPVXControlServer*>(servers[i]), model))
            return model;
    }
    return nullptr;
}

FeedData* HoldData(DulResultSet* set)
{
    set->LockResultSet();
    // Asking for the last row makes the set load all its rows. It must come before the row count
    // is taken, which could otherwise be short.
    set->RowExists(DulResultSet::kLastRow, 0);
    auto* data = new FeedData{set, set->TotalNumberOfRows(), set->NumberOfColumns()};
    HeldData().insert(data);
    return data;
}

FeedData* LiveData(void* handle)
{
    auto* data = static_cast<FeedData*>(handle);
    return HeldData().count(data) != 0 ? data : nullptr;
}

// The last hold gives the set back to its data source's cache, which deletes
// it; one the cache gave up already goes with its last unlock.
void ReleaseData(FeedData* data)
{
    HeldData().erase(data);
    DulResultSet* set = data->set;
    delete data;
    // Read before the unlock, which may delete the set. With a lock count of 2, another holder
    // remains and the set stays in the cache.
    const bool lastHold = set->LockCount() == 1 && !set->IsReleasedFromCache();
    set->UnlockResultSet();
    if (lastHold && set->DataSource() != nullptr)
        set->DataSource()->DeleteDulResultSet(set);
}

void FreeModels(KvlPVXControlServer& server)
{
    CMapStringToPtr& models = server.ModelList();
    for (POSITION at = models.GetStartPosition(); at != nullptr;) {
        CString name;
        void* model = nullptr;
        // This moves the position on before the model is deleted. The map holds dangling pointers
        // until RemoveAll below.
        models.GetNextAssoc(at, name, model);
        delete static_cast<KvlModelDefn*>(model);
    }
    models.RemoveAll();
}

void ReleaseAll()
{
    // Each release erases its entry, so the first one is looked up afresh; a kept iterator would
    // be invalid.
    while (!HeldData().empty())
        ReleaseData(*HeldData().begin());
    CPtrArray& servers = KvlPVXControlServerMgr::Instance()->ServerList();
    for (int i = 0; i < servers.GetSize(); ++i)
        FreeModels(*static_cast<KvlPVXControlServer*>(servers[i]));
}

} // namespace mdlr
