// Wide entry points of a connection: each converts its UTF-16 text to the
// UTF-8 the narrow entry point takes and its answer back to UTF-16. Once a
// driver has them, unixODBC hands the driver wide text and wide C data
// itself instead of converting them with byte counts.
#include "widetext.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

// The information types whose answers are character strings.
bool IsTextInfo(SQLUSMALLINT type)
{
    // The list decides how SQLGetInfoW treats the caller's buffer. A text type left out would
    // reach a wide caller as narrow bytes, and a numeric type put in would have its binary value
    // converted as if it were text.
    static constexpr SQLUSMALLINT kText[] = {2,  6,  7,  10, 11, 13, 14, 16, 17, 18, 19, 20, 21, 25, 27, 29, 36,
                                             37, 38, 39, 40, 41, 42, 45, 47, 73, 77, 87, 89, 90, 94, 103, 111, 113};
    return std::find(std::begin(kText), std::end(kText), type) != std::end(kText);
}

// Connection options whose values are text: the ODBC ones and the driver's
// log file, default collection, catalog file and database name.
bool IsTextOption(SQLUSMALLINT option)
{
    // A listed option has its value read as a pointer to UTF-16 text when set, so a numeric option
    // must not be added: its number would be used as an address.
    static constexpr SQLUSMALLINT kText[] = {SQL_OPT_TRACEFILE, SQL_TRANSLATE_DLL, SQL_CURRENT_QUALIFIER,
                                             1145, 1607, 1618, 65000};
    return std::find(std::begin(kText), std::end(kText), option) != std::end(kText);
}

} // namespace

SQLRETURN SQL_API SQLSetConnectOptionW(SQLHDBC hdbc, SQLUSMALLINT option, SQLULEN value)
{
    if (!IsTextOption(option))
        return SQLSetConnectOption(hdbc, option, value);
    // The option call carries no length, so the text must be terminated. The converter has to
    // outlive the narrow call, which receives a bare pointer in the integer value.
    NarrowArg text(reinterpret_cast<SQLWCHAR*>(value), SQL_NTS);
    return SQLSetConnectOption(hdbc, option, reinterpret_cast<SQLULEN>(text.Text()));
}

// A text answer has room for the ODBC maximum option string length, in characters.
SQLRETURN SQL_API SQLGetConnectOptionW(SQLHDBC hdbc, SQLUSMALLINT option, SQLPOINTER value)
{
    if (!IsTextOption(option))
        return SQLGetConnectOption(hdbc, option, value);
    // The narrow call is not told this size and bounds its answer by kOptionTextSize, which must
    // therefore not exceed it. With the ODBC maximum of 256 the buffer has 1024 bytes, while 256
    // UTF-16 units need at most 768 bytes of UTF-8.
    char narrow[SQL_MAX_OPTION_STRING_LENGTH * 4] = {};
    SQLRETURN result = SQLGetConnectOption(hdbc, option, narrow);
    if (!SQL_SUCCEEDED(result))
        return result;
    // There is no length argument to fill, hence the null. A cut counts only if the caller gave a
    // buffer.
    bool cut = CopyWide(narrow, static_cast<SQLWCHAR*>(value), SQL_MAX_OPTION_STRING_LENGTH, nullptr);
    return WithCutOnConnection(result, cut && value, hdbc);
}

SQLRETURN SQL_API SQLConnectW(SQLHDBC hdbc, SQLWCHAR* dataSource, SQLSMALLINT dsLength, SQLWCHAR* user,
                              SQLSMALLINT userLength, SQLWCHAR* password, SQLSMALLINT passwordLength)
{
    // Each text carries its own converted length, since UTF-16 counts do not fit the UTF-8 bytes.
    NarrowArg ds(dataSource, dsLength), uid(user, userLength), pwd(password, passwordLength);
    return SQLConnect(hdbc, ds.Text(), ds.Short(), uid.Text(), uid.Short(), pwd.Text(), pwd.Short());
}

SQLRETURN SQL_API SQLDriverConnectW(SQLHDBC hdbc, SQLHWND window, SQLWCHAR* in, SQLSMALLINT inLength,
                                    SQLWCHAR* out, SQLSMALLINT outMax, SQLSMALLINT* outLength,
                                    SQLUSMALLINT completion)
{
    NarrowArg text(in, inLength);
    // Zeroed and one byte longer than the narrow call is told, so the text is terminated even if
    // that call fills all its room, and empty if it writes nothing.
    std::vector<SQLCHAR> narrow(size_t(kNarrowRoom) + 1, 0);
    SQLRETURN result = SQLDriverConnect(hdbc, window, text.Text(), text.Short(), narrow.data(), kNarrowRoom,
                                        nullptr, completion);
    // The narrow length is not asked for, because a byte count would be wrong for the caller;
    // CopyWide supplies the total in UTF-16 units.
    SQLINTEGER total = 0;
    bool cut = CopyWide(reinterpret_cast<char*>(narrow.data()), out, outMax, &total);
    // Held to what an SQLSMALLINT can carry: 40000 would otherwise wrap to -25536.
    if (outLength)
        *outLength = SQLSMALLINT(std::min<SQLINTEGER>(total, 32767));
    return WithCutOnConnection(result, cut && out, hdbc);
}

