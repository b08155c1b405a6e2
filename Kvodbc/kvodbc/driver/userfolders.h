// The user's own folders for files the driver writes by default (trace and
// log files, the catalog cache): created 0700 on first use.
#pragma once

#include <string>

// $XDG_STATE_HOME/kestrova/ or ~/.local/state/kestrova/ ; empty when none can be made.
std::string UserStateFolder();
// $XDG_CACHE_HOME/kestrova/ or ~/.cache/kestrova/ ; empty when none can be made.
std::string UserCacheFolder();
// A log file name: a bare name lands in the state folder, a path is kept.
std::string YLogPathFor(const char* name);
