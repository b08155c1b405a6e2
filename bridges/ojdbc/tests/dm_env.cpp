/*
 * Prepares the ODBC driver manager's configuration before the tests run and gives fixtures a small
 * connection helper. A global environment makes a temporary folder, writes driver and data source
 * definitions into it and points ODBCSYSINI and ODBCINI there, so connection strings can name a
 * DSN such as LITE_BRIDGE. Db then allocates the handles for a test, and connect, exec and newStmt
 * share its one connection. The folder exists between the environment's SetUp and TearDown, so
 * code that needs folder() has to run inside a test.
 */
#include "dm.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace ojdbctest {

namespace {
std::string g_folder;

class OjdbcEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so the template has to be a writable
        // array and not a string literal.
        char tmpl[] = "/tmp/kvojdbc-XXXXXX";
        g_folder = mkdtemp(tmpl);
        std::string script = std::string(KV_OJDBC_DRIVER);
        std::ofstream(g_folder + "/odbcinst.ini") << "[Kestrova ODBC New]\nDriver=" << script << "\nSetup=" << script
                                                  << "\ntraceLog=" << g_folder << "/trace.log\n"
                                                  << "[SQLite3]\nDriver=" KV_SQLITE_ODBC "\n";
        // LITE_NATIVE and LITE_BRIDGE name the same lite.db, so what one driver writes the other
        // can read; the three H2 sources have separate databases.
        std::ofstream(g_folder + "/odbc.ini") << "[H2]\nDriver=Kestrova ODBC New\nURL=jdbc:h2:" << g_folder << "/main\n"
                                              << "[H2U]\nDriver=Kestrova ODBC New\nURL=jdbc:h2:" << g_folder << "/users\n"
                                              << "[H2N]\nDriver=Kestrova ODBC New\nURL=jdbc:h2:" << g_folder << "/newline\n"
                                              << "[LITE_NATIVE]\nDriver=SQLite3\nDatabase=" << g_folder << "/lite.db\n"
                                              << "[LITE_BRIDGE]\nDriver=Kestrova ODBC New\nURL=jdbc:sqlite:" << g_folder << "/lite.db\n";
        setenv("ODBCSYSINI", g_folder.c_str(), 1);
        setenv("ODBCINI", (g_folder + "/odbc.ini").c_str(), 1);
    }

    void TearDown() override
    {
        // -Xcheck:jni writes its warnings through the VM's message hook.
        std::ifstream in(g_folder + "/trace.log");
        // The trace has to be read before the folder is removed below. One "WARNING" anywhere in
        // it fails the run and prints the whole trace.
        std::stringstream all;
        all << in.rdbuf();
        EXPECT_EQ(all.str().find("WARNING"), std::string::npos) << all.str();
        std::system(("rm -rf '" + g_folder + "'").c_str());
    }
};

// Registered during static initialization, ahead of main. googletest owns the object and deletes
// it.
const auto* g_env = ::testing::AddGlobalTestEnvironment(new OjdbcEnvironment);
} // namespace

const std::string& folder() { return g_folder; }

Diag diag(SQLSMALLINT type, SQLHANDLE h)
{
    // Room for the five SQLSTATE characters and the terminator. Record 1 is the one read; without
    // it the caller gets an empty Diag.
    SQLCHAR state[6] = {}, text[4096] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT len = 0;
    if (!SQL_SUCCEEDED(SQLGetDiagRec(type, h, 1, state, &native, text, sizeof text, &len)))
        return {};
    return {reinterpret_cast<char*>(state), reinterpret_cast<char*>(text)};
}

void Db::SetUp()
{
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env), SQL_SUCCESS);
    // The ODBC version must be declared before a connection handle can be allocated from the
    // environment.
    ASSERT_EQ(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0), SQL_SUCCESS);
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc), SQL_SUCCESS);
}

void Db::TearDown()
{
    // Children go before parents: the statement, then the connection, which must be disconnected
    // before it is freed, then the environment.
    if (stmt)
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}

SQLRETURN Db::connect(const std::string& in, SQLSMALLINT outMax, std::string* out)
{
    // At least one zeroed byte, so *out becomes an empty string when outMax is 0 and the driver is
    // given no buffer.
    std::vector<SQLCHAR> buf(outMax > 0 ? outMax : 1);
    SQLSMALLINT len = 0;
    SQLRETURN rc = SQLDriverConnect(dbc, nullptr, (SQLCHAR*)in.c_str(), SQL_NTS, outMax > 0 ? buf.data() : nullptr, outMax, &len,
                                    SQL_DRIVER_NOPROMPT);
    if (out && SQL_SUCCEEDED(rc))
        *out = reinterpret_cast<char*>(buf.data());
    return rc;
}

void Db::exec(const std::string& sql)
{
    // Uses its own statement, so a cursor open on stmt is not disturbed.
    SQLHSTMT s = newStmt();
    SQLRETURN rc = SQLExecDirect(s, (SQLCHAR*)sql.c_str(), SQL_NTS);
    EXPECT_TRUE(SQL_SUCCEEDED(rc)) << sql << ": " << diag(SQL_HANDLE_STMT, s).text;
    SQLFreeHandle(SQL_HANDLE_STMT, s);
}

SQLHSTMT Db::newStmt()
{
    SQLHSTMT s = nullptr;
    EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &s), SQL_SUCCESS) << diag(SQL_HANDLE_DBC, dbc).text;
    return s;
}

} // namespace ojdbctest
