// The browser's server look-ups.
#include "BrowserServers.h"

#include "BrowserIds.h"
#include "KvlPVXControlServerMgr.h"

#include <DulMessageBox.h>
#include <KvlMessageText.h>

namespace kvpvx {

// Does not log in: callers do that themselves, which lets SaveFile pass its own user and password.
KvlPVXControlServer* KnownServer(const CString& name)
{
    KvlPVXControlServer* server = KvlPVXControlServerMgr::Instance()->ServerAt(name);
    if (server == nullptr) {
        CString text = KvlLoadResourceString(kTextUnknownServer);
        text.Replace("%1", name);
        DulMessageBox(static_cast<const char*>(text), 0);
    }
    return server;
}

// An unknown name gives null without a message, unlike KnownServer. Login returns 0 on success,
// and null arguments name no user or password.
KvlPVXControlServer* LoggedInServer(const CString& name)
{
    KvlPVXControlServer* server = KvlPVXControlServerMgr::Instance()->ServerAt(name);
    return server != nullptr && server->Login(nullptr, nullptr) == 0 ? server : nullptr;
}

} // namespace kvpvx
