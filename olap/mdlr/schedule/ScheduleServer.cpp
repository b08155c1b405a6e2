/*
 * Finds a server by name and hands it out only when its log-in returns 0, and reads single values
 * out of the records servers give.
 */
#include "ScheduleServer.h"

#include <KvlPVXControlServer.h>
#include <KvlPVXControlServerMgr.h>

namespace mdlr {

KvlPVXControlServer* LoggedInServer(const CString& name)
{
    KvlPVXControlServer* server = KvlPVXControlServerMgr::Instance()->ServerAt(name);
    return server != nullptr && server->Login(nullptr, nullptr) == 0 ? server : nullptr;
}

CString RecordValue(const KvlRemoteRecord& record, const char* key)
{
    CString value;
    record.Values.Lookup(key, value);
    return value;
}

} // namespace mdlr
