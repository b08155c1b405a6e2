/*
 * Drives the ODBC driver through fixed sessions and turns each into lines of text that can be
 * compared between runs. Results are reduced to counts and a hash. In most sessions a failed call
 * throws a Failure carrying its diagnostics, which the session's step loop or catch block writes
 * as an error line; the connection calls session records return codes directly. The tables must
 * have been made by CreateSessionTables before the other sessions can read them.
 */
#include "liar_session.h"

#include <sql.h>
#include <sqlext.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <functional>
#include <memory>
#include <vector>
#include <string>

namespace liartest {

namespace {

// A failed call: the states of its diagnostics ("" for a record without one),
// then their message texts in brackets, so a transcript says what went wrong.
struct Failure {
    // Either "none" or a form such as "HYT00,HY000 [first text | second text]". Error lines carry
    // it unchanged, so whoever reads a transcript depends on the commas and the bracket.
    std::string states;
};

// Records are numbered from 1 and read until the call no longer returns SQL_SUCCESS. This has to
// run before another call on the same handle, which would clear them.
std::string StatesOf(SQLSMALLINT type, SQLHANDLE handle)
{
    std::string states, texts;
    SQLCHAR state[6], text[512];
    SQLINTEGER native;
    SQLSMALLINT length;
    for (SQLSMALLINT i = 1; SQLGetDiagRec(type, handle, i, state, &native, text, sizeof text, &length) == SQL_SUCCESS;
         ++i) {
        states += (i == 1 ? "" : ",") + std::string(reinterpret_cast<char*>(state));
        texts += (i == 1 ? "" : " | ") + std::string(reinterpret_cast<char*>(text));
    }
    return states.empty() ? "none" : states + " [" + texts + "]";
}

// SQL_SUCCESS_WITH_INFO passes, so a value cut to its buffer is no failure. SQL_NO_DATA does
// throw, which is why the fetch loops test for it before they come here.
void Check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle)
{
    if (!SQL_SUCCEEDED(rc))
        throw Failure{StatesOf(type, handle)};
}

// ODBC takes input text through pointers that are not const. The pointer lives only as long as the
// string: a literal's temporary lasts for the one call, so this must not be used for a bound
// parameter.
SQLCHAR* Text(const std::string& s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.c_str())); }

// FNV-1a over the bytes, then one more round with 0xFF as an end mark, so that "ab", "c" and "a",
// "bc" hash differently. The unsigned char keeps bytes from 0x80 up from being sign-extended, and
// the multiplication wraps by definition.
uint64_t Hash(uint64_t h, const std::string& s)
{
    for (unsigned char c : s)
        h = (h ^ c) * 1099511628211ull;
    return (h ^ 0xFF) * 1099511628211ull;
}

// Every row's columns as text, hashed, with the row count.
std::string ReadAll(SQLHSTMT s, SQLSMALLINT columns)
{
    // An empty result gives "0 rows 14695981039346656037", the unchanged start value. The hash
    // depends on the order of the rows, so a query of several rows needs a fixed order to be
    // comparable.
    uint64_t h = 14695981039346656037ull;
    int rows = 0;
    SQLRETURN rc;
    while ((rc = SQLFetch(s)) != SQL_NO_DATA) {
        Check(rc, SQL_HANDLE_STMT, s);
        ++rows;
        for (SQLSMALLINT c = 1; c <= columns; ++c) {
            char value[256];
            SQLLEN length = 0;
            // At most 255 characters of a column come back here, and a longer value is hashed by
            // that beginning. For a NULL the driver sets only the length and leaves the buffer
            // alone, so the buffer must not be read then.
            Check(SQLGetData(s, SQLUSMALLINT(c), SQL_C_CHAR, value, sizeof value, &length), SQL_HANDLE_STMT, s);
            h = Hash(h, length == SQL_NULL_DATA ? "<null>" : value);
        }
    }
    return std::to_string(rows) + " rows " + std::to_string(h);
}

