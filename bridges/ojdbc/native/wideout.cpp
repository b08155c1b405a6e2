/*
 * Joins narrow results to wide callers: a cut answer becomes an information return with a record,
 * and a narrow buffer is copied out up to its first NUL.
 */
#include "wideout.h"

#include <cstring>

namespace kvojdbc {

SQLRETURN withWideCut(SQLRETURN rc, bool cut, Target t, const char* function, SQLINTEGER total, SQLINTEGER room)
{
    // A failed call keeps its own code, so a cut never hides an error.
    if (!cut || !SQL_SUCCEEDED(rc))
        return rc;
    Call c;
    if (c.ready())
        postDiag(&c, t, "01004", 0, "OJDBC",
                 formatMessage("%s: text (%d characters, including NULL termination) was too long for receiving buffer "
                               "(%d characters).",
                               {function, static_cast<long long>(total) + 1, static_cast<long long>(room)}));
    return SQL_SUCCESS_WITH_INFO;
}

bool WideAnswer::copy(SQLWCHAR* out, SQLINTEGER units, SQLINTEGER* total) const
{
    return CopyWide(std::string_view(narrow.c_str()), out, units, total) && out;
}

} // namespace kvojdbc
