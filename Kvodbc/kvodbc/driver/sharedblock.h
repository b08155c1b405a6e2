// The workstation id that every driver process of the user shares through
// the shared block "KVODBCMEM" (guarded by the lock "SEM32_KVODBCMEMLOCK"):
// the first process to find it empty writes its own id, the others take it.
#pragma once

#include <memory>
#include <string>

namespace kvshm {
class RobustMutex;
class SharedHeap;
}

class SharedBlock {
public:
    SharedBlock();
    ~SharedBlock();

    // False, with the reason, when the block or its lock cannot be had.
    bool Attach(const std::string& candidateId, std::string* error);
    const std::string& WorkstationId() const { return id_; }

    // The start-up mutex: true for the one process of the user that holds it.
    bool TakeStartupMutex();

private:
    std::unique_ptr<kvshm::SharedHeap> block_;
    std::unique_ptr<kvshm::RobustMutex> startup_;
    std::string id_;
};
