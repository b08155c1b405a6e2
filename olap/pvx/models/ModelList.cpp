/*
 * Translates between the client library's separator-based texts and plain strings, with GS (\x1d)
 * between name and path. The reader accepts a reply that ends early, while the two builders return
 * false and leave their output unchanged when an input breaks the format.
 */
#include "ModelList.h"

#include <cstring>

namespace kvpvx {

namespace {

// Null is refused along with the separators, so ModelEntry can build strings from both texts.
bool Separable(const char* text)
{
    return text != nullptr && std::strpbrk(text, "\x1d\r\n") == nullptr;
}

} // namespace

// The reply "A GS p CR LF B CR LF" gives (A, p) and (B, B): a line without GS serves as both name
// and path. A last line without CR runs to the end of the reply.
std::vector<std::pair<std::string, std::string>> ReadModelList(const char* reply, size_t length, long count)
{
    std::vector<std::pair<std::string, std::string>> entries;
    size_t at = 0;
    for (long i = 0; i < count && reply != nullptr && at < length; ++i) {
        const char* const start = reply + at;
        const char* cr = static_cast<const char*>(std::memchr(start, '\r', length - at));
        const size_t lineLength = cr != nullptr ? static_cast<size_t>(cr - start) : length - at;
        const std::string line(start, lineLength);
        const size_t gs = line.find('\x1d');
        if (gs == std::string::npos)
            entries.emplace_back(line, line);
        else
            entries.emplace_back(line.substr(0, gs), line.substr(gs + 1));
        // Steps over CR and LF. After an unended last line this passes length, which stops the
        // loop.
        at += lineLength + 2;
    }
    return entries;
}

bool ModelEntry(const char* name, const char* path, std::string& entry)
{
    if (!Separable(name) || !Separable(path))
        return false;
    entry = std::string(name) + '\x1d' + path;
    return true;
}

bool FormatKey(const char* column, std::string& key)
{
    // The added 1 is the GS that ends the key: a column of 99 bytes fits the limit of 100, one of
    // 100 bytes does not.
    if (column == nullptr || std::strchr(column, '\x1d') != nullptr || std::strlen(column) + 1 > kFormatKeyLimit)
        return false;
    key = std::string(column) + '\x1d';
    return true;
}

} // namespace kvpvx
