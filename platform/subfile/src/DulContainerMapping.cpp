#include "DulContainerMapping.h"

#include <map>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>

namespace {

struct Mapped {
    char* address = nullptr;
    long long length = 0;
};

struct Views {
    std::mutex lock;
    std::map<int, Mapped> byHandle;
};

Views& TheViews()
{
    static Views* views = new Views; // outlives every container of the process
    return *views;
}

} // namespace

char* DulContainerMapping::View(int handle, long long end)
{
    Views& views = TheViews();
    std::lock_guard guard(views.lock);
    Mapped& mapped = views.byHandle[handle];
    if (mapped.address && end <= mapped.length)
        return mapped.address;
    // Map only what the file holds: a view past its end would fault.
    struct stat st {};
    if (::fstat(handle, &st) != 0 || st.st_size < end)
        return nullptr;
    if (mapped.address)
        ::munmap(mapped.address, static_cast<size_t>(mapped.length));
    mapped = Mapped {};
    void* address = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, handle, 0);
    if (address == MAP_FAILED)
        return nullptr;
    mapped.address = static_cast<char*>(address);
    mapped.length = st.st_size;
    return mapped.address;
}

void DulContainerMapping::Drop(int handle)
{
    Views& views = TheViews();
    std::lock_guard guard(views.lock);
    auto it = views.byHandle.find(handle);
    if (it == views.byHandle.end())
        return;
    if (it->second.address)
        ::munmap(it->second.address, static_cast<size_t>(it->second.length));
    views.byHandle.erase(it);
}
