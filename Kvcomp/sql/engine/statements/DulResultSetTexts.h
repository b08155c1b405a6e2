// The host strings a result set shows or compares, by id, with the text the
// suite's string table gives them for a program that installs no table.
#pragma once

#include <mfc/CString.h>
#include <mfc/KvHooks.h>

namespace DulResultSetTexts {

inline CString HostString(unsigned id, const char* fallback)
{
    CString text;
    if (!KvLoadStringResource(id, text))
        text = fallback;
    return text;
}

} // namespace DulResultSetTexts
