// How the statement re-issues an ODBC call that answers SQL_STILL_EXECUTING:
// repeated at once, or polled (pumping messages in between, or handing the
// code back to the caller). Internal to the engine's statement files.
#pragma once

#include "DulMessageHandler.h"

#include <sql.h>

namespace DulStatementCalls {

// Makes the call again while the driver still works, without pumping.
template <class Call>
SQLRETURN Repeat(Call call)
{
    SQLRETURN rc = call();
    while (rc == SQL_STILL_EXECUTING)
        rc = call();
    return rc;
}

// With returnWhileExecuting set, one call whose code goes back as it is;
// otherwise the call is made again, with the messages pumped in between,
// until the driver is done.
template <class Call>
SQLRETURN Poll(Call call, int returnWhileExecuting)
{
    SQLRETURN rc = call();
    while (rc == SQL_STILL_EXECUTING && !returnWhileExecuting) {
        DulMessageHandler::CheckMessages(0);
        rc = call();
    }
    return rc;
}

} // namespace DulStatementCalls
