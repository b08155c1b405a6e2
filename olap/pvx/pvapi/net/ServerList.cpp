/*
 * Loads, saves and searches the server list kept as registry subkeys. Loading filters what it
 * reads, so a bad or repeated entry costs only itself. Saving works on the removed names and the
 * listed servers and leaves other subkeys alone.
 */
#include "ServerList.h"

#include "Messages.h"
#include "PvapiTexts.h"
#include "Registry.h"
#include "pvapi32.h"

#include <KvProfile.h>

namespace pvapi {

namespace {
constexpr const char* kDefaultEntry = "PersonalPVX;127.0.0.1;30000";
} // namespace

ServerList LoadServerList(const std::string& base)
{
    ServerList servers;
    const QString key = ServerListKey(base);
    const QStringList names = KvRegistry::SubKeys(key);
    // Only a list without subkeys gets the default entry; if subkeys exist but all are skipped,
    // the result is empty.
    if (names.isEmpty()) {
        ServerDefinition server;
        ReadServerEntry(kDefaultEntry, server);
        servers.push_back(server);
        return servers;
    }
    for (const QString& name : names) {
        bool found = false;
        const QString text = KvRegistry::GetString(key + "/" + name, "Default", &found);
        ServerDefinition server;
        // The duplicate test uses the name in the filled definition, not the subkey's, and the
        // first one read wins.
        if (!IsValidServerName(name.toStdString()) || !found || !ReadServerEntry(text.toStdString(), server) ||
            FindServer(servers, server.name) != nullptr)
            continue;
        servers.push_back(server);
    }
    return servers;
}

void SaveServerList(const std::string& base, const ServerList& servers, const std::vector<std::string>& removed)
{
    const QString key = ServerListKey(base);
    // Removal comes first, so a name that is both removed and listed ends up written.
    for (const std::string& name : removed)
        if (IsValidServerName(name))
            KvRegistry::RemoveKey(key + "/" + QString::fromStdString(name));
    for (const ServerDefinition& server : servers) {
        const bool written = IsValidServerName(server.name) &&
                             KvRegistry::SetString(key + "/" + QString::fromStdString(server.name), "Default",
                                                   QString::fromStdString(ServerEntryText(server)));
        if (!written)
            ShowMessageKind(PvapiString(IDS_REGISTRY_FAILED), PVAPI_MSG_ERROR, BTN_OK);
    }
}

// The pointer leads into the caller's vector and holds only until that vector changes.
const ServerDefinition* FindServer(const ServerList& servers, const std::string& name)
{
    for (const ServerDefinition& server : servers)
        if (server.name == name)
            return &server;
    return nullptr;
}

} // namespace pvapi
