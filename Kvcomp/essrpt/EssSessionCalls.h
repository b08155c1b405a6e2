// What the session's two source files share: the bound entry points and
// the reading of a null text as an empty one.
#pragma once

#include "EssBinding.h"

inline const char* EssText(const char* text) { return text != nullptr ? text : ""; }

inline const EssEntryPoints& EssApiEntries() { return EssBinding::Entries(); }
