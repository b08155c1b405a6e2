// The diagnostic entry points in their wide forms: the same records as the
// narrow ones, their texts converted from UTF-8 here, lengths of record
// texts in characters and of fields in bytes. Reading records adds none.
#include "diagread.h"
#include "wideout.h"

#include <algorithm>
#include <climits>

using namespace kvojdbc;

namespace {

void copyWideState(SQLWCHAR* dst, const std::string& state)
{
    if (dst)
        CopyWide(std::string_view(state).substr(0, 5), dst, 6, nullptr);
}

SQLRETURN wideRecordOut(const DiagRead& d, SQLWCHAR* state, SQLINTEGER* nativeError, SQLWCHAR* text, SQLSMALLINT bufLen,
                        SQLSMALLINT* textLen)
{
    copyWideState(state, d.state);
    if (nativeError)
        *nativeError = d.nativeError;
    SQLINTEGER total = 0;
    CopyWide(d.text, nullptr, 0, &total);
    if (textLen)
        *textLen = static_cast<SQLSMALLINT>(std::min<SQLINTEGER>(total, SHRT_MAX));
    // A native record goes whole or not at all.
    if (d.native && (!text || bufLen < total + 1))
        return SQL_SUCCESS_WITH_INFO;
    if (!text || bufLen <= 0)
        return total ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
    return CopyWide(d.text, text, bufLen, nullptr) ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

} // namespace

KVOJDBC_EXPORT SQLRETURN SQL_API SQLGetDiagRecW(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT number, SQLWCHAR* state,
                                                SQLINTEGER* nativeError, SQLWCHAR* text, SQLSMALLINT bufLen, SQLSMALLINT* textLen)
{
    Call c;
    DiagRead d;
    SQLRETURN rc = readRecord(c, type, handle, number, d);
    return rc == SQL_SUCCESS ? wideRecordOut(d, state, nativeError, text, bufLen, textLen) : rc;
}

KVOJDBC_EXPORT SQLRETURN SQL_API SQLErrorW(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt, SQLWCHAR* state, SQLINTEGER* nativeError,
                                           SQLWCHAR* text, SQLSMALLINT bufLen, SQLSMALLINT* textLen)
{
    Call c;
    DiagRead d;
    Target t = errorTarget(env, dbc, stmt);
    SQLRETURN rc = readRecord(c, t.type, t.handle, 1, d, true);
    return rc == SQL_SUCCESS ? wideRecordOut(d, state, nativeError, text, bufLen, textLen) : rc;
}

// Every field served is text; its buffer and length are in bytes.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLGetDiagFieldW(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT number, SQLSMALLINT id,
                                                  SQLPOINTER info, SQLSMALLINT bufLen, SQLSMALLINT* lenOut)
{
    Call c;
    std::string answer;
    SQLRETURN rc = diagFieldText(c, type, handle, number, id, answer);
    if (rc != SQL_SUCCESS)
        return rc;
    SQLINTEGER total = 0;
    bool cut = CopyWide(answer, static_cast<SQLWCHAR*>(info), bufLen / 2, &total);
    if (lenOut)
        *lenOut = static_cast<SQLSMALLINT>(std::min<SQLINTEGER>(total * 2, SHRT_MAX));
    return cut ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}
