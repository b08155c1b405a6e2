// Parking a signed-on host connection at disconnect, and taking a parked
// one over at connect instead of signing on again.
#include "connectionregistry.h"

#include "driverstate.h"
#include "ycommands.h"
#include "yconnect.h"
#include "yenv.h"

#include <cstring>
#include <strings.h>

namespace {

bool SameText(const YString& kept, const char* given)
{
    return given && strcasecmp(kept.Text(), given) == 0;
}

ConnectionCacheItem* ItemAt(const YList& list, int16_t position)
{
    return static_cast<ConnectionCacheItem*>(list.At(static_cast<int16_t>(list.LowerBound() + position - 1)));
}

} // namespace

// The cache is this process's own, so a take-over never crosses processes;
// the password must match exactly.
bool ConnectionRegistry::TakeParkedConnection(int32_t hdbc, YConnect** connection, const char* dataSource,
                                              const char* user, const char* password)
{
    *connection = nullptr;
    std::lock_guard<std::mutex> guard(lock_);
    int16_t entry = FindPosition(hdbc);
    if (!entry || !dataSource || !user || !password)
        return false;
    for (int16_t p = 1; p <= static_cast<int16_t>(parked_.Count()); ++p) {
        ConnectionCacheItem* item = ItemAt(parked_, p);
        YConnect* candidate = item->connection;
        if (!SameText(candidate->dataSource, dataSource) || !SameText(candidate->userId, user) ||
            std::strcmp(candidate->password.Text(), password) != 0)
            continue;
        ConnectionCacheItem* handle = ItemAt(handles_, entry);
        YConnect* fresh = handle->connection;
        candidate->CopyOptions(*fresh);
        if (fresh->TransportOpen())
            fresh->Disconnect(0);
        fresh->MarkFreed();
        delete fresh;
        handle->connection = candidate;
        ++candidate->useCount;
        parked_.RemoveAt(static_cast<int16_t>(parked_.LowerBound() + p - 1));
        delete item;
        *connection = candidate;
        return true;
    }
    return false;
}

bool ConnectionRegistry::ShouldPark(YConnect& connection)
{
    if (DriverCachingOff() || !connection.TransportOpen() || connection.TransportFailed())
        return false;
    if (connection.protocolLevel + 0.0009 < 1.11)
        return false;
    return CountParkedFor(connection.dataSource.Text()) < connection.settings.parkedLimit;
}

SQLRETURN ConnectionRegistry::ReleaseConnection(int32_t hdbc, YEnv* environment)
{
    YConnect* connection = nullptr;
    if (!FindConnection(hdbc, &connection))
        return SQL_SUCCESS;
    // Work can only wait for a commit on a live link: once the host is gone
    // it was lost with the link, and the handle must still let go of it.
    if ((connection->state & YConnect::kWorkPending) && connection->TransportOpen()) {
        environment->PostError(2048, 1, false, 0, connection->GetLog(), 0);
        return SQL_ERROR;
    }
    connection->ReleaseStatements();
    // A parked connection keeps no catalog container attached: it is written back now.
    connection->catalogContainer.reset();
    if (!ShouldPark(*connection))
        return connection->Disconnect(0) == 0 ? SQL_SUCCESS : SQL_ERROR;

    YCmdResetCnct reset(connection->Env(), connection->Conversation());
    reset.SetTranslator(connection->Translator());
    reset.Execute(connection->GetLog());
    auto* fresh = new (std::nothrow) YConnect(environment);
    if (!fresh)
        return connection->Disconnect(0) == 0 ? SQL_SUCCESS : SQL_ERROR;
    fresh->MarkAllocated();
    fresh->CopyOptions(*connection);
    if (!Park(hdbc, connection, fresh)) {
        // Another thread filled the data source's places meanwhile.
        delete fresh;
        return connection->Disconnect(0) == 0 ? SQL_SUCCESS : SQL_ERROR;
    }
    return SQL_SUCCESS;
}

// The limit is checked again where the append happens, so that threads
// disconnecting at once never park more than it allows.
bool ConnectionRegistry::Park(int32_t hdbc, YConnect* connection, YConnect* fresh)
{
    std::lock_guard<std::mutex> guard(lock_);
    int16_t entry = FindPosition(hdbc);
    if (!entry || CountFor(parked_, connection->dataSource.Text()) >= connection->settings.parkedLimit)
        return false;
    auto* item = new (std::nothrow) ConnectionCacheItem(-1, connection);
    if (!item || !parked_.Add(item)) {
        delete item;
        return false;
    }
    connection->ClearServerValues();
    ItemAt(handles_, entry)->connection = fresh;
    return true;
}
