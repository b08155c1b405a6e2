/*
 * Loads the PVAPI library on the first attach and shares one table of entry points across the
 * process. Each successful attach raises a count and each detach lowers it; the library is
 * unloaded at zero. A failed attach leaves the count as it was, so it needs no detach and the next
 * attempt loads afresh.
 */
#include "PvapiBinding.h"

#include "PvxTextIds.h"

#include <DulMessageBox.h>
#include <KvlSilentModeMgr.h>
#include <KvlMessageText.h>

#include <dlfcn.h>
#include <string>

namespace kvpvx {

namespace {

void* g_module = nullptr;
int g_attachCount = 0;
PvapiEntries g_entries{};

std::string ModulePath()
{
    // Asking for the address of AttachPvapi finds the binary that holds this code, which need not
    // be the running program.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&AttachPvapi), &info) == 0 || info.dli_fname == nullptr)
        return {};
    std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    // "/opt/app/libx.so" gives "/opt/app/PVAPI32.so"; a name without a slash gives "./PVAPI32.so".
    return (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/" + kPvapiModule;
}

void ShowMissing(unsigned textId)
{
    CString text = KvlLoadResourceString(textId);
    text.Replace("%1", ModulePath().c_str());
    DulMessageBox(static_cast<const char*>(text), 0);
}

template <class Fn>
bool Resolve(const char* name, Fn& entry)
{
    entry = reinterpret_cast<Fn>(dlsym(g_module, name));
    return entry != nullptr;
}

bool ResolveAll()
{
    PvapiEntries& e = g_entries;
// The macro uses one name as both the struct member and the exported symbol, so renaming a member
// changes what is looked up. The chain stops at the first symbol not found.
#define KV_RESOLVE(name) Resolve(#name, e.name)
    return KV_RESOLVE(KvlPVAPIInit) && KV_RESOLVE(PVAPITerm) && KV_RESOLVE(PVAPILogin) && KV_RESOLVE(PVAPILogoff) &&
           KV_RESOLVE(PVAPIFree) && KV_RESOLVE(PVAPILoadDatabaseFormats) && KV_RESOLVE(PVAPISaveDatabaseFormats) &&
           KV_RESOLVE(ListGroups) && KV_RESOLVE(ListModels) && KV_RESOLVE(ListLookups) && KV_RESOLVE(DeleteGroup) &&
           KV_RESOLVE(DeleteModel) && KV_RESOLVE(DeleteLookup) && KV_RESOLVE(LoadModelDefn) &&
           KV_RESOLVE(LoadLookupDefn) && KV_RESOLVE(SaveModelDefn) && KV_RESOLVE(SaveLookupDefn) &&
           KV_RESOLVE(RunKestrovaCommand) && KV_RESOLVE(RegisterMessageCallback);
#undef KV_RESOLVE
}

void CollectMessage(const char* text, int32_t)
{
    KvlSilentModeMgr::Instance()->AddMessage(text);
}

} // namespace

bool AttachPvapi()
{
    // Only the call that finds the count at 0 goes on to load; later ones just add to it.
    if (g_attachCount++ > 0)
        return true;
    g_module = dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (g_module == nullptr) {
        --g_attachCount;
        ShowMissing(kTextModuleMissing);
        return false;
    }
    if (!ResolveAll()) {
        dlclose(g_module);
        g_module = nullptr;
        --g_attachCount;
        ShowMissing(kTextEntryMissing);
        return false;
    }
    // Silent mode is read only at this loading attach. Turning it on while the library stays
    // loaded does not register the callback.
    if (KvlSilentModeMgr::Instance()->IsSilentMode())
        g_entries.RegisterMessageCallback(CollectMessage);
    return true;
}

void DetachPvapi()
{
    if (g_module == nullptr || g_attachCount <= 0)
        return;
    // The table keeps its old addresses after the unload, so callers must not use Pvapi() beyond
    // their own attach.
    if (--g_attachCount == 0) {
        dlclose(g_module);
        g_module = nullptr;
    }
}

bool PvapiAttached()
{
    return g_module != nullptr && g_attachCount > 0;
}

const PvapiEntries& Pvapi()
{
    return g_entries;
}

} // namespace kvpvx
