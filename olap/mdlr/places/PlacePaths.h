// Paths of the places as text: a folder or name under a server's root with
// ".", ".." and doubled separators resolved, never above the root and never
// through the local file system.
#pragma once

#include <mfc/CString.h>

namespace mdlr {

// The longest full path a place takes, in bytes.
constexpr int kPlacePathLimit = 259;

// The path below the root with its parts resolved: "/" joined, a trailing
// separator kept; ".." at the root stays at the root.
CString ResolveBelowRoot(const CString& path);
// Trailing separators off, but never the one right after the last ':'.
CString WithoutTrailingSeparators(const CString& path);

} // namespace mdlr
