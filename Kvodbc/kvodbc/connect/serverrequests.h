// Requests the connect sequence sends on a connection: deferred set-value
// requests for named server values, and stored procedures by catalogue name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class YConnect;
class YRecord;

// Written now, answered with the next results request (ReadDeferredReplies).
bool SetServerValueShort(YConnect& connection, int32_t nameId, int16_t value);
bool SetServerValueLong(YConnect& connection, int32_t nameId, int32_t value);
bool SetServerValueText(YConnect& connection, int32_t nameId, const char* text, int32_t width = 20);

struct RequestOutcome {
    bool exchangeFailed = false;
    bool error = false;
    bool warning = false;
    bool failed() const { return exchangeFailed || error; }
};
// Sends what is written and reads the replies.
RequestOutcome ReadDeferredReplies(YConnect& connection);

struct ProcedureResult {
    RequestOutcome outcome;
    // The rows of the reply: each row's fields as text.
    std::vector<std::vector<std::string>> rows;
};
ProcedureResult RunStoredProcedure(YConnect& connection, int32_t procedureId,
                                   const std::vector<std::pair<std::string, std::string>>& parameters);
