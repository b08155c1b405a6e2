/*
 * Works only on its arguments and shares no state: two functions build text for catalog queries,
 * and the third turns a stored time into one to show.
 */
#include "ViewCatalogText.h"

#include <cstdio>
#include <ctime>

namespace mdlr {

CString SearchPattern(const CString& name, const CString& escape)
{
    if (escape.IsEmpty())
        return name;
    CString pattern;
    for (int i = 0; i < name.GetLength(); ++i) {
        const char c = name[i];
        if (c == '_' || c == '%' || c == escape[0])
            pattern += escape;
        pattern += c;
    }
    return pattern;
}

CString SqlLiteral(const CString& text)
{
    CString inner = text;
    inner.Replace("'", "''");
    return "'" + inner + "'";
}

CString ShownTime(const CString& text)
{
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    // Fields that sscanf does not reach keep their defaults, so 2024-05 leaves day 1 and 00:00:00.
    if (std::sscanf(text, "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) < 1)
        return text;
    std::tm moment{};
    moment.tm_year = year - 1900;
    moment.tm_mon = month - 1;
    moment.tm_mday = day;
    moment.tm_hour = hour;
    moment.tm_min = minute;
    moment.tm_sec = second;
    moment.tm_isdst = -1;
    char shown[128] = {};
    std::strftime(shown, sizeof shown, "%c", &moment);
    return shown;
}

} // namespace mdlr
