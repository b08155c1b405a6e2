// The login cache that all programs of the user share: 24 records of server
// name, user and password in named shared memory, guarded by a named robust
// mutex, so a login in one program spares the others the login dialog.
// Programs share it when they share a server list: a server name means
// another server in another list.
#pragma once

#include "KvpvxExport.h"

#include <mfc/CString.h>

#include <memory>
#include <string>

namespace kvshm {
class SharedObject;
class RobustMutex;
} // namespace kvshm

class KVPVX_EXPORT KvlSharedLoginInfo {
public:
    static constexpr int kRecords = 24;
    static constexpr int kNameSize = 101;
    static constexpr int kUserSize = 31;
    static constexpr int kPasswordSize = 201;
    static constexpr int kRecordSize = kNameSize + kUserSize + kPasswordSize;

    static KvlSharedLoginInfo* Instance();
    ~KvlSharedLoginInfo();

    // False when the texts do not fit their fields, the cache is full or
    // cannot be had; no record is ever replaced by another server's.
    bool SetLoginInfo(const char* server, const char* user, const char* password);
    bool GetLoginInfo(const char* server, CString& user, CString& password);
    bool RemoveLoginInfo(const char* server);

    // The names of the shared memory and its mutex for the current list.
    static std::string MemoryName();
    static std::string MutexName();

private:
    KvlSharedLoginInfo();
    class Lock;
    char* Record(int index) const;
    int Find(const char* server) const;
    void ClearBroken();

    std::unique_ptr<kvshm::SharedObject> fMemory;
    std::unique_ptr<kvshm::RobustMutex> fMutex;
};
