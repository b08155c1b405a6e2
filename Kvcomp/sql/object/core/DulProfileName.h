// The name under which the running program reads and writes its profile
// settings, switched for a moment (as to "Global") and put back.
#pragma once

#include "KvsqlExport.h"

#include <mfc/CString.h>

// Makes `name` the profile name; returns the one it replaces, for
// RestoreProfile.
KVSQL_EXPORT CString ChangeProfile(CString name);
KVSQL_EXPORT void RestoreProfile(CString name);
