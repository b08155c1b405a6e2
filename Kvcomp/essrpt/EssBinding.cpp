/*
 * Loads the two client libraries, resolves their entry points into one table shared by the process
 * and starts an API instance through that table. ensureEssbase runs load, bind and initialize in
 * that order and stops at the first step that fails, after that step has put its reason in the
 * message text. A nonzero instance handle is the only mark of readiness. unloadEssbase undoes a
 * complete or a partial start alike, so a later ensureEssbase begins from nothing.
 */
#include "EssBinding.h"

#include "EssMessages.h"
#include "EssRptTexts.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <dlfcn.h>

namespace {

struct Binding {
    EssHandle instance = 0;
    void* api = nullptr;
    void* outline = nullptr;
    EssEntryPoints entries{};
};

Binding g_binding;

struct EntryName {
    const char* name;
    void** slot;
};

// Passes a typed function pointer's address as a void**, so that one table can list entries of
// different signatures. It relies on function and object pointers having the same representation,
// as dlsym itself does on POSIX.
template <typename Fn>
void** Slot(Fn& fn)
{
    return reinterpret_cast<void**>(&fn);
}

bool Load(const char* name, void*& handle)
{
    const CString folder = EssBinding::LibraryFolder();
    const CString path = folder + name;
    // A bare name would be looked for along the search path.
    if (folder.IsEmpty()) {
        EssMessages::Append(EssRptTexts::Format(kEssRptLibraryNotLoaded, {path, "no folder to load it from"}));
        return false;
    }
    // RTLD_NOW makes an unresolved function fail here rather than at its first call; RTLD_LOCAL
    // keeps the library's symbols from answering lookups of libraries loaded later.
    handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (handle != nullptr)
        return true;
    // Reading dlerror also clears it, so the text is fetched once and kept.
    const char* why = dlerror();
    EssMessages::Append(EssRptTexts::Format(kEssRptLibraryNotLoaded, {path, why != nullptr ? why : ""}));
    return false;
}

// Stops at the first missing name. Slots filled before it keep their addresses until ensureEssbase
// has the whole binding reset; file serves only the message.
bool Bind(void* library, const char* file, const EntryName* names, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        *names[i].slot = dlsym(library, names[i].name);
        if (*names[i].slot == nullptr) {
            const CString path = EssBinding::LibraryFolder() + file;
            EssMessages::Append(EssRptTexts::Format(kEssRptEntryPointMissing, {names[i].name, path}));
            return false;
        }
    }
    return true;
}

bool BindApi()
{
    EssEntryPoints& e = g_binding.entries;
    const EntryName names[] = {
        {"EssInit", Slot(e.init)},
        {"EssTerm", Slot(e.term)},
        {"EssLogin", Slot(e.login)},
        {"EssLoginSetPassword", Slot(e.loginSetPassword)},
        {"EssFree", Slot(e.free)},
        {"EssGetAPIVersion", Slot(e.getAPIVersion)},
        {"EssGetVersion", Slot(e.getVersion)},
        {"EssLogout", Slot(e.logout)},
        {"EssSetActive", Slot(e.setActive)},
        {"EssGetString", Slot(e.getString)},
        {"EssQueryDatabaseMembers", Slot(e.queryDatabaseMembers)},
        {"EssReport", Slot(e.report)},
        {"EssGetDimensionInfo", Slot(e.getDimensionInfo)},
        {"EssListAliases", Slot(e.listAliases)},
        {"EssSetAlias", Slot(e.setAlias)},
        {"EssListVariables", Slot(e.listVariables)},
    };
    return Bind(g_binding.api, EssBinding::kApiLibrary, names, std::size(names));
}

