// ConnectionRegistry: the process's handle table (one entry per HDBC, whose
// value is the entry's sequence number) and connection cache (host
// connections parked at disconnect for reuse), under one lock.
#pragma once

#include "ycollection.h"

#include <sql.h>
#include <mutex>

class YConnect;
class YEnv;

class ConnectionCacheItem : public YObject {
public:
    ConnectionCacheItem(int32_t sequence, YConnect* connection) : sequence(sequence), connection(connection) {}
    Y_DECLARE_CLASS();
    bool isEqual(const YObject&) const override { return false; }

    int32_t sequence;  // the HDBC; -1 in the connection cache
    YConnect* connection;
};

class ConnectionRegistry {
public:
    ConnectionRegistry();
    ~ConnectionRegistry();
    ConnectionRegistry(const ConnectionRegistry&) = delete;
    ConnectionRegistry& operator=(const ConnectionRegistry&) = delete;

    // The new HDBC, or 0 when no connection object could be made.
    int32_t AllocateConnection(YEnv* environment);
    // The connection behind an HDBC; false and null when it names none.
    bool FindConnection(int32_t hdbc, YConnect** connection);
    SQLRETURN FreeConnection(int32_t hdbc);
    bool ReplaceHandleConnection(YConnect* oldConnection, YConnect* newConnection);
    void StampConnectionTimes();

    // A parked connection of the same data source, user and password moves
    // into the HDBC's entry; the HDBC's fresh object hands it its settings.
    bool TakeParkedConnection(int32_t hdbc, YConnect** connection, const char* dataSource, const char* user,
                              const char* password);
    // SQLDisconnect: a real disconnect, or parking in the connection cache.
    SQLRETURN ReleaseConnection(int32_t hdbc, YEnv* environment);

    int16_t CountActive();
    int16_t CountActiveFor(const char* dataSource);
    int16_t CountParked();
    int16_t CountParkedFor(const char* dataSource);
    void FreeParked();
    void FreeParkedFor(const char* dataSource);

private:
    // Positions are 1-based; 0 when not found. Callers hold the lock.
    int16_t FindPosition(int32_t hdbc) const;
    int16_t CountFor(const YList& list, const char* dataSource) const;
    bool ShouldPark(YConnect& connection);
    bool Park(int32_t hdbc, YConnect* connection, YConnect* fresh);
    static void FreeItem(YList& list, int16_t position);

    std::mutex lock_;
    YList handles_;
    YList parked_;
    int32_t counter_ = 0;
};
