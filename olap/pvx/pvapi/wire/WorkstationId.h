// The workstation id the library sends in the handshake, shared with the
// ODBC driver through the client-identity block "KVODBCMEM" (kvshm's heap
// layout, under the driver's lock "SEM32_KVODBCMEMLOCK"): a valid id found
// there is only read; an area without one gets this library's id.
#pragma once

#include <ctime>
#include <memory>
#include <string>

namespace kvshm {
class SharedHeap;
}

namespace pvapi {

// Two upper-case hexadecimal numbers: the local date and time in millionths
// of a day since 30 December 1899, and the tick count in tenths of a second
// modulo 864,000; its last 10 characters.
std::string NewWorkstationId(time_t now, long long monotonicMs);

// The 11-byte id area holds an id when it is a terminated, non-empty text of
// the characters ids are made of.
bool HoldsWorkstationId(const char* area);

class WorkstationBlock {
public:
    // Opens (or lays out) the block, kept mapped for the life of the object,
    // and takes or writes the id; the lock is waited for at most 10 s, and
    // the work goes on without it after that.
    static std::unique_ptr<WorkstationBlock> Open(const std::string& candidateId);
    ~WorkstationBlock();
    const std::string& Id() const { return id_; }

private:
    WorkstationBlock() = default;
    std::unique_ptr<kvshm::SharedHeap> block_;
    std::string id_;
};

} // namespace pvapi
