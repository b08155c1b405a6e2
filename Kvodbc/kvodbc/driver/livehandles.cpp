#include "livehandles.h"

#include <mutex>
#include <unordered_set>

namespace {

struct LiveSet {
    std::mutex lock;
    std::unordered_set<const void*> members;

    void Add(const void* p)
    {
        std::lock_guard<std::mutex> guard(lock);
        members.insert(p);
    }
    void Remove(const void* p)
    {
        std::lock_guard<std::mutex> guard(lock);
        members.erase(p);
    }
    bool Has(const void* p)
    {
        std::lock_guard<std::mutex> guard(lock);
        return p && members.count(p) != 0;
    }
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
