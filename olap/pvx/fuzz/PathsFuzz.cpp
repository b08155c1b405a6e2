// The path helpers on any text: every buffer they fill stays terminated
// inside its size, a split path is made again within its buffer, and the
// token rules never read past the text.
#include "FileNameTokens.h"
#include "KvlPvxPaths.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Terminated(const char* buffer, size_t size)
{
    // memchr stops at size, so a missing terminator is found without reading past the buffer, as
    // strlen would.
    if (std::memchr(buffer, '\0', size) == nullptr)
        std::abort();
}

void Split(const char* text)
{
    char server[kKvlPathSize], dir[kKvlPartSize], name[kKvlPartSize], ext[kKvlPartSize], scheme[kKvlSchemeSize];
    KvlSplitPath(text, server, dir, name, ext, scheme);
    // The names still stand for arrays here, so each sizeof gives the whole buffer's size and not
    // a pointer's.
    for (const auto& [buffer, size] : {std::pair<const char*, size_t>{server, sizeof server}, {dir, sizeof dir},
                                       {name, sizeof name}, {ext, sizeof ext}, {scheme, sizeof scheme}})
        Terminated(buffer, size);
    char made[kKvlPathSize];
    // The parts just split are joined again, which tests KvlMakePath with the longest parts
    // KvlSplitPath can produce.
    KvlMakePath(made, server, dir, name, ext, scheme);
    Terminated(made, sizeof made);
}

void Parse(const char* text)
{
    CString a, b, c;
    KvlParseRemotePath(text, a, b);
    KvlParseParentFolder(text, a, b);
    KvlParseOdbcPath(text, a, b, c);
    KvlGetServerName(text, a);
    CString rest(text);
    for (int guard = 0; !rest.IsEmpty(); ++guard) {
        const int before = rest.GetLength();
        KvlGetNextFolder(rest, a);
        // Each call must shorten the rest; otherwise this loop would never end, so a call without
        // progress counts as a failure.
        if (rest.GetLength() >= before)
            std::abort();
    }
    // The answers are ignored: these calls only have to return without a bad read.
    KvlIsRemoteFile(text);
    KvlIsDataView(text);
    KvlIsLocalFile(text);
    KvlIsValidFileName(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The helpers see the text up to its first NUL; later bytes have no effect.
    const char* const c = text.c_str();
    Split(c);
    Parse(c);
    // Copied because the next two calls change the text in place.
    std::string copy = c;
    KvlCleanupPCPath(copy.data());
    KvlSetDirSep(copy.data(), '/');
    std::string badToken;
    kvpvx::CheckOutputFileName(c, badToken);
    std::string substituted = c;
    // A zeroed time instead of the clock keeps each input's run repeatable.
    kvpvx::SubstituteTokens(substituted, std::tm{});
    kvpvx::FileTypeOf(c, c);
    return 0;
}
