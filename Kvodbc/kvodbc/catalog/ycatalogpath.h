// Where the catalog cache container lives: a folder (the CatalogFilePath
// setting, else the user's own cache folder) and a file name built from
// server values, which never carries path parts.
#pragma once

#include <string>

// folder + user (10 characters at most) + "32." + suffix (3 characters at
// most, "CCF" when empty); "/" and "\" in the server values become "_".
// Empty when there is no folder.
std::string YCatalogCachePath(const std::string& catalogFilePath, const std::string& userCacheFolder,
                              const std::string& user, const std::string& suffix);
