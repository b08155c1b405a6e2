#include "Library.h"

#include "Registry.h"

#include <dlfcn.h>
#include <time.h>

namespace pvapi {

namespace {

// The folder of the file that holds this code: GARVEN32.so is looked for there.
std::string OwnFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&Library), &info) == 0 || info.dli_fname == nullptr)
        return ".";
    const std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

long long MonotonicMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

TC_PVAPIInstance* InstanceTable::Find(PVAPI_HANDLE handle) const
{
    auto found = instances_.find(handle);
    return found == instances_.end() ? nullptr : found->second.get();
}

PVAPI_HANDLE InstanceTable::Add(std::unique_ptr<TC_PVAPIInstance> instance)
{
    do
        next_ = next_ == 0x7FFFFFFF ? 1 : next_ + 1;
    while (instances_.count(next_) > 0);
    instances_.emplace(next_, std::move(instance));
    return next_;
}

void InstanceTable::Remove(PVAPI_HANDLE handle)
{
    instances_.erase(handle);
}

// In the order the library is loaded in; unloading frees the instances first.
LibraryState::LibraryState()
    : identity(WorkstationBlock::Open(NewWorkstationId(time(nullptr), MonotonicMilliseconds()))),
      workstationId(identity->Id()), registryBase(FetchRegistryBase(OwnFolder()))
{
}

LibraryState::~LibraryState()
{
    instances.Clear();
}

LibraryState& Library()
{
    static LibraryState state;
    return state;
}

} // namespace pvapi
