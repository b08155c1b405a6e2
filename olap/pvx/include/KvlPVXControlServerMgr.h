// The user's list of analysis servers (the registry's server list, read on
// first use) with one connection object per server, the last login's user
// and password, and the application id sent at every login.
#pragma once

#include "KvpvxExport.h"
#include "KvlPVXControlServer.h"

#include <mfc/Arrays.h>
#include <mfc/CString.h>

// The programs that log in to analysis servers.
enum KvClientAppType { kAnalysisClient = 1, kQueryProgram = 64, kReportProgram = 65, kDistribution = 66,
                       kWebDirectory = 68 };

class KVPVX_EXPORT KvlPVXControlServerMgr {
public:
    // The process's manager; an empty list is read from the registry first.
    static KvlPVXControlServerMgr* Instance();

    int ServerCount() const;
    KvlPVXControlServer* ServerAt(int index) const;
    // The first server whose name matches regardless of case, else null.
    KvlPVXControlServer* ServerAt(const char* name) const;
    CPtrArray& ServerList() { return fServers; }

    // Saves the entry and gives its object (the existing one, updated, for a
    // known name); null when a value is refused or the entry is not written.
    // A null value opens the add-server dialog (Cancel gives null).
    KvlPVXControlServer* AddServer(const char* name, const char* address, const char* port,
                                   const char* packetSize, const char* timeout);
    // The edit dialog over the named server's entry; true when it was saved.
    bool EditServer(const char* name);
    bool RemoveServer(const char* name);
    // The server-list dialog, modal, in list mode.
    void ServerDialog();

    const CString& LastUser() const { return fLastUser; }
    const CString& LastPassword() const { return fLastPassword; }
    void SetLastUserInfo(const char* user, const char* password);
    void DisconnectAll();

    KvClientAppType ApplicationID() const { return fApplicationId; }
    void SetApplicationID(KvClientAppType id) { fApplicationId = id; }

protected:
    bool SaveRegistryInfo(const char* name, const char* address, const char* port, const char* packetSize,
                          const char* timeout);
    bool RemoveRegistryInfo(const char* name);

private:
    KvlPVXControlServerMgr() = default;
    ~KvlPVXControlServerMgr();
    void ReadRegistry();
    KvlPVXControlServer* AddServerByDialog(const char* name, const char* address, const char* port);

    CPtrArray fServers;
    CString fLastUser;
    CString fLastPassword;
    KvClientAppType fApplicationId = kAnalysisClient;
};