// The answer is a single row, so the line reads "1 rows" and a hash of the number's digits; the
// number itself does not appear.
std::string Count(SQLHSTMT s)
{
    Check(SQLExecDirect(s, Text("SELECT COUNT(*) FROM LIARLIB.BIG"), SQL_NTS), SQL_HANDLE_STMT, s);
    return ReadAll(s, 1);
}

// Owns one environment and one connection handle. The constructor only allocates them; Connect
// signs on and reports failure by throwing, and the destructor lets go of whatever state is left.
class Session {
public:
    explicit Session(const SessionLogin& login) : login_(login)
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
        // The version has to be set on the environment before a connection handle can be allocated
        // from it.
        SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
    }
    ~Session()
    {
        // The order is fixed by ODBC: a connected handle cannot be freed, nor an environment that
        // still has connections. Results are ignored, as the connection may never have been made.
        SQLDisconnect(dbc_);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        SQLFreeHandle(SQL_HANDLE_ENV, env_);
    }

    // The Session keeps ownership; the caller must not free the handle.
    SQLHDBC Connection() const { return dbc_; }

    std::string Connect()
    {
        // The login timeout only has an effect when it is set before SQLConnect.
        SQLSetConnectAttr(dbc_, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(intptr_t(login_.timeoutSeconds)), 0);
        Check(SQLConnect(dbc_, Text(login_.dsn), SQL_NTS, Text(login_.user), SQL_NTS, Text(login_.password), SQL_NTS),
              SQL_HANDLE_DBC, dbc_);
        // The connection's own exchanges (commit) wait no longer than its statements.
        Check(SQLSetConnectOption(dbc_, SQL_QUERY_TIMEOUT, SQLULEN(login_.timeoutSeconds)), SQL_HANDLE_DBC, dbc_);
        return "signed on";
    }

    // Runs `work` on a fresh statement with the query timeout.
    std::string OnStatement(const std::function<std::string(SQLHSTMT)>& work)
    {
        SQLHSTMT s;
        Check(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &s), SQL_HANDLE_DBC, dbc_);
        std::string result;
        // Once the handle is allocated, both ways out must free it. The diagnostics were copied
        // into the Failure before the throw, so freeing the handle loses none of them.
        try {
            Check(SQLSetStmtAttr(s, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(intptr_t(login_.timeoutSeconds)), 0),
                  SQL_HANDLE_STMT, s);
            result = work(s);
        } catch (...) {
            SQLFreeHandle(SQL_HANDLE_STMT, s);
            throw;
        }
        SQLFreeHandle(SQL_HANDLE_STMT, s);
        return result;
    }

    std::string Commit()
    {
        Check(SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_COMMIT), SQL_HANDLE_DBC, dbc_);
        return "committed";
    }

    // Unlike Recover, a failed disconnect counts as an error here. Connect sets both timeouts
    // again.
    std::string Reconnect()
    {
        Check(SQLDisconnect(dbc_), SQL_HANDLE_DBC, dbc_);
        return Connect();
    }

    // After a failure: the connection let go whatever state it is in, and
    // made again.
    std::string Recover()
    {
        // The result is ignored because a broken connection may refuse an orderly disconnect.
        // Failures of the two calls after it still throw, and become the "recovery: error" line.
        SQLDisconnect(dbc_);
        Connect();
        // Same query and same form as the "count" step, so the text can be compared with the clean
        // session's last line.
        return OnStatement(Count);
    }

private:
    SessionLogin login_;
    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
};

std::string Catalog(SQLHSTMT s)
{
    Check(SQLTables(s, nullptr, 0, Text("LIARLIB"), SQL_NTS, Text("%"), SQL_NTS, nullptr, 0), SQL_HANDLE_STMT, s);
    std::string tables = ReadAll(s, 3);
    // The statement is used again, and SQLColumns would fail with an invalid cursor state while
    // the cursor of SQLTables is open.
    SQLCloseCursor(s);
    Check(SQLColumns(s, nullptr, 0, Text("LIARLIB"), SQL_NTS, Text("BIG"), SQL_NTS, Text("%"), SQL_NTS),
          SQL_HANDLE_STMT, s);
    return tables + "; " + ReadAll(s, 4);
}

