// The parts of a path text, uncut: scheme ("pvx://"), server part ("SRV:"),
// directory, name and extension, as the helpers split and join them.
#pragma once

#include <string>

namespace kvpvx {

struct PathParts {
    std::string scheme;
    std::string server;
    std::string dir;
    std::string name;
    std::string ext;
};

inline bool IsSep(char c)
{
    return c == '\\' || c == '/';
}

PathParts SplitParts(const std::string& path);
// Directory (a separator added when it lacks one), name and extension (a
// '.' added when it lacks one), as the C library's path builder joins them.
std::string JoinTail(const std::string& dir, const std::string& name, const std::string& ext);

} // namespace kvpvx
