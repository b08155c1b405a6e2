// The models and lookups of a connection's server and the default data
// formats of a model: all in the group "Kestrova_Group", through the client
// library's entry points.
#include "KvlPVXControlServer.h"

#include "ModelList.h"
#include "PvapiBinding.h"

#include <cstring>

namespace {

int ListEntries(int32_t instance, const char* user, PFN_ListModels list, CMapStringToString& entries)
{
    entries.RemoveAll();
    int32_t count = 0, length = 0;
    char* reply = nullptr;
    if (instance == 0 || list(instance, user, kvpvx::kModelGroup, &count, 0, &length, &reply) != 0)
        return -1;
    for (const auto& [name, path] : kvpvx::ReadModelList(reply, length > 0 ? size_t(length) : 0, count))
        entries.SetAt(name.c_str(), path.c_str());
    if (reply != nullptr)
        kvpvx::Pvapi().PVAPIFree(instance, reply);
    return 0;
}

} // namespace

int KvlPVXControlServer::ListModels(CMapStringToString& models)
{
    return IsConnected() ? ListEntries(fInstance, fUserName, kvpvx::Pvapi().ListModels, models) : -1;
}

int KvlPVXControlServer::ListLookups(CMapStringToString& lookups)
{
    return IsConnected() ? ListEntries(fInstance, fUserName, kvpvx::Pvapi().ListLookups, lookups) : -1;
}

// A name or column key cut to its record would save formats another model
// or column shares: such entries fail before anything is sent.
int KvlPVXControlServer::AddModelEntry(const char* name, const char* definitionPath, CStringArray& columns)
{
    std::string entry, key;
    if (!IsConnected() || !kvpvx::ModelEntry(name, definitionPath, entry) ||
        std::strlen(name) > kvpvx::kModelNameLimit)
        return -1;
    for (int i = 0; i < columns.GetSize(); ++i)
        if (!kvpvx::FormatKey(columns[i], key))
            return -1;
    if (kvpvx::Pvapi().SaveModelDefn(fInstance, entry.c_str(), kvpvx::kModelGroup, "", 0, nullptr) != 0)
        return -1;
    CString model = name;
    StoreFormats(model, columns);
    return 0;
}

int KvlPVXControlServer::AddLookupEntry(const char* name, const char* definitionPath)
{
    std::string entry;
    if (!IsConnected() || !kvpvx::ModelEntry(name, definitionPath, entry))
        return -1;
    return kvpvx::Pvapi().SaveLookupDefn(fInstance, entry.c_str(), kvpvx::kModelGroup, "", 0, nullptr) == 0 ? 0 : -1;
}

// The formats are emptied only under a name that fits whole.
int KvlPVXControlServer::RemoveModelEntry(const char* name)
{
    if (!IsConnected() || name == nullptr || kvpvx::Pvapi().DeleteModel(fInstance, kvpvx::kModelGroup, name) != 0)
        return -1;
    if (std::strlen(name) <= kvpvx::kModelNameLimit)
        kvpvx::Pvapi().PVAPISaveDatabaseFormats(fInstance, name, nullptr, 0);
    return 0;
}

int KvlPVXControlServer::RemoveLookupEntry(const char* name)
{
    if (!IsConnected() || name == nullptr)
        return -1;
    return kvpvx::Pvapi().DeleteLookup(fInstance, kvpvx::kModelGroup, name) == 0 ? 0 : -1;
}
