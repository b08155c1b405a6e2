// What the library keeps for the whole process: the message callback, silent
// mode, the workstation id (with the shared block it lives in), the registry
// base and the table of instances, whose handles are 32-bit ids.
#pragma once

#include "Instance.h"
#include "WorkstationId.h"
#include "pvapi32.h"

#include <map>
#include <memory>
#include <string>

namespace pvapi {

class InstanceTable {
public:
    TC_PVAPIInstance* Find(PVAPI_HANDLE handle) const;
    // Takes the instance; its new handle (never 0).
    PVAPI_HANDLE Add(std::unique_ptr<TC_PVAPIInstance> instance);
    void Remove(PVAPI_HANDLE handle);
    void Clear() { instances_.clear(); }

private:
    std::map<PVAPI_HANDLE, std::unique_ptr<TC_PVAPIInstance>> instances_;
    PVAPI_HANDLE next_ = 0;
};

struct LibraryState {
    LibraryState();
    ~LibraryState();

    PVAPI_MESSAGE_CALLBACK callback = nullptr;
    std::unique_ptr<WorkstationBlock> identity;
    std::string workstationId;
    bool silent = false;
    std::string registryBase;
    InstanceTable instances;
};

// Made at the library's load (on first use where it is linked in).
LibraryState& Library();

} // namespace pvapi