SQLRETURN SQL_API SQLBrowseConnectW(SQLHDBC hdbc, SQLWCHAR* in, SQLSMALLINT inLength, SQLWCHAR* out,
                                    SQLSMALLINT outMax, SQLSMALLINT* outLength)
{
    NarrowArg text(in, inLength);
    std::vector<SQLCHAR> narrow(size_t(kNarrowRoom) + 1, 0);
    SQLRETURN result = SQLBrowseConnect(hdbc, text.Text(), text.Short(), narrow.data(), kNarrowRoom, nullptr);
    SQLINTEGER total = 0;
    // Copied without testing the result first: browsing answers SQL_NEED_DATA while attributes are
    // still wanted, which SQL_SUCCEEDED does not accept, and the caller needs the text then too.
    bool cut = CopyWide(reinterpret_cast<char*>(narrow.data()), out, outMax, &total);
    if (outLength)
        *outLength = SQLSMALLINT(std::min<SQLINTEGER>(total, 32767));
    return WithCutOnConnection(result, cut, hdbc);
}

SQLRETURN SQL_API SQLErrorW(SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt, SQLWCHAR* sqlState, SQLINTEGER* nativeError,
                            SQLWCHAR* message, SQLSMALLINT messageMax, SQLSMALLINT* messageLength)
{
    // These starting values are what the caller receives if the narrow call finds no error and
    // writes nothing: the state "00000" and an empty message.
    SQLCHAR state[6] = "00000";
    std::vector<SQLCHAR> narrow(size_t(kNarrowRoom) + 1, 0);
    SQLRETURN result = SQLError(henv, hdbc, hstmt, state, nativeError, narrow.data(), kNarrowRoom, nullptr);
    // Six units are the five characters of an SQLSTATE and the terminator.
    if (sqlState)
        CopyWide(reinterpret_cast<char*>(state), sqlState, 6, nullptr);
    SQLINTEGER total = 0;
    CopyWide(reinterpret_cast<char*>(narrow.data()), message, messageMax, &total);
    if (messageLength)
        *messageLength = SQLSMALLINT(std::min<SQLINTEGER>(total, 32767));
    return result;
}

// Lengths of text answers are in bytes, as for the narrow call.
SQLRETURN SQL_API SQLGetInfoW(SQLHDBC hdbc, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT bufferLength,
                              SQLSMALLINT* outputLength)
{
    // Other answers are written by the narrow call straight into the caller's buffer.
    if (!IsTextInfo(type))
        return SQLGetInfo(hdbc, type, value, bufferLength, outputLength);
    std::vector<char> narrow(size_t(kNarrowRoom) + 1, 0);
    SQLRETURN result = SQLGetInfo(hdbc, type, narrow.data(), kNarrowRoom, nullptr);
    if (!SQL_SUCCEEDED(result))
        return result;
    SQLINTEGER total = 0;
    // The caller's size is in bytes, so it is halved for CopyWide: 21 bytes give room for 10
    // units.
    bool cut = CopyWide(narrow.data(), static_cast<SQLWCHAR*>(value), bufferLength / 2, &total);
    // Turned back into bytes before the cap, so a total of 5 units is reported as 10 and one of
    // 20000 as 32767.
    if (outputLength)
        *outputLength = SQLSMALLINT(std::min<SQLINTEGER>(total * 2, 32767));
    return WithCutOnConnection(result, cut && value, hdbc);
}

SQLRETURN SQL_API SQLNativeSqlW(SQLHDBC hdbc, SQLWCHAR* in, SQLINTEGER inLength, SQLWCHAR* out, SQLINTEGER outMax,
                                SQLINTEGER* outLength)
{
    NarrowArg text(in, inLength);
    std::vector<SQLCHAR> narrow(size_t(kNarrowRoom) * 4 + 1, 0);
    // A negative size is passed on as it is, so that SQLNativeSql refuses it with its own error;
    // otherwise the narrow call gets the whole buffer, whatever room the caller has.
    SQLINTEGER narrowMax = outMax < 0 ? outMax : SQLINTEGER(narrow.size());
    SQLRETURN result = SQLNativeSql(hdbc, text.Text(), text.Length(), narrow.data(), narrowMax, nullptr);
    if (!SQL_SUCCEEDED(result))
        return result;
    SQLINTEGER total = 0;
    bool cut = CopyWide(reinterpret_cast<char*>(narrow.data()), out, outMax, &total);
    // No cap is needed, as this length is a full SQLINTEGER.
    if (outLength)
        *outLength = total;
    return WithCutOnConnection(result, cut && out, hdbc);
}