// The void* entries give their own address and need no Slot. They are as mandatory as the others:
// one missing name fails the whole binding.
bool BindOutline()
{
    EssEntryPoints& e = g_binding.entries;
    const EntryName names[] = {
        {"EssOtlOpenOutlineQuery", Slot(e.otlOpenOutlineQuery)},
        {"EssOtlCloseOutline", Slot(e.otlCloseOutline)},
        {"EssOtlQueryMembers", &e.otlQueryMembers},
        {"EssOtlFreeMembers", &e.otlFreeMembers},
        {"EssOtlGetMemberInfo", &e.otlGetMemberInfo},
        {"EssOtlGetMemberAlias", &e.otlGetMemberAlias},
        {"EssOtlGetEnabledDTSMembers", Slot(e.otlGetEnabledDTSMembers)},
        {"EssOtlGetDTSMemberAlias", &e.otlGetDTSMemberAlias},
    };
    return Bind(g_binding.outline, EssBinding::kOutlineLibrary, names, std::size(names));
}

bool Initialize()
{
    EssInitRecord init = {};
    init.version = kEssApiVersion;
    init.maxHandles = kEssMaxHandles;
    init.messageFunction = &EssMessages::OnMessage;
    const EssStatus status = g_binding.entries.init(&init, &g_binding.instance);
    if (status == 0)
        return true;
    // Whatever a failed init left in the handle must go: a nonzero value would read as ready and
    // make unloadEssbase end an instance that never started.
    g_binding.instance = 0;
    if (status == 1030019)
        EssMessages::Append(EssRptTexts::Load(kEssRptInitRefused));
    else
        EssMessages::Append(EssRptTexts::Format(kEssRptInitFailed, {CString(std::to_string(status).c_str())}));
    return false;
}

} // namespace

bool ensureEssbase()
{
    if (g_binding.instance != 0)
        return true;
    // The order matters: binding needs both library handles, and Initialize calls through the
    // bound table. A failure is not remembered, so the next call tries everything again.
    const bool ready = Load(EssBinding::kApiLibrary, g_binding.api) &&
                       Load(EssBinding::kOutlineLibrary, g_binding.outline) && BindApi() && BindOutline() &&
                       Initialize();
    if (!ready)
        unloadEssbase();
    return ready;
}

// The instance is ended first, while the library holding that code is still mapped. A second call
// finds zero handles and does nothing.
void unloadEssbase()
{
    if (g_binding.instance != 0 && g_binding.entries.term != nullptr)
        g_binding.entries.term(g_binding.instance);
    for (void* library : {g_binding.outline, g_binding.api})
        if (library != nullptr)
            dlclose(library);
    // Clears the entry points too, which would otherwise point into unmapped code.
    g_binding = Binding{};
}

namespace EssBinding {

bool IsReady() { return g_binding.instance != 0; }

EssHandle Instance() { return g_binding.instance; }

// The reference is to the live table: after unloadEssbase the same reference shows null pointers.
const EssEntryPoints& Entries() { return g_binding.entries; }

// The folder of the module this code is linked into, as an absolute path;
// empty when it cannot be told. The program itself may be known by a bare
// name, so its path comes from the kernel.
CString OwnFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OwnFolder), &info) == 0 || info.dli_fname == nullptr)
        return CString();
    // A bare name such as "report" would be resolved by realpath against the working folder, so
    // the kernel's link to the running program is used instead.
    const bool bare = std::strchr(info.dli_fname, '/') == nullptr;
    char* resolved = realpath(bare ? "/proc/self/exe" : info.dli_fname, nullptr);
    if (resolved == nullptr)
        return CString();
    const CString path(resolved);
    std::free(resolved);
    // Keeps the closing slash: for "/opt/kv/lib.so" the last slash is at 7, and Left(8) gives
    // "/opt/kv/".
    return path.Left(path.ReverseFind('/') + 1);
}


CString LibraryFolder()
{
    // Only this folder is looked in: a copy found along the search path
    // (LD_LIBRARY_PATH, the working folder) never answers.
    const char* arbor = std::getenv(kPathVariable);
    // An empty variable counts as unset. "/opt/arbor" gives "/opt/arbor/bin/".
    if (arbor != nullptr && *arbor != '\0')
        return CString(arbor) + "/bin/";
    return OwnFolder();
}

} // namespace EssBinding
