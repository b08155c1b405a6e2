#include "DulContainerMapping.h"

#include <map>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Address space set aside for each view: the largest container there can be,
// so the view grows where it is and its address never changes.
constexpr long long kReserved = 1LL << 31;

// Pages a handle moves by reads and writes of its own before it is mapped.
// A view's first touch of each part of the file costs a fault and
// page-table work many times a read's copy, which only a handle that goes
// on moving pages wins back; a process that reads a few stored pages and
// ends never does.
constexpr unsigned long long kPagesBeforeView = 256;

struct Mapped {
    char* address = nullptr;
    long long length = 0; // bytes of the file mapped so far
    unsigned long long pagesMoved = 0;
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

char* Reserve()
{
    void* address = ::mmap(nullptr, kReserved, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return address == MAP_FAILED ? nullptr : static_cast<char*>(address);
}

// Maps the file's bytes from the page that holds the old end up to length
// over the reserved space; the pages mapped before stay as they are.
bool MapUpTo(int handle, Mapped& mapped, long long length)
{
    const long long page = ::sysconf(_SC_PAGESIZE);
    const long long from = mapped.length / page * page;
    void* address = ::mmap(mapped.address + from, static_cast<size_t>(length - from), PROT_READ | PROT_WRITE,
                           MAP_SHARED | MAP_FIXED, handle, from);
    if (address == MAP_FAILED)
        return false;
    mapped.length = length;
    return true;
}

} // namespace

char* DulContainerMapping::View(int handle, long long end, unsigned pages)
{
    Views& views = TheViews();
    std::lock_guard guard(views.lock);
    Mapped& mapped = views.byHandle[handle];
    if (mapped.address && end <= mapped.length)
        return mapped.address;
    mapped.pagesMoved += pages;
    if (!mapped.address && mapped.pagesMoved <= kPagesBeforeView)
        return nullptr;
    // Map only what the file holds: a view past its end would fault.
    struct stat st {};
    if (::fstat(handle, &st) != 0 || st.st_size < end || st.st_size > kReserved)
        return nullptr;
    if (!mapped.address && !(mapped.address = Reserve()))
        return nullptr;
    if (!MapUpTo(handle, mapped, st.st_size)) {
        ::munmap(mapped.address, kReserved);
        mapped = Mapped {};
        return nullptr;
    }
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
        ::munmap(it->second.address, kReserved);
    views.byHandle.erase(it);
}
