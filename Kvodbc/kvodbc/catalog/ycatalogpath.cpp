// The catalog cache file's path.
#include "ycatalogpath.h"

namespace {

// Cuts first and then replaces separators one for one, so the part never exceeds the limit.
std::string FileNamePart(const std::string& value, size_t limit)
{
    std::string part = value.substr(0, limit);
    for (char& c : part)
        if (c == '/' || c == '\\' || c == '\0')
            c = '_';
    return part;
}

} // namespace

// The user "ABCDEFGHIJKL" with no suffix, in folder "/tmp", gives "/tmp/ABCDEFGHIJ32.CCF". An
// empty result tells the caller that there is no place for a cache file.
std::string YCatalogCachePath(const std::string& catalogFilePath, const std::string& userCacheFolder,
                              const std::string& user, const std::string& suffix)
{
    std::string folder = catalogFilePath.empty() ? userCacheFolder : catalogFilePath;
    if (folder.empty())
        return {};
    if (folder.back() != '/')
        folder += '/';
    const std::string extension = suffix.empty() ? "CCF" : FileNamePart(suffix, 3);
    return folder + FileNamePart(user, 10) + "32." + extension;
}
