// Id lists to and from their path parts.
#pragma once

#include "KvWinShell.h"

#include <string>
#include <vector>

namespace kvpvx {

// A list of the parts from the allocator; null when a part is empty or over 65,533 bytes.
ITEMIDLIST* MakePidl(const std::vector<std::string>& parts);
// The parts of a list; reading stops at the terminator.
std::vector<std::string> PidlParts(const ITEMIDLIST* pidl);
std::string HomeFolder();

} // namespace kvpvx
