/*
 * Keeps the user's servers both in the registry and as objects in memory. The list is read when
 * the manager is asked for and has no servers. Adding and removing change the registry first and
 * touch the objects only when that succeeded, so a refused value leaves the memory list as it was.
 * The manager owns the server objects; callers get plain pointers. Names match without regard to
 * case in both places.
 */
#include "KvlPVXControlServerMgr.h"

#include "ServerEntryText.h"

#include <KvProfile.h>

#include <strings.h>

namespace {

const QString kListKey = QStringLiteral("Software/Kestrova/Pivora/Settings/ServerList");
// Subkey names and values longer than this do not fit the list's buffers.
constexpr int kLongestText = 260;

// The registry's subkey names ignore case: a name differing only in case
// is the subkey already there.
QString SubKey(const char* name)
{
    // The stored spelling wins: with a subkey "Sales", the name "SALES" leads to "Sales" and no
    // second entry appears. A new name is used as given.
    const QString wanted = QString::fromUtf8(name);
    for (const QString& subkey : KvRegistry::SubKeys(kListKey))
        if (subkey.compare(wanted, Qt::CaseInsensitive) == 0)
            return kListKey + "/" + subkey;
    return kListKey + "/" + wanted;
}

} // namespace

KvlPVXControlServerMgr* KvlPVXControlServerMgr::Instance()
{
    static KvlPVXControlServerMgr manager;
    // An empty list is read again at each call, so servers entered elsewhere can still turn up;
    // once it holds one, it is not reread.
    if (manager.fServers.GetSize() == 0)
        manager.ReadRegistry();
    return &manager;
}

KvlPVXControlServerMgr::~KvlPVXControlServerMgr()
{
    for (int i = 0; i < fServers.GetSize(); ++i)
        delete static_cast<KvlPVXControlServer*>(fServers[i]);
}

void KvlPVXControlServerMgr::ReadRegistry()
{
    for (const QString& subkey : KvRegistry::SubKeys(kListKey)) {
        const QByteArray name = subkey.toUtf8();
        if (name.size() > kLongestText)
            break;
        // found tells a missing value from an empty one. Lengths are counted in UTF-8 bytes, not
        // characters.
        bool found = false;
        const QByteArray entry = KvRegistry::GetString(kListKey + "/" + subkey, "Default", &found).toUtf8();
        // A name another writer let through would still move keys when written back.
        if (!found || entry.size() > kLongestText || !kvpvx::ValidServerName(name.constData()))
            continue;
        fServers.Add(new KvlPVXControlServer(name.constData(), entry.constData()));
    }
}

int KvlPVXControlServerMgr::ServerCount() const
{
    return static_cast<int>(fServers.GetSize());
}

KvlPVXControlServer* KvlPVXControlServerMgr::ServerAt(int index) const
{
    return static_cast<KvlPVXControlServer*>(fServers[index]);
}

KvlPVXControlServer* KvlPVXControlServerMgr::ServerAt(const char* name) const
{
    // A null name ends the loop before the first comparison and gives null.
    for (int i = 0; name != nullptr && i < ServerCount(); ++i)
        if (strcasecmp(ServerAt(i)->ServerName(), name) == 0)
            return ServerAt(i);
    return nullptr;
}

KvlPVXControlServer* KvlPVXControlServerMgr::AddServer(const char* name, const char* address, const char* port,
                                                       const char* packetSize, const char* timeout)
{
    // Only a null sends the call to the dialog; an empty string counts as a given value and goes
    // on to be saved.
    for (const char* value : {name, address, port, packetSize, timeout})
        if (value == nullptr)
            return AddServerByDialog(name, address, port);
    if (!SaveRegistryInfo(name, address, port, packetSize, timeout))
        return nullptr;
    if (KvlPVXControlServer* known = ServerAt(name)) {
        // A known server is changed in place, so pointers handed out earlier stay valid.
        known->SetValues(address, port, packetSize, timeout);
        return known;
    }
    auto* server = new KvlPVXControlServer(name, address, port, packetSize, timeout);
    fServers.Add(server);
    return server;
}

bool KvlPVXControlServerMgr::RemoveServer(const char* name)
{
    // The name is checked before a key is built from it: an empty name or one with a slash would
    // lead to another key than a server's own.
    if (!kvpvx::ValidServerName(name) || !RemoveRegistryInfo(name))
        return false;
    for (int i = 0; i < ServerCount(); ++i) {
        if (strcasecmp(ServerAt(i)->ServerName(), name) == 0) {
            // Pointers to this server that callers still hold are invalid from here on.
            delete ServerAt(i);
            fServers.RemoveAt(i);
            return true;
        }
    }
    return false;
}

void KvlPVXControlServerMgr::SetLastUserInfo(const char* user, const char* password)
{
    fLastUser = user != nullptr ? user : "";
    fLastPassword = password != nullptr ? password : "";
}

void KvlPVXControlServerMgr::DisconnectAll()
{
    // Logging off leaves the servers in the list.
    for (int i = 0; i < ServerCount(); ++i)
        ServerAt(i)->Logoff();
}

bool KvlPVXControlServerMgr::SaveRegistryInfo(const char* name, const char* address, const char* port,
                                              const char* packetSize, const char* timeout)
{
    std::string text;
    if (!kvpvx::EntryText(name, address, port, packetSize, timeout, text))
        return false;
    return KvRegistry::SetString(SubKey(name), "Default", QString::fromStdString(text));
}

bool KvlPVXControlServerMgr::RemoveRegistryInfo(const char* name)
{
    bool found = false;
    // An entry that is not there gives false, and RemoveServer then leaves the memory list alone.
    KvRegistry::GetString(SubKey(name), "Default", &found);
    return found && KvRegistry::RemoveKey(SubKey(name));
}
