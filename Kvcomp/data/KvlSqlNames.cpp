/*
 * Prepares values for SQL texts and tests system names against fixed ASCII ranges, independent of
 * the locale.
 */
#include "KvlSqlNames.h"

#include <cstring>

namespace {

bool IsNameStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '$' || c == '#' || c == '@';
}

bool IsNamePart(char c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

CString KvlSqlEscapeQuotes(const char* text)
{
    CString escaped(text != nullptr ? text : "");
    // O'Brien becomes O''Brien, which SQL reads as one quote within the literal.
    escaped.Replace("'", "''");
    return escaped;
}

// A null text gives the bare word NULL, an empty one ''.
CString KvlSqlLiteralOrNull(const char* text)
{
    if (text == nullptr)
        return CString("NULL");
    return "'" + KvlSqlEscapeQuotes(text) + "'";
}

BOOL KvlIsValidSystemName(const char* name)
{
    if (name == nullptr)
        return FALSE;
    const size_t length = std::strlen(name);
    // The first character has the narrower set: "A_1" passes, "_A" and "1A" do not.
    if (length == 0 || length > 10 || !IsNameStart(name[0]))
        return FALSE;
    for (size_t i = 1; i < length; ++i) {
        if (!IsNamePart(name[i]))
            return FALSE;
    }
    return TRUE;
}
