// The memory, path and message exports.
#include "dbq.h"

#include "DbqMemory.h"
#include "DbqStrings.h"
#include "DbqText.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// Paths split behind their last "/".
std::size_t NameStart(std::string_view path)
{
    std::size_t slash = path.rfind('/');
    // The slash stays with the directory: "/a/b.txt" splits at 3 into "/a/" and "b.txt". Without a
    // slash the directory is empty and the whole path is the name.
    return slash == std::string_view::npos ? 0 : slash + 1;
}

char* CopyCut(std::string_view text, char* buffer, uint32_t size)
{
    // With no buffer or a size of 0 nothing is written, and the caller gets its own pointer back.
    if (buffer && size)
        dbq::CopyToField(buffer, size, text);
    return buffer;
}

} // namespace

extern "C" {

DBQHANDLE DbqAlloc(uint32_t flags, uint32_t size, uint32_t options)
{
    return dbq::Alloc(size, options);
}

int32_t DbqFree(DBQHANDLE handle)
{
    dbq::Free(handle);
    return 0;
}

void* DbqLock(DBQHANDLE handle, uint32_t options)
{
    return dbq::Lock(handle, options);
}

DBQHANDLE DbqReAlloc(DBQHANDLE handle, uint32_t size, uint32_t flags, uint32_t options)
{
    return dbq::ReAlloc(handle, size, options);
}

uint32_t DbqSize(DBQHANDLE handle)
{
    return dbq::Size(handle);
}

int32_t DbqUnlock(DBQHANDLE handle)
{
    // A null handle gives 0 and does not reach Unlock.
    return handle ? static_cast<int32_t>(dbq::Unlock(handle)) : 0;
}

void DbqOutOfMemory(void)
{
    dbq::OutOfMemory();
}

void DbqCopyBytes(void* destination, const void* source, uint32_t count)
{
    // memmove lets the two ranges overlap. The test keeps null pointers with a count of 0 away
    // from it, which the standard does not allow.
    if (count)
        std::memmove(destination, source, count);
}

char* DbqPathDirectory(const char* path, char* buffer, uint32_t size)
{
    std::string_view text = path ? path : "";
    return CopyCut(text.substr(0, NameStart(text)), buffer, size);
}

char* DbqPathFileName(const char* path, char* buffer, uint32_t size)
{
    std::string_view text = path ? path : "";
    return CopyCut(text.substr(NameStart(text)), buffer, size);
}

char* DbqFormatMessage(void* instance, char* buffer, uint32_t id, ...)
{
    if (!buffer)
        return buffer;
    // Only the library's own texts serve as formats, never a caller's.
    char format[256];
    dbq::CopyToField(format, sizeof format, dbq::String(id));
    va_list arguments;
    va_start(arguments, id);
    // No size is passed in, so the caller's buffer must hold DBQ_MESSAGE_MAX bytes; longer text is
    // cut to fit, terminator included. The arguments must match the format stored under id.
    std::vsnprintf(buffer, DBQ_MESSAGE_MAX, format, arguments);
    va_end(arguments);
    return buffer;
}

} // extern "C"
