// The host's SQL errors for what SQLite reports: SQLCODE, SQLSTATE, the
// host message id and the host's own message text, never SQLite's words.
#pragma once

#include <cstdint>
#include <string>

namespace kvhost {

struct HostSqlError {
    int32_t sqlcode;
    std::string state;
    std::string text;  // the host's message text, names filled in
};

// The host error for an SQLite error message; `collection` names the
// library that unqualified names resolve to.
HostSqlError hostSqlError(const std::string& sqliteMessage, const std::string& collection);

// "SQL0204" for SQLCODE -204; empty for 0.
std::string sqlMessageId(int32_t sqlcode);

} // namespace kvhost