std::string PreparedSelect(SQLHSTMT s)
{
    // ORDER BY fixes the row order that the hash in ReadAll depends on.
    Check(SQLPrepare(s, Text("SELECT ID, NAME FROM LIARLIB.BIG ORDER BY ID"), SQL_NTS), SQL_HANDLE_STMT, s);
    Check(SQLExecute(s), SQL_HANDLE_STMT, s);
    return ReadAll(s, 2);
}

// Each long text read in pieces of 500 bytes.
std::string LongTexts(SQLHSTMT s)
{
    Check(SQLExecDirect(s, Text("SELECT BODY FROM LIARLIB.TEXTS ORDER BY ID"), SQL_NTS), SQL_HANDLE_STMT, s);
    uint64_t h = 14695981039346656037ull;
    size_t total = 0;
    SQLRETURN rc;
    while ((rc = SQLFetch(s)) != SQL_NO_DATA) {
        Check(rc, SQL_HANDLE_STMT, s);
        std::string text;
        char piece[501];
        SQLLEN length = 0;
        // A buffer of 501 holds 500 characters and the terminator. A text of 1200 comes as 500,
        // 500 and 200, then SQL_NO_DATA; the cut pieces return SQL_SUCCESS_WITH_INFO, which Check
        // lets through.
        while ((rc = SQLGetData(s, 1, SQL_C_CHAR, piece, sizeof piece, &length)) != SQL_NO_DATA) {
            Check(rc, SQL_HANDLE_STMT, s);
            text += piece;
        }
        total += text.size();
        // The joined text is hashed once, so the result does not depend on where the pieces were
        // cut.
        h = Hash(h, text);
    }
    return std::to_string(total) + " bytes " + std::to_string(h);
}

std::string Inserts(SQLHSTMT s)
{
    // Rows left by an earlier session would change the count and the sum below, and with them the
    // transcript.
    Check(SQLExecDirect(s, Text("DELETE FROM LIARLIB.NOTES"), SQL_NTS), SQL_HANDLE_STMT, s);
    Check(SQLPrepare(s, Text("INSERT INTO LIARLIB.NOTES (ID, TXT) VALUES (?, ?)"), SQL_NTS), SQL_HANDLE_STMT, s);
    // The driver keeps the addresses of these three variables and reads them at each SQLExecute,
    // so they have to stay in place until the parameters are reset.
    SQLINTEGER id = 0;
    char text[21] = "";
    SQLLEN textLength = SQL_NTS;
    Check(SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &id, 0, nullptr), SQL_HANDLE_STMT, s);
    Check(SQLBindParameter(s, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 20, 0, text, sizeof text, &textLength),
          SQL_HANDLE_STMT, s);
    std::string counts;
    // The loop variable is itself the bound parameter: counting it up is what gives the next row
    // its ID.
    for (id = 1; id <= 5; ++id) {
        std::snprintf(text, sizeof text, "note %d", int(id));
        Check(SQLExecute(s), SQL_HANDLE_STMT, s);
        SQLLEN rows = -1;
        Check(SQLRowCount(s, &rows), SQL_HANDLE_STMT, s);
        // Five inserts of one row each give "11111"; the query after them then sees a count of 5
        // and a sum of 15.
        counts += std::to_string(rows);
    }
    SQLFreeStmt(s, SQL_RESET_PARAMS);
    Check(SQLExecDirect(s, Text("SELECT COUNT(*), SUM(ID) FROM LIARLIB.NOTES"), SQL_NTS), SQL_HANDLE_STMT, s);
    return counts + " then " + ReadAll(s, 2);
}

