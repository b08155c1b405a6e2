/*
 * Maps connection handle numbers to YConnect objects and keeps a second list of parked connections
 * that belong to no handle. Allocating adds an entry under a new number, lookups scan for that
 * number, and freeing an entry disconnects and deletes its connection too. One mutex guards both
 * lists. FindPosition, CountFor and FreeItem expect the caller to hold it, and since it is not
 * recursive, code holding it must not call the methods that lock.
 */
#include "connectionregistry.h"

#include "driverstate.h"
#include "yconnect.h"
#include "yenv.h"

#include <strings.h>

Y_DEFINE_CLASS(ConnectionCacheItem, "YObject", 331)

namespace {

bool SameName(const YConnect& connection, const char* dataSource)
{
    return dataSource && strcasecmp(connection.dataSource.Text(), dataSource) == 0;
}

// Positions count from 1, while the list indexes from its own lower bound: with a lower bound of
// 1, position 3 is index 3.
ConnectionCacheItem* ItemAt(const YList& list, int16_t position)
{
    return static_cast<ConnectionCacheItem*>(list.At(static_cast<int16_t>(list.LowerBound() + position - 1)));
}

// Disconnects, marks freed and deletes a connection that leaves the driver.
void Retire(YConnect* connection)
{
    if (!connection)
        return;
    if (connection->TransportOpen())
        connection->Disconnect(0);
    connection->MarkFreed();
    delete connection;
}

} // namespace

ConnectionRegistry::ConnectionRegistry() : handles_(1, 10, 10), parked_(1, 10, 10) {}

ConnectionRegistry::~ConnectionRegistry()
{
    std::lock_guard<std::mutex> guard(lock_);
    // Freed from the end, so the entries still waiting keep their positions.
    while (handles_.Count() > 0)
        FreeItem(handles_, static_cast<int16_t>(handles_.Count()));
    while (parked_.Count() > 0)
        FreeItem(parked_, static_cast<int16_t>(parked_.Count()));
}

// The item and its connection go together; the connection is retired first, while the item can
// still be read.
void ConnectionRegistry::FreeItem(YList& list, int16_t position)
{
    ConnectionCacheItem* item = ItemAt(list, position);
    Retire(item->connection);
    list.RemoveAt(static_cast<int16_t>(list.LowerBound() + position - 1));
    delete item;
}

int32_t ConnectionRegistry::AllocateConnection(YEnv* environment)
{
    auto* connection = new (std::nothrow) YConnect(environment);
    if (!connection)
        return 0;
    connection->MarkAllocated();
    std::lock_guard<std::mutex> guard(lock_);
    // The number is taken under the lock, so two threads never get the same one.
    auto* item = new (std::nothrow) ConnectionCacheItem(++counter_, connection);
    // An item that could not be made or added leaves both objects to be deleted here, and 0 is
    // returned instead of a handle.
    if (!item || !handles_.Add(item)) {
        delete item;
        delete connection;
        return 0;
    }
    return item->sequence;
}

// 0 means not found, which is free for that because positions start at 1.
int16_t ConnectionRegistry::FindPosition(int32_t hdbc) const
{
    for (int16_t p = 1; p <= static_cast<int16_t>(handles_.Count()); ++p)
        if (ItemAt(handles_, p)->sequence == hdbc)
            return p;
    return 0;
}

// Looked up under the lock: another thread's append may move the table.
bool ConnectionRegistry::FindConnection(int32_t hdbc, YConnect** connection)
{
    std::lock_guard<std::mutex> guard(lock_);
    int16_t p = FindPosition(hdbc);
    *connection = p ? ItemAt(handles_, p)->connection : nullptr;
    return *connection != nullptr;
}

SQLRETURN ConnectionRegistry::FreeConnection(int32_t hdbc)
{
    std::lock_guard<std::mutex> guard(lock_);
    int16_t p = FindPosition(hdbc);
    if (!p)
        return SQL_ERROR;
    // Read before FreeItem deletes the item. A handle without a connection still loses its entry,
    // but the caller gets an error.
    bool real = ItemAt(handles_, p)->connection != nullptr;
    FreeItem(handles_, p);
    return real ? SQL_SUCCESS : SQL_ERROR;
}

// The handle keeps its number and the new connection takes over the call lock. The old connection
// is neither disconnected nor deleted here.
bool ConnectionRegistry::ReplaceHandleConnection(YConnect* oldConnection, YConnect* newConnection)
{
    std::lock_guard<std::mutex> guard(lock_);
    for (int16_t p = 1; p <= static_cast<int16_t>(handles_.Count()); ++p)
        if (ItemAt(handles_, p)->connection == oldConnection) {
            ItemAt(handles_, p)->connection = newConnection;
            newConnection->callLock = oldConnection->callLock;
            return true;
        }
    return false;
}

void ConnectionRegistry::StampConnectionTimes()
{
    std::lock_guard<std::mutex> guard(lock_);
    time_t now = time(nullptr);
    for (int16_t p = 1; p <= static_cast<int16_t>(handles_.Count()); ++p)
        ItemAt(handles_, p)->connection->lastActivity = now;
}

int16_t ConnectionRegistry::CountFor(const YList& list, const char* dataSource) const
{
    int16_t n = 0;
    for (int16_t p = 1; p <= static_cast<int16_t>(list.Count()); ++p)
        if (SameName(*ItemAt(list, p)->connection, dataSource))
            ++n;
    return n;
}

int16_t ConnectionRegistry::CountActive()
{
    std::lock_guard<std::mutex> guard(lock_);
    return static_cast<int16_t>(handles_.Count());
}

int16_t ConnectionRegistry::CountActiveFor(const char* dataSource)
{
    std::lock_guard<std::mutex> guard(lock_);
    return CountFor(handles_, dataSource);
}

int16_t ConnectionRegistry::CountParked()
{
    std::lock_guard<std::mutex> guard(lock_);
    return static_cast<int16_t>(parked_.Count());
}

int16_t ConnectionRegistry::CountParkedFor(const char* dataSource)
{
    std::lock_guard<std::mutex> guard(lock_);
    return CountFor(parked_, dataSource);
}

void ConnectionRegistry::FreeParked()
{
    std::lock_guard<std::mutex> guard(lock_);
    while (parked_.Count() > 0)
        FreeItem(parked_, static_cast<int16_t>(parked_.Count()));
}

void ConnectionRegistry::FreeParkedFor(const char* dataSource)
{
    if (!dataSource)
        return;
    std::lock_guard<std::mutex> guard(lock_);
    for (int16_t p = 1; p <= static_cast<int16_t>(parked_.Count());) {
        // After a removal p stays, because the next entry has moved into its place. With A, A, B
        // and the name A, position 1 is freed twice before p moves on.
        if (SameName(*ItemAt(parked_, p)->connection, dataSource))
            FreeItem(parked_, p);
        else
            ++p;
    }
}
