// One realistic client session through the Driver Manager and the driver:
// sign-on, catalog calls, a prepared SELECT of many rows, long texts read in
// pieces, parameterised INSERTs, a CALL with a result set, commit and a
// reconnect. Each step leaves one transcript line: what it read, or the
// SQLSTATEs of the call that failed (the session stops there).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace liartest {

struct SessionLogin {
    std::string dsn;
    std::string user;
    std::string password;
    int timeoutSeconds = 2;  // login and query timeouts
};

// Runs the session; the transcript, one line per step run. `afterStep`,
// when given, is called with each step's name once the step has run.
std::vector<std::string> RunSessionSteps(const SessionLogin& login,
                                         const std::function<void(const std::string&)>& afterStep = {});

// Signs on, stops the host with SIGSTOP, and has one thread wait for a
// SELECT without a query timeout while another calls SQLCancel on it; the
// host goes on afterwards. The transcript: the sign-on, then the SELECT's
// outcome and whether SQLCancel answered.
std::vector<std::string> RunCancelSession(const SessionLogin& login, int hostPid);

// Calls on the connection alone, each a transcript line ("NAME: ok" or
// "NAME: error STATES [texts]") and each run whatever came before: sign-on
// (login timeout 2), the connection timeout when `connectionTimeout` is not
// 0, autocommit off, one INSERT (query timeout 2), commit, autocommit on,
// autocommit on again, disconnect; the first `steps` of them. No connection
// query timeout is set.
std::vector<std::string> RunConnectionCallsSession(const SessionLogin& login, int connectionTimeout,
                                                   size_t steps = SIZE_MAX);

// How a statement stands when it is let go: prepared with a marker (never
// kept in the statement cache, so letting it go sends its release), or also
// executed with its rows read to the end (a close is owed) or one row read.
enum class StatementLeft { Prepared, ReadToEnd, CursorOpen };

// A statement let go while the host may leave the replies of its letting go
// unanswered: sign-on (login timeout 2) with the connection timeout, the
// statement under the given query timeout, SQLFreeHandle, and a count on a
// new statement; the first `steps` of them. The free's line gives the whole
// seconds it took ("free: ok, 1 s").
std::vector<std::string> RunStatementReleaseSession(const SessionLogin& login, int connectionTimeout, int queryTimeout,
                                                    StatementLeft left, size_t steps = SIZE_MAX);

// The rows the session expects to find, made once on a clean connection:
// "made", or the SQLSTATEs of the call that failed.
std::string CreateSessionTables(const SessionLogin& login);

constexpr int kBigRows = 3000;

} // namespace liartest
