// Splitting a path text into its parts and joining them again. Texts are
// UTF-8: no byte of a multibyte character is a separator or a colon, so the
// scans go byte by byte.
#include "PathParts.h"

namespace kvpvx {

namespace {

// The scheme: the text through the first pair of separators when a ':'
// stands just before that pair.
size_t SchemeLength(const std::string& path)
{
    for (size_t i = 0; i + 1 < path.size(); ++i)
        if (IsSep(path[i]) && IsSep(path[i + 1]))
            return i > 0 && path[i - 1] == ':' ? i + 2 : 0;
    return 0;
}

// The C library's splitter: a drive is dropped, the directory runs through
// the last separator and the extension from the last '.' after it.
void SplitTail(std::string rest, PathParts& parts)
{
    if (rest.size() >= 2 && rest[1] == ':')
        rest.erase(0, 2);
    size_t nameAt = 0;
    for (size_t i = 0; i < rest.size(); ++i)
        if (IsSep(rest[i]))
            nameAt = i + 1;
    parts.dir = rest.substr(0, nameAt);
    const size_t dot = rest.rfind('.');
    const size_t extAt = dot != std::string::npos && dot >= nameAt ? dot : rest.size();
    parts.name = rest.substr(nameAt, extAt - nameAt);
    parts.ext = rest.substr(extAt);
}

} // namespace

PathParts SplitParts(const std::string& path)
{
    PathParts parts;
    const size_t schemeLength = SchemeLength(path);
    parts.scheme = path.substr(0, schemeLength);
    std::string rest = path.substr(schemeLength);
    const size_t colon = rest.find(':', 1);
    if (!rest.empty() && colon != std::string::npos) {
        parts.server = rest.substr(0, colon + 1);
        rest.erase(0, colon + 1);
    }
    SplitTail(rest, parts);
    return parts;
}

std::string JoinTail(const std::string& dir, const std::string& name, const std::string& ext)
{
    std::string out = dir;
    if (!out.empty() && !IsSep(out.back()))
        out += '\\';
    out += name;
    if (!ext.empty() && ext[0] != '.')
        out += '.';
    return out + ext;
}

} // namespace kvpvx