std::string Call(SQLHSTMT s)
{
    SQLINTEGER customer = 1001;
    Check(SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &customer, 0, nullptr),
          SQL_HANDLE_STMT, s);
    Check(SQLExecDirect(s, Text("{CALL KVDEMO.CUSTOMER_ORDERS(?)}"), SQL_NTS), SQL_HANDLE_STMT, s);
    SQLSMALLINT columns = 0;
    // The number of columns is asked from the driver after the call and tells ReadAll how far to
    // read in each row.
    Check(SQLNumResultCols(s, &columns), SQL_HANDLE_STMT, s);
    return std::to_string(columns) + " columns " + ReadAll(s, columns);
}

} // namespace

// Runs the steps in order and stops at the first failure, after which one recovery is tried. The
// transcript has a line for each step tried, and after a failure one recovery line more. afterStep
// is called only for steps that succeeded.
std::vector<std::string> RunSessionSteps(const SessionLogin& login,
                                         const std::function<void(const std::string&)>& afterStep)
{
    Session session(login);
    using Step = std::pair<const char*, std::function<std::string()>>;
    const Step steps[] = {
        {"connect", [&] { return session.Connect(); }},
        {"catalog", [&] { return session.OnStatement(Catalog); }},
        {"select", [&] { return session.OnStatement(PreparedSelect); }},
        {"long texts", [&] { return session.OnStatement(LongTexts); }},
        {"inserts", [&] { return session.OnStatement(Inserts); }},
        {"call", [&] { return session.OnStatement(Call); }},
        {"commit", [&] { return session.Commit(); }},
        {"reconnect", [&] { return session.Reconnect(); }},
        {"count", [&] { return session.OnStatement(Count); }},
    };
    std::vector<std::string> transcript;
    for (const Step& step : steps) {
        try {
            // When the step throws, nothing has been added yet, so the catch block writes the only
            // line for it.
            transcript.push_back(std::string(step.first) + ": " + step.second());
        } catch (const Failure& failure) {
            transcript.push_back(std::string(step.first) + ": error " + failure.states);
            break;
        }
        if (afterStep)
            afterStep(step.first);
    }
    // A failed connect also leads here. The transcript cannot be empty, since the first step adds
    // a line whether it works or not.
    if (transcript.back().find(": error ") != std::string::npos) {
        try {
            transcript.push_back("recovery: " + session.Recover());
        } catch (const Failure& failure) {
            transcript.push_back("recovery: error " + failure.states);
        }
    }
    return transcript;
}

namespace {

// Stops the process and returns once it has stopped (the signal takes effect later).
void StopProcess(int pid)
{
    ::kill(pid, SIGSTOP);
    for (;;) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        size_t state = line.rfind(')');
        // The line looks like "4711 (kvhost) T 1", with the state two places after the bracket.
        // The last bracket is searched because the program name may contain brackets itself. If
        // the process is gone the line is empty, and the loop ends instead of waiting forever.
        if (state == std::string::npos || state + 2 >= line.size() || line[state + 2] == 'T')
            return;
        std::this_thread::yield();
    }
}

// Whether the thread sleeps in poll (the transport's wait for bytes).
bool WaitsInPoll(pid_t thread)
{
    // wchan names the kernel function a thread sleeps in. The path goes through self, so the
    // thread must belong to this process.
    std::ifstream wchan("/proc/self/task/" + std::to_string(thread) + "/wchan");
    std::string where;
    std::getline(wchan, where);
    return where.find("poll") != std::string::npos;
}

} // namespace

