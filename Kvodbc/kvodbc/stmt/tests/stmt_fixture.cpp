/*
 * Gives the statement tests a signed-on connection and the means to run SQL and read back results
 * and diagnostics through ODBC calls alone. A Session connects when it is made, records each
 * handle that NewStatement gives out, and frees them before it disconnects. RunOnce works on a
 * handle of its own outside that list. Isql takes another route, running a script in a separate
 * process and returning its output.
 */
#include "stmt_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>

namespace stmttest {

using Env = dmtest::DriverEnvironment;

std::vector<Diagnostic> Diagnostics(SQLSMALLINT type, SQLHANDLE handle)
{
    std::vector<Diagnostic> out;
    // Records are numbered from 1, and the first call that does not succeed ends the list. A
    // message longer than the buffer still counts as success and is stored cut.
    for (SQLSMALLINT i = 1;; ++i) {
        SQLCHAR state[6] = {}, text[1024] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRec(type, handle, i, state, &native, text, sizeof text, &length)))
            break;
        out.push_back({reinterpret_cast<char*>(state), native, reinterpret_cast<char*>(text)});
    }
    return out;
}

Session::Session(const std::string& dsn)
{
    Env::Get();
    SQLRETURN rc = connection_.Connect(dsn, Env::kUser, Env::kPassword);
    // EXPECT rather than ASSERT, because a constructor cannot use the return that ASSERT makes;
    // after a failed sign-on the object still exists and later calls on it fail too.
    EXPECT_TRUE(SQL_SUCCEEDED(rc)) << Describe(connection_.DiagRecs());
}

Session::~Session()
{
    // Statements go first: SQLDisconnect frees the connection's statements itself, so freeing them
    // afterwards would use dead handles.
    for (SQLHSTMT s : statements_)
        SQLFreeHandle(SQL_HANDLE_STMT, s);
    SQLDisconnect(connection_.dbc());
}

SQLHSTMT Session::NewStatement()
{
    SQLHSTMT statement = SQL_NULL_HSTMT;
    EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, connection_.dbc(), &statement), SQL_SUCCESS);
    statements_.push_back(statement);
    return statement;
}

SQLRETURN Session::Run(SQLHSTMT statement, const std::string& sql)
{
    SQLRETURN rc = SQLExecDirect(statement, const_cast<SQLCHAR*>(reinterpret_cast<const SQLCHAR*>(sql.c_str())),
                                 SQL_NTS);
    EXPECT_TRUE(SQL_SUCCEEDED(rc)) << sql << Describe(StatementDiagnostics(statement));
    return rc;
}

SQLRETURN Session::RunOnce(const std::string& sql, std::vector<Diagnostic>* diagnostics)
{
    SQLHSTMT statement = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, connection_.dbc(), &statement);
    SQLRETURN rc = SQLExecDirect(statement, const_cast<SQLCHAR*>(reinterpret_cast<const SQLCHAR*>(sql.c_str())),
                                 SQL_NTS);
    // The diagnostics belong to the handle, so they are copied before it is freed. The result code
    // is returned without an expectation, which lets tests run SQL that should fail.
    if (diagnostics)
        *diagnostics = StatementDiagnostics(statement);
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    return rc;
}

std::vector<Diagnostic> Session::StatementDiagnostics(SQLHSTMT statement) const
{
    return Diagnostics(SQL_HANDLE_STMT, statement);
}

const char* JournalDataSource()
{
    // The static's initializer runs once in the process, so repeated calls register the data
    // source a single time.
    static bool registered = [] {
        Env& env = Env::Get();
        env.Register("KVJOURNAL", {"ConnectionType=TCP/IP", "System=127.0.0.1",
                                   "Port=" + std::to_string(env.host().port()), "UseJournals=Yes"});
        return true;
    }();
    return registered ? "KVJOURNAL" : "";
}

std::string FreshLibrary(Session& session, const std::string& stem)
{
    static std::atomic<int> counter{0};
    // The process number keeps parallel test programs apart and the counter keeps calls within one
    // apart: stem FETCHSIZE, process 4321 and counter 7 give FETCHS217.
    std::string name = stem.substr(0, 6) + std::to_string(getpid() % 100) + std::to_string(counter++);
    name = name.substr(0, 10);
    EXPECT_EQ(session.RunOnce("CREATE LIBRARY " + name), SQL_SUCCESS) << name;
    return name;
}

namespace {

std::string SanitizerPreload()
{
    std::string preload;
    if (FILE* gcc = popen("gcc -print-file-name=libasan.so 2>/dev/null", "r")) {
        char path[512] = "";
        // gcc prints a full path when it has the library and just the bare name when it does not,
        // hence the test for a slash. Preloading lets a plain isql load a driver built with
        // AddressSanitizer, whose runtime must come first in the process.
        if (fgets(path, sizeof path, gcc) && path[0] == '/') {
            preload = path;
            preload.erase(preload.find_last_not_of("\n") + 1);
        }
        pclose(gcc);
    }
    return preload.empty() ? "" : "LD_PRELOAD=" + preload + " ASAN_OPTIONS=detect_leaks=0 ";
}

} // namespace

std::string Isql(const std::string& dsnAndLogin, const std::string& script, int* status)
{
    Env::Get();
    std::string scriptFile = Env::Get().folder() + "/isql-script-" + std::to_string(getpid()) + ".sql";
    // The temporary stream closes at the end of this statement, so the script is completely
    // written before isql opens it.
    std::ofstream(scriptFile) << script;
    std::string out;
    // Error output is merged into the returned text. The status set below is the wait status from
    // pclose, not a bare exit code.
    FILE* pipe = popen((SanitizerPreload() + "isql -v -b " + dsnAndLogin + " < " + scriptFile + " 2>&1").c_str(), "r");
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    *status = pclose(pipe);
    return out;
}

SQLCHAR* Text(const char* s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s)); }
SQLCHAR* Text(const std::string& s) { return Text(s.c_str()); }

std::vector<std::string> ColumnTexts(SQLHSTMT s, SQLUSMALLINT column)
{
    std::vector<std::string> values;
    SQLRETURN rc;
    while ((rc = SQLFetch(s)) == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) {
        char text[300] = {};
        SQLLEN length = 0;
        EXPECT_TRUE(SQL_SUCCEEDED(SQLGetData(s, column, SQL_C_CHAR, text, sizeof text, &length)));
        values.push_back(length == SQL_NULL_DATA ? "<null>" : text);
    }
    EXPECT_EQ(rc, SQL_NO_DATA);
    // Closing the cursor lets the caller execute on the same handle again.
    SQLFreeStmt(s, SQL_CLOSE);
    return values;
}

} // namespace stmttest
