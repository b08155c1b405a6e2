// The host's scalar functions that SQLite lacks or gives otherwise: STRIP,
// TRANSLATE, POSSTR, LOCATE, DIGITS, HEX in the host's code page, the
// casting functions (INTEGER, DECIMAL, CHAR ...), MOD and POWER of whole
// numbers, ROUND and TRUNCATE to any place, USER and CURRENT SERVER.
#pragma once

#include <string>

struct sqlite3;

namespace kvhost {

class HostText;

// What the job-dependent functions answer.
struct FunctionContext {
    const HostText* text = nullptr;
    std::string user;
    std::string server;
};

// Registers the functions, the date ones (host_dates.h) and the aggregates
// (host_aggregates.h) on the connection; `context` must outlive it.
void registerHostFunctions(sqlite3* db, const FunctionContext* context);

} // namespace kvhost