namespace {

// A SELECT without a query timeout on a stopped host, cancelled from another
// thread once it waits in the transport's poll.
std::string CancelWaitingSelect(SQLHSTMT s, int hostPid)
{
    // OnStatement has already set a timeout; it is taken off so that the wait cannot end by itself
    // before the cancel.
    SQLSetStmtAttr(s, SQL_ATTR_QUERY_TIMEOUT, nullptr, 0);
    StopProcess(hostPid);
    std::atomic<pid_t> waiter{0};
    // Not atomic, because it is read only after join, which orders the write before the read. It
    // starts as an error so that only a real success counts.
    SQLRETURN cancelled = SQL_ERROR;
    // Started before the SELECT, which blocks this thread. It spins until the thread id is known
    // and that thread sleeps in poll, so the cancel does not arrive before there is something to
    // cancel.
    std::thread canceller([&] {
        while (waiter == 0 || !WaitsInPoll(waiter))
            std::this_thread::yield();
        cancelled = SQLCancel(s);
    });
    waiter = static_cast<pid_t>(::syscall(SYS_gettid));
    SQLRETURN rc = SQLExecDirect(s, Text("SELECT COUNT(*) FROM LIARLIB.BIG"), SQL_NTS);
    // The host continues only after the cancel was sent, or its answer could end the SELECT first.
    // It also continues before Check can throw, so an error does not leave it stopped.
    canceller.join();
    ::kill(hostPid, SIGCONT);
    if (cancelled != SQL_SUCCESS)
        return "SQLCancel failed";
    // A cancelled SELECT leaves through this throw, and its states become the "select: error"
    // line. The return below is reached only when the SELECT succeeded after all.
    Check(rc, SQL_HANDLE_STMT, s);
    return "not cancelled";
}

} // namespace

std::vector<std::string> RunCancelSession(const SessionLogin& login, int hostPid)
{
    Session session(login);
    std::vector<std::string> transcript;
    try {
        transcript.push_back("connect: " + session.Connect());
        transcript.push_back(
            "select: " + session.OnStatement([hostPid](SQLHSTMT s) { return CancelWaitingSelect(s, hostPid); }));
    } catch (const Failure& failure) {
        // An empty transcript means that Connect threw; otherwise its line is there and the SELECT
        // failed.
        transcript.push_back(std::string(transcript.empty() ? "connect" : "select") + ": error " + failure.states);
    }
    return transcript;
}

// Makes the first `steps` of seven calls and goes on after a failure, so each outcome gets its own
// line. Steps are not lines: with a connection timeout, connect adds two. The handles are held
// directly, without a Session, whose destructor would disconnect a session cut short.
std::vector<std::string> RunConnectionCallsSession(const SessionLogin& login, int connectionTimeout, size_t steps)
{
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    std::vector<std::string> transcript;
    auto line = [&](const char* name, SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle) {
        transcript.push_back(std::string(name) + ": " + (SQL_SUCCEEDED(rc) ? "ok" : "error " + StatesOf(type, handle)));
    };
    auto autocommit = [&](const char* name, intptr_t on) {
        line(name, SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(on), 0), SQL_HANDLE_DBC, dbc);
    };
    auto connect = [&] {
        SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(intptr_t(login.timeoutSeconds)), 0);
        line("connect",
             SQLConnect(dbc, Text(login.dsn), SQL_NTS, Text(login.user), SQL_NTS, Text(login.password), SQL_NTS),
             SQL_HANDLE_DBC, dbc);
        if (connectionTimeout != 0)
            line("connection timeout",
                 SQLSetConnectAttr(dbc, SQL_ATTR_CONNECTION_TIMEOUT,
                                   reinterpret_cast<SQLPOINTER>(intptr_t(connectionTimeout)), 0),
                 SQL_HANDLE_DBC, dbc);
    };
    auto insert = [&] {
        SQLHSTMT s = SQL_NULL_HSTMT;
        SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, dbc, &s);
        if (!SQL_SUCCEEDED(rc)) {
            // No statement exists yet, so the diagnostics are on the connection; further down they
            // are on the statement and must be read before it is freed.
            line("insert", rc, SQL_HANDLE_DBC, dbc);
            return;
        }
        SQLSetStmtAttr(s, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(intptr_t(login.timeoutSeconds)), 0);
        rc = SQLExecDirect(s, Text("INSERT INTO LIARLIB.NOTES (ID, TXT) VALUES (99, 'connection calls')"), SQL_NTS);
        line("insert", rc, SQL_HANDLE_STMT, s);
        SQLFreeHandle(SQL_HANDLE_STMT, s);
    };
    const std::function<void()> all[] = {
        connect,
        [&] { autocommit("autocommit off", SQL_AUTOCOMMIT_OFF); },
        insert,
        [&] { line("commit", SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT), SQL_HANDLE_DBC, dbc); },
        [&] { autocommit("autocommit on", SQL_AUTOCOMMIT_ON); },
        [&] { autocommit("autocommit on again", SQL_AUTOCOMMIT_ON); },
        [&] { line("disconnect", SQLDisconnect(dbc), SQL_HANDLE_DBC, dbc); },
    };
    for (size_t i = 0; i < std::size(all) && i < steps; ++i)
        all[i]();
    // A session cut short leaves the connection as it is: letting it go
    // would read replies of its own.
    if (steps >= std::size(all)) {
        // Repeats the last step in case that one failed, since the handle can be freed only when
        // disconnected.
        SQLDisconnect(dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
    }
    return transcript;
}

