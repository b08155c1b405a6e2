/*
 * Agrees on one workstation id for the processes that open the same shared block. Attach opens the
 * block, takes its named lock, keeps an id found there or writes the candidate, and copies the
 * result into id_, which WorkstationId returns. TakeStartupMutex is independent of that and uses a
 * second named mutex.
 */
#include "sharedblock.h"

#include <kvshm/RobustMutex.h>
#include <kvshm/SharedHeap.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr unsigned kUserArea = 11;
constexpr unsigned kBlockSize = 4096;

// A holder killed mid-write may leave a text without its end or with
// bytes no id has: such an area counts as empty.
bool HoldsId(const char* area)
{
    size_t n = strnlen(area, kUserArea);
    // No end within the 11 bytes means a torn text, so a valid id has 1 to 10 characters.
    if (n == 0 || n == kUserArea)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (area[i] < '0' || area[i] > 'z')
            return false;
    return true;
}

} // namespace

SharedBlock::SharedBlock() = default;
SharedBlock::~SharedBlock() = default;

bool SharedBlock::Attach(const std::string& candidateId, std::string* error)
{
    block_ = kvshm::SharedHeap::Open("KVODBCMEM", kUserArea, kBlockSize);
    if (!block_) {
        *error = std::string("the shared block KVODBCMEM cannot be opened: ") + std::strerror(errno);
        return false;
    }
    std::unique_ptr<kvshm::RobustMutex> lock = kvshm::RobustMutex::OpenNamed("SEM32_KVODBCMEMLOCK");
    // Abandoned passes as well: the previous holder died, and HoldsId then judges what it left.
    if (!lock || lock->Wait(-1) == kvshm::RobustMutex::Failed) {
        *error = std::string("the lock of the shared block cannot be had: ") + std::strerror(errno);
        block_.reset();
        return false;
    }
    char* area = static_cast<char*>(block_->HeaderArea());
    if (!HoldsId(area)) {
        std::memset(area, 0, kUserArea);
        // At most 10 bytes are copied, so the last zero from memset ends the text.
        std::memcpy(area, candidateId.data(), std::min<size_t>(candidateId.size(), kUserArea - 1));
    }
    id_.assign(area, strnlen(area, kUserArea - 1));
    lock->Release();
    return true;
}

bool SharedBlock::TakeStartupMutex()
{
    startup_ = kvshm::RobustMutex::OpenNamed("KVODBC32_GLOBAL_INITIALIZATION_CONTROL");
    if (!startup_)
        return false;
    kvshm::RobustMutex::WaitResult r = startup_->Wait(0);
    return r == kvshm::RobustMutex::Obtained || r == kvshm::RobustMutex::Abandoned;
}
