// The user's short date format with its year widened to four digits, the
// format of date values for edit masks, variables and literal conversion.
#pragma once

#include "KvsqlExport.h"

#include <mfc/CString.h>

KVSQL_EXPORT void GetExtendedWinIniShortDateFormat(CString& format);
