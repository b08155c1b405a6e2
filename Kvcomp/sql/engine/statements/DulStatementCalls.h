// How the statement re-issues an ODBC call that answers SQL_STILL_EXECUTING:
// repeated at once, or polled (pumping messages in between, or handing the
// code back to the caller). Internal to the engine's statement files.
#pragma once

#include "DulMessageHandler.h"

#include <sql.h>

#include <algorithm>
#include <vector>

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

// Reads a text into `buffer` (512 bytes to start) with call(data, size,
// &length). A text that filled the buffer may have been cut (some drivers
// report only what fit, without a warning): it is read again into a buffer
// as large as the length given, or twice as large.
template <class Call>
SQLRETURN ReadText(std::vector<SQLCHAR>& buffer, Call call)
{
    const size_t largest = 32767; // a text length is a 16-bit count
    buffer.assign(512, 0);
    for (;;) {
        SQLSMALLINT length = 0;
        const SQLRETURN rc = call(buffer.data(), static_cast<SQLSMALLINT>(buffer.size()), &length);
        const bool cut = SQL_SUCCEEDED(rc) && static_cast<size_t>(length) + 1 >= buffer.size();
        if (!cut || buffer.size() >= largest)
            return rc;
        buffer.assign(std::min(largest, std::max(static_cast<size_t>(length) + 1, buffer.size() * 2)), 0);
    }
}

} // namespace DulStatementCalls
