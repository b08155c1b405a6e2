/*
 * Makes a workstation id from the clocks and settles which id the process uses. Open takes a named
 * lock, maps the shared block and keeps a valid id found there; otherwise it stores the candidate.
 * Checking, writing and reading back all happen before the lock is released, so processes holding
 * it in turn agree on one id. Without the block, the candidate serves this process alone.
 */
#include "WorkstationId.h"

#include <kvshm/RobustMutex.h>
#include <kvshm/SharedHeap.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace pvapi {

namespace {
constexpr unsigned kIdArea = 11; // offsets 28 to 38
constexpr unsigned kBlockSize = 4096;
constexpr long long kOleEpochDays = 25569; // 30 December 1899 to 1 January 1970
} // namespace

std::string NewWorkstationId(time_t now, long long monotonicMs)
{
    tm local{};
    localtime_r(&now, &local);
    const long long localSeconds = static_cast<long long>(now) + local.tm_gmtoff;
    const long long millionths = kOleEpochDays * 1000000 + localSeconds * 1000000 / 86400;
    const long long tenths = (monotonicMs / 100) % 864000;
    char text[40];
    // At local noon on 1 January 1970 with 60,000 ms on the tick clock, the numbers are 5F40F9B60
    // and 00258, and the id is F9B6000258. The second number stays below 864,000 and so has five
    // digits, which leaves the last five for the date.
    std::snprintf(text, sizeof text, "%05llX%05llX", millionths, tenths);
    const std::string id = text;
    return id.size() > kIdArea - 1 ? id.substr(id.size() - (kIdArea - 1)) : id;
}

bool HoldsWorkstationId(const char* area)
{
    const size_t n = strnlen(area, kIdArea);
    // A length of kIdArea means no terminator was found within the area.
    if (n == 0 || n == kIdArea)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (area[i] < '0' || area[i] > 'z')
            return false;
    return true;
}

std::unique_ptr<WorkstationBlock> WorkstationBlock::Open(const std::string& candidateId)
{
    std::unique_ptr<kvshm::RobustMutex> lock = kvshm::RobustMutex::OpenNamed("SEM32_KVODBCMEMLOCK");
    const kvshm::RobustMutex::WaitResult waited = lock ? lock->Wait(10000) : kvshm::RobustMutex::Failed;
    // An abandoned lock is still owned by this waiter, so it counts as held and must be released.
    const bool held = waited == kvshm::RobustMutex::Obtained || waited == kvshm::RobustMutex::Abandoned;
    std::unique_ptr<WorkstationBlock> made(new WorkstationBlock);
    made->block_ = kvshm::SharedHeap::Open("KVODBCMEM", kIdArea, kBlockSize);
    if (made->block_) {
        char* area = static_cast<char*>(made->block_->HeaderArea());
        if (!HoldsWorkstationId(area)) {
            // Clearing all 11 bytes and copying at most 10 guarantees the terminator.
            std::memset(area, 0, kIdArea);
            std::memcpy(area, candidateId.data(), std::min<size_t>(candidateId.size(), kIdArea - 1));
        }
        made->id_.assign(area, strnlen(area, kIdArea - 1));
    } else {
        made->id_ = candidateId.substr(0, kIdArea - 1);
    }
    if (held)
        lock->Release();
    return made;
}

// Defined here because unique_ptr needs the complete SharedHeap type, which the header only
// declares.
WorkstationBlock::~WorkstationBlock() = default;

} // namespace pvapi
