// One analysis server of the user's list and its server session: the entry's
// values, the login (given values, the shared login cache), the log-off, and
// the process-wide binding of PVAPI32.so that every session holds once.
#pragma once

#include "KvpvxExport.h"

#include <mfc/CString.h>
#include <mfc/Maps.h>

#include <cstdint>

class KVPVX_EXPORT KvlPVXControlServer {
public:
    // From a list entry ("I;name;address;port;packet size;time-out"): the
    // name is the subkey's, the parts from 2 on give the rest.
    KvlPVXControlServer(const char* name, const char* entry);
    KvlPVXControlServer(const char* name, const char* address, const char* port, const char* packetSize,
                        const char* timeout);
    // Does not log off: the manager's DisconnectAll does that.
    ~KvlPVXControlServer();
    KvlPVXControlServer(const KvlPVXControlServer&) = delete;
    KvlPVXControlServer& operator=(const KvlPVXControlServer&) = delete;

    const CString& ServerName() const { return fServerName; }
    const CString& IpAddress() const { return fAddress; }
    const CString& Port() const { return fPort; }
    const CString& PacketSize() const { return fPacketSize; }
    const CString& Timeout() const { return fTimeout; }
    const CString& Metadata() const { return fMetadata; }
    const char* UserName() const { return fUserName; }
    const CString& Password() const { return fPassword; }
    CMapStringToPtr& ModelList() { return fModelList; }
    void SetValues(const char* address, const char* port, const char* packetSize, const char* timeout);

    bool IsConnected() const;
    // 0 connected, -1 failed or cancelled.
    int Login(const char* user, const char* password);
    // 0 when the session ended cleanly (or there was none), -1 otherwise.
    int Logoff();
    // The instance handle of the session; 0 without one.
    int32_t Instance() const { return fInstance; }

    static bool Attach();
    static bool Detach();
    static bool IsAttached();

protected:
    int LoginEx(const char* user, const char* password);

private:
    int LoginFromCache(const char* user);
    int LoginByDialog(const char* user, const char* password);
    void Remember();

    CMapStringToPtr fModelList;
    CString fServerName;
    CString fPassword;
    char fUserName[32] = {};
    CString fAddress;
    CString fPort;
    CString fPacketSize;
    CString fTimeout;
    CString fMetadata;
    int32_t fInstance = 0;
};
