// The folder of the driver's catalog cache: each user's own cache folder, or
// a shared folder that an administrator names, writable by one group only.
#pragma once

#include <string>

// Makes the calling user's own cache folder (0700), where the driver keeps
// the catalog cache when no CatalogFilePath is set.
bool MakeUserCatalogFolder(std::string& error);

// Makes FOLDER (missing parents 0755) with mode 3770 and group GROUP, so that
// the group's members may add their own cache files but not remove others'.
// An existing folder keeps its owner and mode.
bool MakeSharedCatalogFolder(const std::string& folder, const std::string& group, std::string& error);
