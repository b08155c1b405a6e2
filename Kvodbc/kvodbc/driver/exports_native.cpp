// SQLNativeSql: the text as the driver sends it to the host, translated by
// the driver's SQL front end with the connection's date settings.
#include "exporthelpers.h"
#include "sqlnative.h"
#include "yconnect.h"
#include "yenv.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kMsgSyntaxError = 2054;   // SQLSTATE 37000, with the parser's text
constexpr int kMsgTruncated = 2004;     // 01004
constexpr int kMsgBadLength = 2114;     // S1090
constexpr int kMsgSequence = 2108;      // S1010

NativeSqlSettings SettingsOf(YConnect& connection)
{
    NativeSqlSettings settings;
    settings.yearWindow = (connection.settings.marks2 & 0x8000) != 0;
    settings.pivot = connection.settings.yearWindow;
    settings.zeroDateMode = connection.settings.zeroDateMode;
    settings.hostLevel402 = connection.TransportOpen() && connection.GetServerLevel() >= 4.02;
    return settings;
}

// Copies the native text; a buffer too small gets what fits and 01004.
SQLRETURN HandOut(YConnect& connection, const std::string& text, SQLCHAR* out, SQLINTEGER outMax,
                  SQLINTEGER* outLength)
{
    if (outLength)
        *outLength = SQLINTEGER(text.size());
    if (!out)
        return SQL_SUCCESS;
    size_t room = outMax > 0 ? size_t(outMax) - 1 : 0;
    size_t n = std::min(room, text.size());
    if (outMax > 0) {
        std::memcpy(out, text.data(), n);
        out[n] = '\0';
    }
    if (n == text.size())
        return SQL_SUCCESS;
    connection.Env()->PostError(kMsgTruncated, 99, false, 0, connection.GetLog(), 0);
    return SQL_SUCCESS_WITH_INFO;
}

} // namespace

SQLRETURN SQL_API SQLNativeSql(SQLHDBC hdbc, SQLCHAR* in, SQLINTEGER inLength, SQLCHAR* out, SQLINTEGER outMax,
                               SQLINTEGER* outLength)
{
    YConnect* connection = ConnectionFor(hdbc, true);
    if (!connection)
        return SQL_INVALID_HANDLE;
    if (!in || (inLength < 0 && inLength != SQL_NTS) || outMax < 0) {
        connection->Env()->PostError(kMsgBadLength, 99, false, 0, connection->GetLog(), 0);
        return SQL_ERROR;
    }
    // A server level not known yet is asked of the host, whose next reply
    // another statement's call may be waiting for.
    if (connection->TransportOpen() && connection->serverLevel == 0 && connection->HasActiveStatement()) {
        connection->Env()->PostError(kMsgSequence, 99, false, 0, connection->GetLog(), 0);
        return SQL_ERROR;
    }
    int length = inLength == SQL_NTS ? int(std::strlen(reinterpret_cast<const char*>(in))) : int(inLength);
    NativeSqlResult result = nativeSql(reinterpret_cast<const char*>(in), length, SettingsOf(*connection));
    if (!result.ok) {
        connection->Env()->PostErrorWithText(kMsgSyntaxError, result.errorText.c_str(), connection->GetLog());
        return SQL_ERROR;
    }
    return HandOut(*connection, result.text, out, outMax, outLength);
}
