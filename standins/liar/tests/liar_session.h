// One realistic client session through the Driver Manager and the driver:
// sign-on, catalog calls, a prepared SELECT of many rows, long texts read in
// pieces, parameterised INSERTs, a CALL with a result set, commit and a
// reconnect. Each step leaves one transcript line: what it read, or the
// SQLSTATEs of the call that failed (the session stops there).
#pragma once

#include <string>
#include <vector>

namespace liartest {

struct SessionLogin {
    std::string dsn;
    std::string user;
    std::string password;
    int timeoutSeconds = 2;  // login and query timeouts
};

// Runs the session; the transcript, one line per step run.
std::vector<std::string> RunSessionSteps(const SessionLogin& login);

// The rows the session expects to find, made once on a clean connection:
// "made", or the SQLSTATEs of the call that failed.
std::string CreateSessionTables(const SessionLogin& login);

constexpr int kBigRows = 3000;

} // namespace liartest
