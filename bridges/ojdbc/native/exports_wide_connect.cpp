// Wide entry points of a connection: each converts its UTF-16 text to the
// UTF-8 the narrow entry point takes and its answer back, lengths of names
// and strings in characters, of information and attributes in bytes.
#include "wideout.h"

#include <algorithm>
#include <limits>

using namespace kvojdbc;

namespace {

// Names the attributes whose value is a character string. The set, get and option calls below
// convert the text of these and hand any other value through as it came, since a number or a
// pointer must not go through text conversion. A text attribute left out of this list would reach
// the narrow call still in UTF-16.
bool textConnectAttr(SQLINTEGER attribute)
{
    return attribute == SQL_ATTR_CURRENT_CATALOG || attribute == SQL_ATTR_TRACEFILE || attribute == SQL_ATTR_TRANSLATE_LIB;
}

template <class Len>
void storeWideLength(Len* out, SQLINTEGER n)
{
    // A null out means the caller wants no length. The clamp matters for the 16-bit lengths: 40000
    // is stored as 32767, where a plain cast would wrap it to -25536. For SQLINTEGER it changes
    // nothing.
    if (out)
        *out = static_cast<Len>(std::min<SQLINTEGER>(n, std::numeric_limits<Len>::max()));
}

} // namespace

KVOJDBC_EXPORT SQLRETURN SQL_API SQLConnectW(SQLHDBC dbc, SQLWCHAR* server, SQLSMALLINT l1, SQLWCHAR* user, SQLSMALLINT l2,
                                             SQLWCHAR* auth, SQLSMALLINT l3)
{
    // The lengths passed on come from the converted arguments, not from l1 to l3: those count
    // UTF-16 units, and an é is one unit but two bytes in UTF-8.
    NarrowArg ds(server, l1), uid(user, l2), pwd(auth, l3);
    return SQLConnect(dbc, ds.Text(), ds.Short(), uid.Text(), uid.Short(), pwd.Text(), pwd.Short());
}

KVOJDBC_EXPORT SQLRETURN SQL_API SQLDriverConnectW(SQLHDBC dbc, SQLHWND, SQLWCHAR* in, SQLSMALLINT inLen, SQLWCHAR* out,
                                                   SQLSMALLINT outMax, SQLSMALLINT* outLen, SQLUSMALLINT completion)
{
    Call c;
    if (!c.ready())
        return SQL_ERROR;
    NarrowArg input(in, inLen);
    std::string complete;
    ConnValues v;
    // Any result other than SQL_SUCCESS, SQL_SUCCESS_WITH_INFO included, returns before out and
    // outLen are written.
    SQLRETURN rc = driverConnect(c, dbc, inText(input.Text(), input.Length()), completion, complete, v);
    if (rc != SQL_SUCCESS)
        return rc;
    SQLINTEGER total = 0;
    // This first pass has no buffer and only counts the units, so that connectStringFits can
    // refuse while out and outLen are still untouched. The second pass does the copy.
    CopyWide(complete, nullptr, 0, &total);
    if (!connectStringFits(c, dbc, v, total, outMax))
        return SQL_ERROR;
    // Without an out buffer the caller asked only for the length, so the text left out is not
    // reported as cut.
    bool cut = CopyWide(complete, out, outMax, &total) && out;
    storeWideLength(outLen, total);
    return withWideCut(rc, cut, {SQL_HANDLE_DBC, dbc}, "SQLDriverConnectW", total, outMax);
}