namespace {

// A SELECT with a marker, never kept in the statement cache: letting it go
// sends its release. Executed, its cursor read to the end (a close is owed)
// or left open after one row.
std::string LeaveStatement(SQLHSTMT s, StatementLeft left)
{
    // Static because the statement outlives this function with the address still bound. IDs start
    // at 1, so the query gives the nine rows 1 to 9.
    static SQLINTEGER below = 10;
    Check(SQLPrepare(s, Text("SELECT ID FROM LIARLIB.BIG WHERE ID < ?"), SQL_NTS), SQL_HANDLE_STMT, s);
    if (left == StatementLeft::Prepared)
        return "prepared";
    Check(SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &below, 0, nullptr), SQL_HANDLE_STMT,
          s);
    Check(SQLExecute(s), SQL_HANDLE_STMT, s);
    Check(SQLFetch(s), SQL_HANDLE_STMT, s);
    if (left == StatementLeft::CursorOpen)
        return "cursor open";
    SQLRETURN rc;
    while ((rc = SQLFetch(s)) != SQL_NO_DATA)
        Check(rc, SQL_HANDLE_STMT, s);
    return "read to the end";
}

// SQLFreeHandle of the statement: "ok, N s" with the whole seconds it took.
std::string FreeTimed(SQLHSTMT s)
{
    auto start = std::chrono::steady_clock::now();
    // When the free fails the handle stays valid, so its diagnostics can still be read. The cast
    // below cuts off fractions: 1.9 seconds are reported as 1.
    Check(SQLFreeHandle(SQL_HANDLE_STMT, s), SQL_HANDLE_STMT, s);
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    return "ok, " + std::to_string(seconds.count()) + " s";
}

} // namespace

std::vector<std::string> RunStatementReleaseSession(const SessionLogin& login, int connectionTimeout, int queryTimeout,
                                                    StatementLeft left, size_t steps)
{
    // Held by pointer so that a session cut short can be released without its destructor running.
    auto session = std::make_unique<Session>(login);
    SQLHDBC dbc = session->Connection();
    SQLHSTMT s = SQL_NULL_HSTMT;
    using Step = std::pair<const char*, std::function<std::string()>>;
    const Step all[] = {
        {"connect",
         [&] {
             std::string line = session->Connect();
             Check(SQLSetConnectAttr(dbc, SQL_ATTR_CONNECTION_TIMEOUT,
                                     reinterpret_cast<SQLPOINTER>(intptr_t(connectionTimeout)), 0),
                   SQL_HANDLE_DBC, dbc);
             return line;
         }},
        {"statement",
         [&] {
             Check(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &s), SQL_HANDLE_DBC, dbc);
             SQLSetStmtAttr(s, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(intptr_t(queryTimeout)), 0);
             return LeaveStatement(s, left);
         }},
        {"free", [&] { return FreeTimed(s); }},
        {"count", [&] { return session->OnStatement(Count); }},
    };
    std::vector<std::string> transcript;
    for (size_t i = 0; i < std::size(all) && i < steps; ++i) {
        // A failure does not end the loop: the count after a failed free shows whether the
        // connection can still be used.
        try {
            transcript.push_back(std::string(all[i].first) + ": " + all[i].second());
        } catch (const Failure& failure) {
            transcript.push_back(std::string(all[i].first) + ": error " + failure.states);
        }
    }
    // A session cut short leaves the connection as it is: letting it go
    // would read replies of its own.
    if (steps < std::size(all))
        session.release();
    return transcript;
}

