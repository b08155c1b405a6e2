/*
 * Locates a marked definition inside a report's bytes and hands the caller a private copy,
 * checking each length against the buffer before it is used.
 */
#include "EmbeddedDefinition.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view kQueryMarker = "Kestrova_ORVEL_DBQData";
constexpr std::string_view kOlapMarker = "KV_ESSBASE_REPORT_DEFINITION";

uint32_t LittleWord(const BYTE* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

} // namespace

BOOL KvlFindEmbeddedDefinition(const BYTE* buffer, long length, BYTE*& data, long& dataLength)
{
    data = nullptr;
    dataLength = 0;
    if (buffer == nullptr || length <= 0)
        return FALSE;
    const std::string_view bytes(reinterpret_cast<const char*>(buffer), static_cast<size_t>(length));
    std::string_view marker = kQueryMarker;
    size_t at = bytes.find(marker);
    if (at == std::string_view::npos) {
        marker = kOlapMarker;
        at = bytes.find(marker);
    }
    // Testing at < 4 first keeps the read inside the buffer. The bytes 16 00 00 00 read as 22, the
    // length of the query marker.
    if (at == std::string_view::npos || at < 4 || LittleWord(buffer + at - 4) != marker.size())
        return FALSE;
    const size_t lengthAt = at + marker.size();
    if (bytes.size() - lengthAt < 4)
        return FALSE;
    const uint64_t size = LittleWord(buffer + lengthAt);
    // The test above guarantees four bytes after the marker, so this subtraction cannot wrap below
    // zero.
    if (size == 0 || size > bytes.size() - lengthAt - 4)
        return FALSE;
    data = new BYTE[size];
    std::memcpy(data, buffer + lengthAt + 4, size);
    dataLength = static_cast<long>(size);
    return TRUE;
}
