/*
 * Resolves and trims paths character by character, taking either separator on input and joining
 * resolved parts with "/".
 */
#include "PlacePaths.h"

#include <KvlPvxPaths.h>

#include <vector>

namespace mdlr {

CString ResolveBelowRoot(const CString& path)
{
    std::vector<CString> parts;
    CString part;
    // The loop runs one past the end to close the last part: "/a/../../b" pushes a, pops it,
    // ignores the second ".." and gives "/b".
    for (int i = 0; i <= path.GetLength(); ++i) {
        if (i < path.GetLength() && !KvlIsDirSep(path[i])) {
            part += path[i];
            continue;
        }
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.IsEmpty() && part != ".") {
            parts.push_back(part);
        }
        part.Empty();
    }
    CString resolved;
    for (const CString& each : parts)
        resolved += "/" + each;
    const bool folder = path.IsEmpty() || KvlIsDirSep(path[path.GetLength() - 1]);
    return resolved.IsEmpty() || folder ? resolved + "/" : resolved;
}

CString WithoutTrailingSeparators(const CString& path)
{
    const int keep = path.ReverseFind(':') + 1;
    int length = path.GetLength();
    while (length > keep + 1 && KvlIsDirSep(path[length - 1]))
        --length;
    return path.Left(length);
}

} // namespace mdlr
