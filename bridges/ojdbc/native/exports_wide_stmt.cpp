// Wide entry points of a statement: statement text, cursor names, column
// descriptions, attributes and catalog calls, each the narrow call with its
// text converted between UTF-16 and UTF-8 once, here.
#include "wideout.h"

#include <algorithm>
#include <climits>

using namespace kvojdbc;

namespace {

// Fits a count into the 16-bit length fields of the statement calls. Values above 32767 are held
// at 32767 and do not wrap to a negative number, which a caller could take for a marker such as
// SQL_NTS.
SQLSMALLINT shortUnits(SQLINTEGER n) { return static_cast<SQLSMALLINT>(std::min<SQLINTEGER>(n, SHRT_MAX)); }

} // namespace

KVOJDBC_EXPORT SQLRETURN SQL_API SQLPrepareW(SQLHSTMT stmt, SQLWCHAR* text, SQLINTEGER len)
{
    // The 32-bit Length() is used for statement text, because a statement may well be longer than
    // the 32767 bytes a short length can express. The names further down go with Short(), as their
    // narrow calls take SQLSMALLINT.
    NarrowArg sql(text, len);
    return SQLPrepare(stmt, sql.Text(), sql.Length());
}

KVOJDBC_EXPORT SQLRETURN SQL_API SQLExecDirectW(SQLHSTMT stmt, SQLWCHAR* text, SQLINTEGER len)
{
    NarrowArg sql(text, len);
    return SQLExecDirect(stmt, sql.Text(), sql.Length());
}

KVOJDBC_EXPORT SQLRETURN SQL_API SQLSetCursorNameW(SQLHSTMT stmt, SQLWCHAR* name, SQLSMALLINT len)
{
    // The length is that of the UTF-8 name, which can be larger than len when the name has
    // characters outside ASCII.
    NarrowArg cursor(name, len);
    return SQLSetCursorName(stmt, cursor.Text(), cursor.Short());
}

KVOJDBC_EXPORT SQLRETURN SQL_API SQLDescribeColW(SQLHSTMT stmt, SQLUSMALLINT col, SQLWCHAR* name, SQLSMALLINT bufLen,
                                                 SQLSMALLINT* nameLen, SQLSMALLINT* type, SQLULEN* size, SQLSMALLINT* digits,
                                                 SQLSMALLINT* nullable)
{
    WideAnswer a;
    // Only the name needs converting, so type, size, digits and nullable are the caller's own
    // pointers and are filled directly, even when the name is cut afterwards. The narrow name
    // length is not asked for, since it would count UTF-8 bytes.
    SQLRETURN rc = SQLDescribeCol(stmt, col, a.buffer(), kNarrowRoom, nullptr, type, size, digits, nullable);
    if (!SQL_SUCCEEDED(rc))
        return rc;
    SQLINTEGER total = 0;
    // bufLen counts characters here and is used as it stands, unlike in SQLColAttributeW, where it
    // counts bytes and is halved.
    bool cut = a.copy(name, bufLen, &total);
    if (nameLen)
        *nameLen = shortUnits(total);
    return withWideCut(rc, cut, {SQL_HANDLE_STMT, stmt}, "SQLDescribeColW", total, bufLen);
}

// Text attributes have their lengths in bytes, as for the narrow call; a
// numeric one leaves the text length alone.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLColAttributeW(SQLHSTMT stmt, SQLUSMALLINT col, SQLUSMALLINT field, SQLPOINTER text,
                                                  SQLSMALLINT bufLen, SQLSMALLINT* textLen, SQLLEN* number)
{
    WideAnswer a;
    // The start value -1 tells the two kinds of attribute apart. A numeric one leaves it alone and
    // has its answer in number already, so the call returns without touching text or textLen. An
    // empty text sets it to 0 and still goes through the copy, so the caller gets an empty string
    // and a length of 0.
    SQLSMALLINT narrowLen = -1;
    SQLRETURN rc = SQLColAttribute(stmt, col, field, a.buffer(), kNarrowRoom, &narrowLen, number);
    if (!SQL_SUCCEEDED(rc) || narrowLen < 0)
        return rc;
    SQLINTEGER total = 0;
    // Bytes in, units for the copy: a bufLen of 20 gives room for 10 units.
    bool cut = a.copy(static_cast<SQLWCHAR*>(text), bufLen / 2, &total);
    // The count is doubled before it is clamped, so 7 units are reported as 14 bytes and 20000
    // units as 32767, not 40000.
    if (textLen)
        *textLen = shortUnits(total * 2);
    return withWideCut(rc, cut, {SQL_HANDLE_STMT, stmt}, "SQLColAttributeW", total, bufLen / 2);
}

