#include "livehandles.h"

#include <cstdint>
#include <mutex>
#include <unordered_set>

namespace {

// Every statement call checks its handle, so one lock for all handles made
// the connections of a process take turns. The handles are spread over
// shards, each with its own lock on its own cache line: threads working on
// different statements seldom meet.
struct alignas(64) Shard {
    std::mutex lock;
    std::unordered_set<const void*> members;
};

class LiveSet {
public:
    void Add(const void* p)
    {
        Shard& s = ShardOf(p);
        std::lock_guard<std::mutex> guard(s.lock);
        s.members.insert(p);
    }
    void Remove(const void* p)
    {
        Shard& s = ShardOf(p);
        std::lock_guard<std::mutex> guard(s.lock);
        s.members.erase(p);
    }
    bool Has(const void* p)
    {
        if (!p)
            return false;
        Shard& s = ShardOf(p);
        std::lock_guard<std::mutex> guard(s.lock);
        return s.members.count(p) != 0;
    }

private:
    static constexpr unsigned kShardBits = 6;
    Shard& ShardOf(const void* p)
    {
        // Heap addresses differ in their middle bits: a multiplicative hash
        // spreads them over the shards.
        const uint64_t key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)) >> 4;
        return shards_[(key * 0x9E3779B97F4A7C15ull) >> (64 - kShardBits)];
    }
    Shard shards_[1u << kShardBits];
};

// Never destroyed: handles may be checked while the process ends.
LiveSet& Environments()
{
    static auto* set = new LiveSet;
    return *set;
}

LiveSet& Statements()
{
    static auto* set = new LiveSet;
    return *set;
}

} // namespace

void RegisterEnv(YEnv* environment)
{
    Environments().Add(environment);
}

void UnregisterEnv(YEnv* environment)
{
    Environments().Remove(environment);
}

YEnv* LiveEnv(const void* handle)
{
    return Environments().Has(handle) ? static_cast<YEnv*>(const_cast<void*>(handle)) : nullptr;
}

void RegisterStmt(YStmt* statement)
{
    Statements().Add(statement);
}

void UnregisterStmt(YStmt* statement)
{
    Statements().Remove(statement);
}

YStmt* LiveStmt(const void* handle)
{
    return Statements().Has(handle) ? static_cast<YStmt*>(const_cast<void*>(handle)) : nullptr;
}
