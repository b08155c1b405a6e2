#include "widetext.h"

#include "exporthelpers.h"
#include "yconnect.h"
#include "yenv.h"
#include "ystmt.h"
#include "yutf16.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kMsgTruncated = 2004;  // 01004

} // namespace

NarrowArg::NarrowArg(const SQLWCHAR* text, SQLINTEGER length) : null_(text == nullptr), length_(length)
{
    if (!text || (length < 0 && length != SQL_NTS))
        return;
    auto* units = reinterpret_cast<const uint16_t*>(text);
    size_t count = length == SQL_NTS ? YUtf16Length(units, SIZE_MAX / 2) : size_t(length);
    text_ = YUtf16ToUtf8(units, count);
    if (length != SQL_NTS)
        length_ = SQLINTEGER(text_.size());
}

bool CopyWide(const char* text, SQLWCHAR* out, SQLINTEGER units, SQLINTEGER* total)
{
    std::u16string wide = YUtf8ToUtf16(text ? text : "");
    if (total)
        *total = SQLINTEGER(wide.size());
    if (!out || units <= 0)
        return !wide.empty();
    size_t n = std::min(wide.size(), size_t(units) - 1);
    std::memcpy(out, wide.data(), n * sizeof(SQLWCHAR));
    out[n] = 0;
    return n < wide.size();
}

SQLRETURN WithCutOnConnection(SQLRETURN result, bool cut, SQLHDBC hdbc)
{
    if (!cut || !SQL_SUCCEEDED(result))
        return result;
    if (YConnect* connection = ConnectionFor(hdbc, false))
        connection->Env()->PostError(kMsgTruncated, 1, false, 0, connection->GetLog(), 0);
    return SQL_SUCCESS_WITH_INFO;
}

SQLRETURN WithCutOnStatement(SQLRETURN result, bool cut, SQLHSTMT hstmt)
{
    if (!cut || !SQL_SUCCEEDED(result))
        return result;
    if (YStmt* statement = StatementFor(hstmt, false))
        statement->Env()->PostError(kMsgTruncated, 1, false, 0, statement->Log(), 0);
    return SQL_SUCCESS_WITH_INFO;
}
