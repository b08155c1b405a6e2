// Wide entry points of a statement: statement text, cursor names, column
// descriptions and type information, each the narrow call with its text
// converted between UTF-16 and UTF-8.
#include "widetext.h"

#include <algorithm>
#include <vector>

// Converts incoming text before the narrow call and outgoing text after it. Calls that return text
// let the narrow function write to a large zeroed buffer, leave on failure before the caller's
// text is touched, then copy it out as UTF-16 and report a cut on the statement.
SQLRETURN SQL_API SQLPrepareW(SQLHSTMT hstmt, SQLWCHAR* text, SQLINTEGER length)
{
    // Statement text uses Length() and not Short(), because its length argument is an SQLINTEGER
    // and may pass 32767.
    NarrowArg sql(text, length);
    return SQLPrepare(hstmt, sql.Text(), sql.Length());
}

SQLRETURN SQL_API SQLExecDirectW(SQLHSTMT hstmt, SQLWCHAR* text, SQLINTEGER length)
{
    NarrowArg sql(text, length);
    return SQLExecDirect(hstmt, sql.Text(), sql.Length());
}

SQLRETURN SQL_API SQLSetCursorNameW(SQLHSTMT hstmt, SQLWCHAR* name, SQLSMALLINT length)
{
    NarrowArg cursor(name, length);
    // A cursor name has a 16-bit length in the narrow call, hence Short().
    return SQLSetCursorName(hstmt, cursor.Text(), cursor.Short());
}

SQLRETURN SQL_API SQLGetCursorNameW(SQLHSTMT hstmt, SQLWCHAR* name, SQLSMALLINT bufferLength, SQLSMALLINT* length)
{
    std::vector<SQLCHAR> narrow(size_t(kNarrowRoom) + 1, 0);
    // A negative size reaches the narrow call unchanged, so that it is judged there; any other
    // size is replaced by the full room, and only the copy below is bound by the caller's.
    SQLRETURN result = SQLGetCursorName(hstmt, narrow.data(), bufferLength < 0 ? bufferLength : kNarrowRoom, nullptr);
    if (!SQL_SUCCEEDED(result))
        return result;
    SQLINTEGER total = 0;
    bool cut = CopyWide(reinterpret_cast<char*>(narrow.data()), name, bufferLength, &total);
    if (length)
        *length = SQLSMALLINT(total);
    // A null name asks for the length alone, so it does not count as a cut.
    return WithCutOnStatement(result, cut && name, hstmt);
}

SQLRETURN SQL_API SQLDescribeColW(SQLHSTMT hstmt, SQLUSMALLINT column, SQLWCHAR* name, SQLSMALLINT nameMax,
                                  SQLSMALLINT* nameLength, SQLSMALLINT* sqlType, SQLULEN* precision,
                                  SQLSMALLINT* scale, SQLSMALLINT* nullable)
{
    std::vector<SQLCHAR> narrow(size_t(kNarrowRoom) + 1, 0);
    // Type, precision, scale and nullable are filled directly by the narrow call; only the name
    // takes the detour, and cutting it leaves them intact.
    SQLRETURN result = SQLDescribeCol(hstmt, column, narrow.data(), nameMax < 0 ? nameMax : kNarrowRoom, nullptr,
                                      sqlType, precision, scale, nullable);
    if (!SQL_SUCCEEDED(result))
        return result;
    SQLINTEGER total = 0;
    bool cut = CopyWide(reinterpret_cast<char*>(narrow.data()), name, nameMax, &total);
    if (nameLength)
        *nameLength = SQLSMALLINT(total);
    return WithCutOnStatement(result, cut && name, hstmt);
}

// Text attributes have their lengths in bytes, as for the narrow call.
SQLRETURN SQL_API SQLColAttributesW(SQLHSTMT hstmt, SQLUSMALLINT column, SQLUSMALLINT attribute, SQLPOINTER text,
                                    SQLSMALLINT bufferLength, SQLSMALLINT* textLength, SQLLEN* number)
{
    std::vector<char> narrow(size_t(kNarrowRoom) + 1, 0);
    // The -1 tells text attributes from numeric ones: if the narrow call sets no length, it stays
    // negative and the function returns without converting, the answer being already in number.
    SQLSMALLINT narrowLength = -1;
    SQLRETURN result = SQLColAttributes(hstmt, column, attribute, narrow.data(), kNarrowRoom, &narrowLength, number);
    if (!SQL_SUCCEEDED(result) || narrowLength < 0)
        return result;
    SQLINTEGER total = 0;
    // Bytes to units and back: a buffer of 20 bytes holds 10 units, and a total of 12 units is
    // reported as 24 bytes.
    bool cut = CopyWide(narrow.data(), static_cast<SQLWCHAR*>(text), bufferLength / 2, &total);
    if (textLength)
        *textLength = SQLSMALLINT(std::min<SQLINTEGER>(total * 2, 32767));
    return WithCutOnStatement(result, cut && text, hstmt);
}

SQLRETURN SQL_API SQLGetTypeInfoW(SQLHSTMT hstmt, SQLSMALLINT sqlType)
{
    // The type code is the only argument, so there is nothing to convert.
    return SQLGetTypeInfo(hstmt, sqlType);
}