// Returns exactly "made" on success, which the rig compares with; another answer ends up in its
// problem text.
std::string CreateSessionTables(const SessionLogin& login)
{
    Session session(login);
    try {
        session.Connect();
        session.OnStatement([](SQLHSTMT s) {
            const char* setup[] = {
                "CREATE LIBRARY LIARLIB",
                "CREATE TABLE LIARLIB.BIG (ID INTEGER NOT NULL, NAME VARCHAR(40))",
                "CREATE TABLE LIARLIB.TEXTS (ID INTEGER NOT NULL, BODY VARCHAR(8000))",
                "CREATE TABLE LIARLIB.NOTES (ID INTEGER NOT NULL, TXT VARCHAR(20))",
                "CREATE TABLE LIARLIB.TENS (D INTEGER NOT NULL, T VARCHAR(1))",
            };
            for (const char* sql : setup)
                Check(SQLExecDirect(s, Text(sql), SQL_NTS), SQL_HANDLE_STMT, s);
            // The big table from a table of digits: one request, not one per row.
            Check(SQLPrepare(s, Text("INSERT INTO LIARLIB.TENS (D, T) VALUES (?, ?)"), SQL_NTS), SQL_HANDLE_STMT, s);
            SQLINTEGER digit = 0;
            char text[2] = "";
            SQLLEN nts = SQL_NTS;
            SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &digit, 0, nullptr);
            SQLBindParameter(s, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, text, sizeof text, &nts);
            // The bound variable counts the loop, and text holds the same digit before its
            // terminator, so the rows run from (0, '0') to (9, '9').
            for (digit = 0; digit < 10; ++digit) {
                text[0] = char('0' + digit);
                Check(SQLExecute(s), SQL_HANDLE_STMT, s);
            }
            SQLFreeStmt(s, SQL_RESET_PARAMS);
            // Three values of A.D times ten each for the others make 3000 rows. The digits 0, 0,
            // 0, 0 give ID 1 and 'row 0000'; 2, 9, 9, 9 give ID 3000 and 'row 2999'.
            Check(SQLExecDirect(s, Text("INSERT INTO LIARLIB.BIG (ID, NAME) SELECT A.D * 1000 + B.D * 100 + C.D * 10 + E.D + 1, "
                                        "'row ' CONCAT A.T CONCAT B.T CONCAT C.T CONCAT E.T FROM LIARLIB.TENS A, "
                                        "LIARLIB.TENS B, LIARLIB.TENS C, LIARLIB.TENS E WHERE A.D < 3"),
                               SQL_NTS),
                  SQL_HANDLE_STMT, s);
            for (int i = 1; i <= 3; ++i) {
                std::string body;
                // The bodies grow to just over 2000, 4000 and 6000 characters, within the column's
                // 8000. Each phrase holds its own offset, so a lost or moved piece changes the
                // text. It has no quote, so it can stand in the SQL literal as it is.
                while (body.size() < size_t(2000 * i))
                    body += "text " + std::to_string(i) + " goes on at " + std::to_string(body.size()) + "; ";
                std::string sql = "INSERT INTO LIARLIB.TEXTS (ID, BODY) VALUES (" + std::to_string(i) + ", '" + body + "')";
                Check(SQLExecDirect(s, Text(sql), SQL_NTS), SQL_HANDLE_STMT, s);
            }
            return std::string();
        });
        return "made";
    } catch (const Failure& failure) {
        return "failed: " + failure.states;
    }
}

} // namespace liartest
