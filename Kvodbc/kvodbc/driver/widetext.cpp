/*
 * Turns a successful narrow result into SQL_SUCCESS_WITH_INFO when the wide text was cut, and
 * posts the truncation message through the environment of the connection or statement.
 */
#include "widetext.h"

#include "exporthelpers.h"
#include "yconnect.h"
#include "yenv.h"
#include "ystmt.h"

namespace {

constexpr int32_t kMsgTruncated = 2004;  // 01004

} // namespace

SQLRETURN WithCutOnConnection(SQLRETURN result, bool cut, SQLHDBC hdbc)
{
    // A failed result passes unchanged, so a cut never hides an error.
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
