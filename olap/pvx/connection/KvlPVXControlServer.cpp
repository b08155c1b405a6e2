/*
 * Keeps a server's connection settings and ends its session. A connection counts as open when the
 * process-wide library binding is attached and this object holds a nonzero instance. Login takes
 * one attach and Logoff gives it back, so the two must stay balanced.
 */
#include "KvlPVXControlServer.h"

#include "KvlPVXControlServerMgr.h"
#include "KvlSharedLoginInfo.h"
#include "PvapiBinding.h"
#include "ServerEntryText.h"

#include <string>

KvlPVXControlServer::KvlPVXControlServer(const char* name, const char* entry) : fServerName(name)
{
    // Missing parts stay empty; pvapi32 reads the entry itself at login.
    std::vector<std::string> parts = kvpvx::EntryParts(entry != nullptr ? entry : "");
    // An entry with fewer than six parts is padded with empty texts, so the indexes up to 5 below
    // exist.
    parts.resize(6);
    SetValues(parts[2].c_str(), parts[3].c_str(), parts[4].c_str(), parts[5].c_str());
}

KvlPVXControlServer::KvlPVXControlServer(const char* name, const char* address, const char* port,
                                         const char* packetSize, const char* timeout)
    : fServerName(name)
{
    SetValues(address, port, packetSize, timeout);
}

KvlPVXControlServer::~KvlPVXControlServer() = default;

void KvlPVXControlServer::SetValues(const char* address, const char* port, const char* packetSize,
                                    const char* timeout)
{
    fAddress = address;
    fPort = port;
    fPacketSize = packetSize;
    fTimeout = timeout;
}

bool KvlPVXControlServer::IsConnected() const
{
    return kvpvx::PvapiAttached() && fInstance != 0;
}

bool KvlPVXControlServer::Attach()
{
    return kvpvx::AttachPvapi();
}

bool KvlPVXControlServer::Detach()
{
    kvpvx::DetachPvapi();
    return true;
}

bool KvlPVXControlServer::IsAttached()
{
    return kvpvx::PvapiAttached();
}

int KvlPVXControlServer::Logoff()
{
    if (fInstance == 0)
        return 0;
    const auto& pvapi = kvpvx::Pvapi();
    // PVAPITerm runs even when the logoff fails, so the instance is given up either way. Both
    // calls must come before Detach, which may unload the library they live in.
    const int32_t off = pvapi.PVAPILogoff(fInstance);
    const int32_t term = pvapi.PVAPITerm(fInstance);
    fInstance = 0;
    Detach();
    // The shared login goes too, so a later Login without a user does not pick it up again.
    KvlSharedLoginInfo::Instance()->RemoveLoginInfo(fServerName);
    return off == 0 && term == 0 ? 0 : -1;
}
