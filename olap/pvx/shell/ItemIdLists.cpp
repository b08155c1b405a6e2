// Item id lists: their allocator, size, walk, joins and copies, and the
// lists of path parts the PC's folders use.
#include "KvWinShell.h"

#include "PidlParts.h"

#include <cstdlib>
#include <cstring>

void* KvShellMalloc::Alloc(size_t size)
{
    // The zero fill is relied on: the list builders below never write the closing zero count
    // themselves.
    return std::calloc(1, size);
}

void KvShellMalloc::Free(void* block)
{
    std::free(block);
}

KvShellMalloc* KvShellGetMalloc()
{
    static KvShellMalloc allocator;
    return &allocator;
}

// An item's count includes its own two bytes, so adding it reaches the next item. On the closing
// zero count this returns the same address, so loops must test the count first.
const ITEMIDLIST* KvWinShell::Next(const ITEMIDLIST* pidl)
{
    return reinterpret_cast<const ITEMIDLIST*>(reinterpret_cast<const uint8_t*>(pidl) + pidl->mkid.cb);
}

size_t KvWinShell::GetSize(const ITEMIDLIST* pidl)
{
    if (pidl == nullptr)
        return 0;
    // Starts with the two bytes of the terminator: items for "/" and "etc" take 3 and 5 bytes, so
    // the list's size is 10.
    size_t size = sizeof(uint16_t);
    for (; pidl->mkid.cb != 0; pidl = Next(pidl))
        size += pidl->mkid.cb;
    return size;
}

ITEMIDLIST* KvWinShell::CreatePIDL(size_t size)
{
    return static_cast<ITEMIDLIST*>(KvShellGetMalloc()->Alloc(size));
}

ITEMIDLIST* KvWinShell::ConcatPidls(const ITEMIDLIST* first, const ITEMIDLIST* second)
{
    // The first list loses its terminator and the second keeps its own: sizes 5 and 7 join to 3 +
    // 7 = 10. With no second list, two zero bytes end the result, which the caller must free.
    const size_t head = first != nullptr ? GetSize(first) - sizeof(uint16_t) : 0;
    const size_t tail = second != nullptr ? GetSize(second) : sizeof(uint16_t);
    ITEMIDLIST* joined = CreatePIDL(head + tail);
    if (joined == nullptr)
        return nullptr;
    if (head > 0)
        std::memcpy(joined, first, head);
    if (second != nullptr)
        std::memcpy(reinterpret_cast<uint8_t*>(joined) + head, second, tail);
    return joined;
}

ITEMIDLIST* KvWinShell::CopyITEMID(KvShellMalloc* allocator, const ITEMIDLIST* pidl)
{
    // Copies the first item only; the two extra bytes are the terminator and stay as the allocator
    // zeroed them.
    const size_t size = pidl->mkid.cb + sizeof(uint16_t);
    auto* copy = static_cast<ITEMIDLIST*>(allocator->Alloc(size));
    if (copy != nullptr)
        std::memcpy(copy, pidl, pidl->mkid.cb);
    return copy;
}

ITEMIDLIST* KvWinShell::PidlOfPath(const std::string& path)
{
    if (path.empty() || path[0] != '/')
        return nullptr;
    const std::string home = kvpvx::HomeFolder();
    std::vector<std::string> parts;
    std::string rest;
    // The home folder becomes one part, so "/home/me/docs" gives "/home/me" and "docs", while
    // "/usr/lib" gives "/", "usr" and "lib". Testing with the added slash keeps "/home/me2" from
    // matching.
    if (!home.empty() && home != "/" && (path == home || path.starts_with(home + "/"))) {
        parts.push_back(home);
        rest = path.substr(home.size());
    } else {
        parts.push_back("/");
        rest = path;
    }
    for (size_t at = 0; at < rest.size();) {
        const size_t end = std::min(rest.find('/', at), rest.size());
        // Skips the empty parts that leading, doubled or trailing slashes produce; MakePidl would
        // reject the whole list for one of them.
        if (end > at)
            parts.push_back(rest.substr(at, end - at));
        at = end + 1;
    }
    return kvpvx::MakePidl(parts);
}

namespace kvpvx {

ITEMIDLIST* MakePidl(const std::vector<std::string>& parts)
{
    size_t size = sizeof(uint16_t);
    for (const std::string& part : parts) {
        // The 16-bit count covers itself too, so a part may have at most 65,533 bytes. An empty
        // part also makes the whole call return null.
        if (part.empty() || part.size() > 0xFFFF - sizeof(uint16_t))
            return nullptr;
        size += sizeof(uint16_t) + part.size();
    }
    auto* bytes = static_cast<uint8_t*>(KvShellGetMalloc()->Alloc(size));
    if (bytes == nullptr)
        return nullptr;
    uint8_t* at = bytes;
    for (const std::string& part : parts) {
        const uint16_t count = static_cast<uint16_t>(sizeof(uint16_t) + part.size());
        // Copied bytewise because items may start at odd addresses: the item for "/" is 3 bytes
        // long.
        std::memcpy(at, &count, sizeof count);
        std::memcpy(at + sizeof count, part.data(), part.size());
        at += count;
    }
    return reinterpret_cast<ITEMIDLIST*>(bytes);
}

std::vector<std::string> PidlParts(const ITEMIDLIST* pidl)
{
    std::vector<std::string> parts;
    // Stopping at counts below 2 ends the walk at the terminator and keeps the subtraction from
    // wrapping on a count of 1.
    for (; pidl != nullptr && pidl->mkid.cb >= sizeof(uint16_t); pidl = KvWinShell::Next(pidl))
        parts.emplace_back(reinterpret_cast<const char*>(pidl->mkid.abID), pidl->mkid.cb - sizeof(uint16_t));
    return parts;
}

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    std::string path = home != nullptr ? home : "";
    // Trailing slashes go so that prefix tests on the path work, but a lone "/" stays. An unset or
    // relative HOME gives an empty string, meaning no home folder.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path.starts_with("/") ? path : std::string();
}

} // namespace kvpvx
