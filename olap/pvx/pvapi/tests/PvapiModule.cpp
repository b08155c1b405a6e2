/*
 * Loads PVAPI32.so for the tests, binds its exports by name into one table of function pointers,
 * edits the server list in the registry and gathers the messages the library reports.
 * CollectMessages() registers the callback that fills g_messages, and TakeMessages() hands the
 * texts over.
 */
#include "PvapiModule.h"

#include "AnalysisServer.h"

#include <KvProfile.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <utility>

namespace pvapitest {

namespace {

const char* const kServerList = "Software/Kestrova/Pivora/Settings/ServerList";
std::vector<std::string> g_messages;

template <class Fn>
void Bind(void* module, const char* name, Fn& fn)
{
    fn = reinterpret_cast<Fn>(dlsym(module, name));
    // A missing export is reported and left null while binding goes on, so one run names them all.
    if (fn == nullptr)
        ADD_FAILURE() << "PVAPI32.so does not export " << name;
}

void Collect(const char* text, int32_t kind)
{
    g_messages.push_back(std::to_string(kind) + ":" + text);
}

} // namespace

const Pvapi& Bound()
{
    // Built on the first call and kept for the whole process. The library is never closed, which
    // the fixture's lookup needs, as it only finds a module already loaded.
    static const Pvapi bound = [] {
        Pvapi p{};
        void* module = dlopen((ProgramFolder() + "/PVAPI32.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            ADD_FAILURE() << dlerror();
            // Without the library the table holds null pointers only.
            return p;
        }
#define KV_BIND(name) Bind(module, #name, p.name)
        KV_BIND(KvlPVAPIInit); KV_BIND(PVAPIInit); KV_BIND(PVAPITerm); KV_BIND(PVAPILogin); KV_BIND(PVAPILogoff);
        KV_BIND(PVAPIFree); KV_BIND(PVAPILoadDatabaseFormats); KV_BIND(PVAPISaveDatabaseFormats);
        KV_BIND(ListGroups); KV_BIND(ListModels); KV_BIND(ListLookups); KV_BIND(DeleteGroup); KV_BIND(DeleteModel);
        KV_BIND(DeleteLookup); KV_BIND(LoadModelDefn); KV_BIND(LoadLookupDefn); KV_BIND(SaveModelDefn);
        KV_BIND(SaveLookupDefn); KV_BIND(RunKestrovaCommand); KV_BIND(RegisterMessageCallback);
        KV_BIND(PVAPIGetBlobNames); KV_BIND(PVAPIGetBlob); KV_BIND(PVAPISaveBlob); KV_BIND(PVAPIDeleteBlob);
        KV_BIND(PVAPIDeleteBLOBType); KV_BIND(PVAPIBlobDlg);
#undef KV_BIND
        return p;
    }();
    return bound;
}

void WriteServerEntry(const std::string& subkey, const std::string& entryText)
{
    KvRegistry::SetString(QString(kServerList) + "/" + QString::fromStdString(subkey), "Default",
                          QString::fromStdString(entryText));
}

void RemoveServerEntries()
{
    KvRegistry::RemoveKey(kServerList);
}

std::vector<std::string> TakeMessages()
{
    // The exchange leaves the list empty, so a caller gets only what arrived since the last call.
    return std::exchange(g_messages, {});
}

void CollectMessages()
{
    Bound().RegisterMessageCallback(Collect);
}

} // namespace pvapitest
