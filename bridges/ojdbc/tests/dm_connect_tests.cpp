/*
 * Tests how connections are described, opened and refused, from the connection string to the ini
 * file, and how setup changes data sources. Most tests connect through the Db fixture and then
 * compare the completed string, a query's answer or the text of odbc.ini. That file is shared by
 * the tests in the program, so what one of them adds stays until it is removed.
 */
#include "dm.h"

#include <odbcinst.h>

#include <fstream>
#include <sstream>

using namespace ojdbctest;

namespace {

// An error comes back as its text in angle brackets, so a failed comparison shows the reason. On
// success the cursor is closed, which leaves the statement free for another query.
std::string fetchOne(SQLHSTMT s, const char* sql)
{
    if (!SQL_SUCCEEDED(SQLExecDirect(s, (SQLCHAR*)sql, SQL_NTS)) || SQLFetch(s) != SQL_SUCCESS)
        return "<" + diag(SQL_HANDLE_STMT, s).text + ">";
    char buf[256] = {};
    SQLLEN ind = 0;
    SQLGetData(s, 1, SQL_C_CHAR, buf, sizeof buf, &ind);
    SQLCloseCursor(s);
    return buf;
}

// The file is read anew on each call, so a check sees what the driver or setup wrote just before.
std::string odbcIni()
{
    std::ifstream in(folder() + "/odbc.ini");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

// Inside braces a semicolon is text, so the user is "a;PWD=x" and the password is y. A doubled
// closing brace stands for one: {p}};URL={jdbc:h2:mem:e} is a single password,
// "p};URL={jdbc:h2:mem:e". Had it ended at the first brace, the URL would have opened a new memory
// database and the connect would have succeeded.
TEST_F(Db, BracedValuesKeepTheirSemicolonsAndBraces)
{
    // The first connection to a new H2 file makes its user.
    ASSERT_EQ(connect("DSN=H2U;UID={a;PWD=x};PWD=y"), SQL_SUCCESS) << diag(SQL_HANDLE_DBC, dbc).text;
    stmt = newStmt();
    // H2 turns the user name into capitals.
    EXPECT_EQ(fetchOne(stmt, "SELECT CURRENT_USER"), "A;PWD=X");
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    stmt = nullptr;
    SQLDisconnect(dbc);
    // The wrong password is refused with H2's state and reason; the URL stays the data source's.
    EXPECT_EQ(connect("DSN=H2U;UID={a;PWD=x};PWD={p}};URL={jdbc:h2:mem:e}"), SQL_ERROR);
    Diag d = diag(SQL_HANDLE_DBC, dbc);
    EXPECT_EQ(d.state, "28000");
    EXPECT_EQ(d.text.rfind("Wrong user name or password", 0), 0u) << d.text;
}

TEST_F(Db, UnreadableConnectionStringsConnectNothing)
{
    EXPECT_EQ(connect("DSN=H2;PWD={open"), SQL_ERROR);
    // This makes 1,048,576 characters for one braced value; length alone is no reason to refuse a
    // string.
    std::string big(1 << 20, 'x');
    ASSERT_EQ(connect("DSN=H2;UID=sa;PWD=;APP={" + big + "}"), SQL_SUCCESS) << diag(SQL_HANDLE_DBC, dbc).text;
}

TEST_F(Db, CompletedStringGoesBackOrTheConnectionCloses)
{
    std::string out;
    ASSERT_EQ(connect("XDSN=A;DSN=H2;UID=sa", 1024, &out), SQL_SUCCESS) << diag(SQL_HANDLE_DBC, dbc).text;
    // XDSN only ends in DSN and must not be taken for it, so the completed string names H2 and not
    // A.
    EXPECT_EQ(out.rfind("DSN={H2};DRIVER={Kestrova ODBC New};", 0), 0u) << out;
    SQLDisconnect(dbc);
    // The DSN and DRIVER parts alone take 36 characters, so a buffer of 20 cannot hold the result.
    EXPECT_EQ(connect("DSN=H2;UID=sa", 20, &out), SQL_ERROR);
    // Nothing stays open: the next connect is a fresh one.
    ASSERT_EQ(connect("DSN=H2;UID=sa"), SQL_SUCCESS) << diag(SQL_HANDLE_DBC, dbc).text;
}

TEST_F(Db, LastUserIsWrittenOnlyWhenOdbcIniCanHoldIt)
{
    ASSERT_EQ(connect("DSN=H2N;UID={u\nDriver=x};PWD=p"), SQL_SUCCESS) << diag(SQL_HANDLE_DBC, dbc).text;
    // Written as it stands, the user name would break its line and leave "Driver=x" as a setting
    // of its own in the data source.
    EXPECT_EQ(odbcIni().find("Driver=x"), std::string::npos);
    SQLDisconnect(dbc);
    ASSERT_EQ(SQLConnect(dbc, (SQLCHAR*)"H2", SQL_NTS, (SQLCHAR*)"sa", SQL_NTS, (SQLCHAR*)"", SQL_NTS), SQL_SUCCESS)
        << diag(SQL_HANDLE_DBC, dbc).text;
    EXPECT_NE(odbcIni().find("LastUser=sa"), std::string::npos);
}

TEST_F(Db, DriverInformationAndRefusedFunctions)
{
    ASSERT_EQ(connect("DSN=H2;UID=sa"), SQL_SUCCESS);
    char buf[64] = {};
    SQLSMALLINT len = 0;
    EXPECT_EQ(SQLGetInfo(dbc, SQL_DRIVER_ODBC_VER, buf, sizeof buf, &len), SQL_SUCCESS);
    EXPECT_STREQ(buf, "03.00");
    // Room for three bytes gives "03" and the NUL.
    EXPECT_EQ(SQLGetInfo(dbc, SQL_DRIVER_ODBC_VER, buf, 3, &len), SQL_SUCCESS_WITH_INFO);
    EXPECT_STREQ(buf, "03");
    EXPECT_EQ(SQLGetInfo(dbc, SQL_DBMS_NAME, buf, sizeof buf, &len), SQL_SUCCESS);
    EXPECT_STREQ(buf, "H2");
    SQLUSMALLINT short_answer = 0;
    EXPECT_EQ(SQLGetInfo(dbc, SQL_TXN_CAPABLE, &short_answer, 2, &len), SQL_SUCCESS);
    EXPECT_EQ(SQLGetInfo(dbc, SQL_KEYSET_CURSOR_ATTRIBUTES2, buf, 4, &len), SQL_ERROR);
    EXPECT_EQ(diag(SQL_HANDLE_DBC, dbc).state, "HY096");

    SQLUSMALLINT supported = 7;
    EXPECT_EQ(SQLGetFunctions(dbc, SQL_API_SQLNUMPARAMS, &supported), SQL_SUCCESS);
    EXPECT_EQ(supported, SQL_FALSE);
    stmt = newStmt();
    ASSERT_EQ(SQLPrepare(stmt, (SQLCHAR*)"SELECT ? FROM DUAL", SQL_NTS), SQL_SUCCESS);
    SQLSMALLINT n = 0;
    EXPECT_EQ(SQLNumParams(stmt, &n), SQL_ERROR);
    // SQLGetFunctions and the call itself have to agree: the function is reported as absent, and
    // calling it gives IM001.
    EXPECT_EQ(diag(SQL_HANDLE_STMT, stmt).state, "IM001");
}

// The answers file takes the place of the dialog, so setup runs without a window. It is rewritten
// before each step, and the stream closes within its statement, so setup reads the whole file.
TEST(Setup, DataSourcesAreAddedFromAnswersAndRefusedWhenUnsafe)
{
    std::string answers = folder() + "/answers.properties";
    std::ofstream(answers) << "name=Added\nurl=jdbc:h2:" << folder() << "/added\ndescription=made by setup\n";
    setenv("KV_OJSETUP_ANSWERS", answers.c_str(), 1);
    EXPECT_TRUE(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, "Kestrova ODBC New", "\0"));
    EXPECT_NE(odbcIni().find("[Added]"), std::string::npos);

    // The bracket would end the section header early, so the name is refused and nothing is
    // written.
    std::ofstream(answers) << "name=Bad]\nurl=jdbc:h2:mem:x\n";
    EXPECT_FALSE(SQLConfigDataSource(nullptr, ODBC_ADD_DSN, "Kestrova ODBC New", "\0"));
    EXPECT_EQ(odbcIni().find("[Bad]"), std::string::npos);

    // Configuring hands the current values to the dialog and writes what comes back.
    std::ofstream(answers) << "description=changed\n";
    // The attribute list ends with an empty string. The written \0 and the literal's own
    // terminator make the two NULs it needs.
    EXPECT_TRUE(SQLConfigDataSource(nullptr, ODBC_CONFIG_DSN, "Kestrova ODBC New", "DSN=Added\0"));
    EXPECT_NE(odbcIni().find("URL=jdbc:h2:" + folder() + "/added"), std::string::npos) << odbcIni();
    EXPECT_NE(odbcIni().find("Description=changed"), std::string::npos) << odbcIni();

    std::ofstream(answers) << "cancel=true\n";
    EXPECT_FALSE(SQLConfigDataSource(nullptr, ODBC_CONFIG_DSN, "Kestrova ODBC New", "DSN=Added\0"));
    EXPECT_TRUE(SQLConfigDataSource(nullptr, ODBC_REMOVE_DSN, "Kestrova ODBC New", "DSN=Added\0"));
    EXPECT_EQ(odbcIni().find("[Added]"), std::string::npos);
    unsetenv("KV_OJSETUP_ANSWERS");
}