// Lengths of text answers are in bytes, as for the narrow call.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLGetInfoW(SQLHDBC dbc, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT bufLen,
                                             SQLSMALLINT* lenOut)
{
    if (!textInfo(type))
        return SQLGetInfo(dbc, type, value, bufLen, lenOut);
    WideAnswer a;
    // The narrow length would count UTF-8 bytes, which says nothing about the wide answer, so none
    // is asked for; the length is counted during the copy instead.
    SQLRETURN rc = SQLGetInfo(dbc, type, a.buffer(), kNarrowRoom, nullptr);
    if (!SQL_SUCCEEDED(rc))
        return rc;
    SQLINTEGER total = 0;
    // bufLen is in bytes and the copy works in units, so 11 bytes give room for 5 units. The count
    // goes back the other way: 7 units are stored as 14 bytes.
    bool cut = a.copy(static_cast<SQLWCHAR*>(value), bufLen / 2, &total);
    storeWideLength(lenOut, total * 2);
    return withWideCut(rc, cut, {SQL_HANDLE_DBC, dbc}, "SQLGetInfoW", total, bufLen / 2);
}

KVOJDBC_EXPORT SQLRETURN SQL_API SQLNativeSqlW(SQLHDBC dbc, SQLWCHAR* in, SQLINTEGER inLen, SQLWCHAR* out, SQLINTEGER outMax,
                                               SQLINTEGER* outLen)
{
    NarrowArg text(in, inLen);
    WideAnswer a;
    // The native form of a statement is about as long as the statement.
    a.narrow.resize(inText(text.Text(), text.Length()).size() * 2 + kNarrowRoom);
    // The room is twice the UTF-8 size of the statement plus kNarrowRoom, so 100 bytes of text get
    // 200 more than kNarrowRoom. It has to be set before buffer() is taken, as a resize may move
    // the bytes.
    SQLRETURN rc = SQLNativeSql(dbc, text.Text(), text.Length(), a.buffer(), static_cast<SQLINTEGER>(a.narrow.size()), nullptr);
    if (!SQL_SUCCEEDED(rc))
        return rc;
    SQLINTEGER total = 0;
    bool cut = a.copy(out, outMax, &total);
    storeWideLength(outLen, total);
    return withWideCut(rc, cut, {SQL_HANDLE_DBC, dbc}, "SQLNativeSqlW", total, outMax);
}

// Only text values are converted; their lengths are in bytes.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLSetConnectAttrW(SQLHDBC dbc, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length)
{
    if (!textConnectAttr(attribute))
        return SQLSetConnectAttr(dbc, attribute, value, length);
    // A byte count is halved to units, 12 becoming 6. A negative length is a marker and not a
    // count, so it passes unchanged: SQL_NTS is -3, and halving would turn it into -1.
    NarrowArg text(static_cast<SQLWCHAR*>(value), length == SQL_NTS || length < 0 ? length : length / 2);
    return SQLSetConnectAttr(dbc, attribute, text.Text(), text.Length());
}

KVOJDBC_EXPORT SQLRETURN SQL_API SQLGetConnectAttrW(SQLHDBC dbc, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufLen,
                                                    SQLINTEGER* lenOut)
{
    if (!textConnectAttr(attribute))
        return SQLGetConnectAttr(dbc, attribute, value, bufLen, lenOut);
    WideAnswer a;
    SQLRETURN rc = SQLGetConnectAttr(dbc, attribute, a.buffer(), kNarrowRoom, nullptr);
    if (!SQL_SUCCEEDED(rc))
        return rc;
    SQLINTEGER total = 0;
    bool cut = a.copy(static_cast<SQLWCHAR*>(value), bufLen / 2, &total);
    storeWideLength(lenOut, total * 2);
    return withWideCut(rc, cut, {SQL_HANDLE_DBC, dbc}, "SQLGetConnectAttrW", total, bufLen / 2);
}

// A text option has room for the ODBC maximum option string length, in characters.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLGetConnectOptionW(SQLHDBC dbc, SQLUSMALLINT option, SQLPOINTER value)
{
    if (!textConnectAttr(option))
        return SQLGetConnectOption(dbc, option, value);
    // This call gets no buffer size from its caller, so one is assumed: 256 characters are passed
    // as 512 bytes, which SQLGetConnectAttrW halves to 256 units again. The caller's buffer must
    // really be that large.
    return SQLGetConnectAttrW(dbc, option, value, SQL_MAX_OPTION_STRING_LENGTH * 2, nullptr);
}