// No statement attribute is text.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLGetStmtAttrW(SQLHSTMT stmt, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufLen,
                                                 SQLINTEGER* lenOut)
{
    return SQLGetStmtAttr(stmt, attribute, value, bufLen, lenOut);
}

KVOJDBC_EXPORT SQLRETURN SQL_API SQLSetStmtAttrW(SQLHSTMT stmt, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length)
{
    // The value is a number or a pointer depending on the attribute, so it and its length go on
    // exactly as they came.
    return SQLSetStmtAttr(stmt, attribute, value, length);
}

// The only descriptor field served is a number.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLSetDescFieldW(SQLHDESC desc, SQLSMALLINT rec, SQLSMALLINT field, SQLPOINTER value,
                                                  SQLINTEGER length)
{
    return SQLSetDescField(desc, rec, field, value, length);
}

KVOJDBC_EXPORT SQLRETURN SQL_API SQLGetTypeInfoW(SQLHSTMT stmt, SQLSMALLINT type) { return SQLGetTypeInfo(stmt, type); }

KVOJDBC_EXPORT SQLRETURN SQL_API SQLTablesW(SQLHSTMT stmt, SQLWCHAR* cat, SQLSMALLINT l1, SQLWCHAR* sch, SQLSMALLINT l2,
                                            SQLWCHAR* tab, SQLSMALLINT l3, SQLWCHAR* type, SQLSMALLINT l4)
{
    // The four converted texts are named locals because the narrow call reads them through
    // pointers; they must stay alive until it returns. Each text must travel with its own length,
    // as the lengths after conversion may differ from l1 to l4.
    NarrowArg c(cat, l1), s(sch, l2), t(tab, l3), ty(type, l4);
    return SQLTables(stmt, c.Text(), c.Short(), s.Text(), s.Short(), t.Text(), t.Short(), ty.Text(), ty.Short());
}

KVOJDBC_EXPORT SQLRETURN SQL_API SQLColumnsW(SQLHSTMT stmt, SQLWCHAR* cat, SQLSMALLINT l1, SQLWCHAR* sch, SQLSMALLINT l2,
                                             SQLWCHAR* tab, SQLSMALLINT l3, SQLWCHAR* column, SQLSMALLINT l4)
{
    // The last pair is a column name here, where SQLTables takes the table types; the first three
    // have the same order in both.
    NarrowArg c(cat, l1), s(sch, l2), t(tab, l3), co(column, l4);
    return SQLColumns(stmt, c.Text(), c.Short(), s.Text(), s.Short(), t.Text(), t.Short(), co.Text(), co.Short());
}

KVOJDBC_EXPORT SQLRETURN SQL_API SQLPrimaryKeysW(SQLHSTMT stmt, SQLWCHAR* cat, SQLSMALLINT l1, SQLWCHAR* sch, SQLSMALLINT l2,
                                                 SQLWCHAR* tab, SQLSMALLINT l3)
{
    NarrowArg c(cat, l1), s(sch, l2), t(tab, l3);
    return SQLPrimaryKeys(stmt, c.Text(), c.Short(), s.Text(), s.Short(), t.Text(), t.Short());
}

KVOJDBC_EXPORT SQLRETURN SQL_API SQLStatisticsW(SQLHSTMT stmt, SQLWCHAR* cat, SQLSMALLINT l1, SQLWCHAR* sch, SQLSMALLINT l2,
                                                SQLWCHAR* tab, SQLSMALLINT l3, SQLUSMALLINT unique, SQLUSMALLINT accuracy)
{
    // unique and accuracy are plain numbers and need no conversion.
    NarrowArg c(cat, l1), s(sch, l2), t(tab, l3);
    return SQLStatistics(stmt, c.Text(), c.Short(), s.Text(), s.Short(), t.Text(), t.Short(), unique, accuracy);
}

KVOJDBC_EXPORT SQLRETURN SQL_API SQLSpecialColumnsW(SQLHSTMT stmt, SQLUSMALLINT idType, SQLWCHAR* cat, SQLSMALLINT l1,
                                                    SQLWCHAR* sch, SQLSMALLINT l2, SQLWCHAR* tab, SQLSMALLINT l3,
                                                    SQLUSMALLINT scope, SQLUSMALLINT nullable)
{
    // idType stands before the names and scope and nullable after them. All three are of the same
    // integer type, so the compiler would not notice if they were swapped.
    NarrowArg c(cat, l1), s(sch, l2), t(tab, l3);
    return SQLSpecialColumns(stmt, idType, c.Text(), c.Short(), s.Text(), s.Short(), t.Text(), t.Short(), scope, nullable);
}
