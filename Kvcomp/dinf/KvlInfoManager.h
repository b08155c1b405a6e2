// The base of every catalog manager, and the process-wide set that owns the
// managers and drops a connection's cached lists when it is disconnected.
#pragma once

#include "KvdinfExport.h"

#include <mfc/Arrays.h>
#include <mfc/CObject.h>

class KvlConnection;
class KvlDisplayColumnArray;

// Window notices of the catalog (wParam 0, lParam the list or item).
enum : unsigned {
    KVL_NOTICE_REQUERY = 2026,
    KVL_NOTICE_REBUILT = 2027,
    KVL_NOTICE_FAVORITES_CHANGING = 2028,
    KVL_NOTICE_FAVORITES_CHANGED = 2029,
    KVL_NOTICE_REFRESH_BEGIN = 2030,
    KVL_NOTICE_REFRESH_END = 2031,
    KVL_NOTICE_CONNECTION = 2032,
    KVL_NOTICE_ROWS_CHANGED = 2034,
};

class KVDINF_EXPORT KvlInfoManager : public CObject {
    DECLARE_DYNAMIC(KvlInfoManager)

public:
    // Appends the kind's headings; 1.
    virtual int GetColumnHeadings(KvlDisplayColumnArray& headings) const = 0;
    // Drops whatever the manager holds of the connection, which is closing.
    virtual void DiscardResults(KvlConnection*) {}
};

class KVDINF_EXPORT KvlInfoManagerSet : public CObject {
    DECLARE_DYNAMIC(KvlInfoManagerSet)

public:
    KvlInfoManagerSet();
    // Deletes every manager in the order they were added.
    ~KvlInfoManagerSet() override;
    KvlInfoManagerSet(const KvlInfoManagerSet&) = delete;
    KvlInfoManagerSet& operator=(const KvlInfoManagerSet&) = delete;

    // Adds to the current set; without one the manager lives to the end of the process.
    static void AddManager(KvlInfoManager* manager);
    void AddInfoManager(KvlInfoManager* manager);
    // Drops every cached list read on the connection, in every manager.
    void DiscardResults(KvlConnection* connection);

    static KvlInfoManagerSet* m_Self;

private:
    CPtrArray m_managers;
};
