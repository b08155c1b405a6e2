// Connecting through unixODBC's Driver Manager to the host stand-in:
// unixODBC's own isql, SQLConnect, the connection-string table of
// SQLDriverConnect, and the diagnostics a failed connect leaves.
#include "dm_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

using namespace dmtest;

namespace {

using Env = DriverEnvironment;

// Runs a shell command and returns what it printed, with stderr merged in so that error texts can
// be searched too. The status is the one pclose gives: 0 when the last command of the pipeline
// exited with 0.
std::string Run(const std::string& command, int* status)
{
    std::string out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    *status = pclose(pipe);
    return out;
}

// isql is not built with the sanitizer the driver carries: preload it.
std::string Isql(const std::string& arguments, int* status)
{
    // Must come first: it sets ODBCSYSINI and ODBCINI, which the isql child inherits, and
    // registers the data sources there.
    Env::Get();
    std::string preload;
    if (FILE* gcc = popen("gcc -print-file-name=libasan.so 2>/dev/null", "r")) {
        char path[512] = "";
        // When gcc does not find the library it prints the bare name back, so only an absolute
        // path counts. Otherwise preload stays empty and isql runs without it.
        if (fgets(path, sizeof path, gcc) && path[0] == '/') {
            preload = path;
            preload.erase(preload.find_last_not_of("\n") + 1);
        }
        pclose(gcc);
    }
    // Leak detection is off because leaks in isql itself would otherwise change its output and
    // exit status.
    std::string env = preload.empty() ? "" : "LD_PRELOAD=" + preload + " ASAN_OPTIONS=detect_leaks=0 ";
    // The variables stand after the pipe sign, so they apply to isql and not to echo. The piped
    // "quit" ends the session, and -v makes isql print the diagnostics.
    return Run("echo quit | " + env + "isql -v " + arguments, status);
}

} // namespace

TEST(Isql, ConnectsAndQuits)
{
    int status = 0;
    std::string out = Isql(std::string("KVTEST ") + Env::kUser + " " + Env::kPassword, &status);
    EXPECT_NE(out.find("Connected!"), std::string::npos) << out;
    EXPECT_EQ(status, 0) << out;
}

TEST(Isql, WrongPasswordShowsTheHostRefusal)
{
    // The refusal has to travel from the host through the driver and the Driver Manager into
    // isql's output, with both its text and its state.
    int status = 0;
    std::string out = Isql(std::string("KVTEST ") + Env::kUser + " WRONG", &status);
    EXPECT_EQ(out.find("Connected!"), std::string::npos) << out;
    EXPECT_NE(out.find("[Host]Password not correct"), std::string::npos) << out;
    EXPECT_NE(out.find("08001"), std::string::npos) << out;
}

TEST(Connect, SqlConnectAndDisconnect)
{
    Connection c;
    ASSERT_TRUE(SQL_SUCCEEDED(c.Connect("KVNOPARK", Env::kUser, Env::kPassword))) << c.DiagRecs().size();
    EXPECT_EQ(c.Disconnect(), SQL_SUCCESS);
    // A disconnected handle connects again.
    EXPECT_TRUE(SQL_SUCCEEDED(c.Connect("KVNOPARK", Env::kUser, Env::kPassword)));
}

struct ConnectCase {
    const char* name;
    std::string in;
    SQLRETURN expected;
    const char* state;  // a diagnostic that must be queued, or ""
};

// Each row of the table below becomes one test, named by the row's name field.
class ConnectStrings : public ::testing::TestWithParam<ConnectCase> {};

TEST_P(ConnectStrings, GiveTheirResult)
{
    const ConnectCase& k = GetParam();
    Connection c;
    std::string out;
    SQLRETURN rc = c.DriverConnect(k.in, &out);
    // Read straight after the connect, as a further call on the handle would discard the records.
    std::vector<Diagnostic> records = c.DiagRecs();
    EXPECT_EQ(rc, k.expected) << k.in << Describe(records);
    // An empty state skips this check; the return code is still compared.
    if (*k.state) {
        EXPECT_TRUE(HasState(records, k.state)) << k.in << Describe(records);
    }
    // Depends on the expected result, not on rc, so a connect that wrongly fails is also reported
    // for its missing output string.
    if (SQL_SUCCEEDED(k.expected)) {
        EXPECT_EQ(out.rfind("DSN=", 0), 0u) << out;
    }
}

const std::string kUserPair = std::string("UID=") + Env::kUser + ";PWD=" + Env::kPassword;

// The rows cover a missing user, every known key, an unknown key that only warns, and refusals. In
// BracedPassword the braces make the semicolon literal and the doubled brace stands for one, so
// {A;B}}C} is the password A;B}C. KVNOTYPE is registered without a ConnectionType. IM002 is the
// Driver Manager's own state for a name it cannot find.
INSTANTIATE_TEST_SUITE_P(
    Table, ConnectStrings,
    ::testing::Values(
        ConnectCase{"DsnOnly", "DSN=KVNOPARK", SQL_ERROR, "08001"},
        ConnectCase{"AllKeys",
                    "DSN=KVNOPARK;" + kUserPair + ";APP=TESTAPP;AppVersion=1.2;Collection=KVDEMO;LibraryList=*Default",
                    SQL_SUCCESS, ""},
        ConnectCase{"UnknownKey", "DSN=KVNOPARK;" + kUserPair + ";Colour=blue", SQL_SUCCESS_WITH_INFO, "01S00"},
        ConnectCase{"BracedPassword",
                    std::string("DSN=KVNOPARK;UID=") + Env::kOtherUser + ";PWD={A;B}}C}", SQL_SUCCESS, ""},
        ConnectCase{"NoPasswordNoPrompt", std::string("DSN=KVNOPARK;UID=") + Env::kUser, SQL_ERROR, "08001"},
        ConnectCase{"NoConnectionType", "DSN=KVNOTYPE;" + kUserPair, SQL_ERROR, "08001"},
        ConnectCase{"NoSuchDataSource", "DSN=NOSUCHDSN;" + kUserPair, SQL_ERROR, "IM002"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DriverConnect, CompletedStringKeepsThePasswordAndIsCutToTheBuffer)
{
    Connection c;
    std::string out;
    ASSERT_EQ(c.DriverConnect("DSN=KVNOPARK;" + kUserPair, &out), SQL_SUCCESS);
    EXPECT_EQ(out, "DSN=KVNOPARK;UID=TESTER;PWD=SECRET1;");
    c.Disconnect();

    Connection braces;
    ASSERT_EQ(braces.DriverConnect(std::string("DSN=KVNOPARK;UID=") + Env::kOtherUser + ";PWD={A;B}}C}", &out),
              SQL_SUCCESS);
    // A password holding a semicolon or a brace comes back in brace form, so the completed string
    // can be used to connect again. SECRET1 above needed no braces.
    EXPECT_EQ(out, "DSN=KVNOPARK;UID=OTHER;PWD={A;B}}C};");

    Connection cut;
    // A buffer of 10 leaves room for 9 characters and the ending zero: "DSN=KVNOP". The connection
    // itself is made, hence success with the truncation warning 01004.
    EXPECT_EQ(cut.DriverConnect("DSN=KVNOPARK;" + kUserPair, &out, SQL_DRIVER_NOPROMPT, 10), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(out, "DSN=KVNOP");
    EXPECT_TRUE(HasState(cut.DiagRecs(), "01004"));
}

TEST(DriverConnect, CompletionOutOfRangeFails)
{
    Connection c;
    // The Driver Manager checks the completion itself before the driver sees it.
    EXPECT_EQ(c.DriverConnect("DSN=KVTEST;" + kUserPair, nullptr, 5), SQL_ERROR);
}

TEST(DriverConnect, LastValuesAreRememberedWithoutThePassword)
{
    // A data source of its own, so the remembered values checked here come from this test's
    // connects.
    Env& env = Env::Get();
    env.Register("KVLAST", {"ConnectionType=TCP/IP", "System=127.0.0.1",
                            "Port=" + std::to_string(env.host().port())});
    Connection c;
    ASSERT_TRUE(SQL_SUCCEEDED(c.DriverConnect("DSN=KVLAST;" + kUserPair + ";Collection=KVDEMO")));
    EXPECT_EQ(env.IniValue("odbc.ini", "KVLAST", "LastUser"), Env::kUser);
    EXPECT_EQ(env.IniValue("odbc.ini", "KVLAST", "LastCollection"), "KVDEMO");
    std::string all;
    {
        std::ifstream in(env.folder() + "/odbc.ini");
        all.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The whole file is searched, not just the KVLAST section, so the password may not turn up
    // under any key.
    EXPECT_EQ(all.find(Env::kPassword), std::string::npos);
    c.Disconnect();

    // "*Default" connects without a collection and forgets the remembered one.
    Connection again;
    ASSERT_TRUE(SQL_SUCCEEDED(again.DriverConnect("DSN=KVLAST;" + kUserPair + ";Collection=*Default")));
    // IniValue gives an empty string for a missing key and for an empty value alike, so either
    // form passes.
    EXPECT_EQ(env.IniValue("odbc.ini", "KVLAST", "LastCollection"), "");
}

TEST(BrowseConnect, DataSourceFirstThenUserAndPassword)
{
    Connection c;
    SQLCHAR out[256] = "";
    SQLSMALLINT length = 0;
    // The first round names only the data source, and the answer is a template of what can still
    // be supplied. The handle stays in the browse until a later call succeeds or fails.
    ASSERT_EQ(SQLBrowseConnect(c.dbc(), (SQLCHAR*)"DSN=KVNOPARK", SQL_NTS, out, sizeof out, &length), SQL_NEED_DATA);
    EXPECT_STREQ(reinterpret_cast<char*>(out), "DSN=?;UID=?;PWD=?");
    // No DSN is repeated: the one from the first round must be kept between the calls. Library is
    // given here, yet the result string and odbc.ini both show it as Collection.
    std::string second = std::string("UID=") + Env::kUser + ";PWD=" + Env::kPassword + ";Library=KVDEMO";
    SQLRETURN rc = SQLBrowseConnect(c.dbc(), (SQLCHAR*)second.c_str(), SQL_NTS, out, sizeof out, &length);
    ASSERT_EQ(rc, SQL_SUCCESS) << Describe(c.DiagRecs());
    EXPECT_STREQ(reinterpret_cast<char*>(out), "DSN=KVNOPARK;UID=TESTER;PWD=SECRET1;Collection=KVDEMO;");
    // The length counts the characters without the ending zero.
    EXPECT_EQ(length, static_cast<SQLSMALLINT>(std::strlen(reinterpret_cast<char*>(out))));
    EXPECT_EQ(Env::Get().IniValue("odbc.ini", "KVNOPARK", "Collection"), "KVDEMO");
}

TEST(BrowseConnect, AnUnknownKeywordAsksAgain)
{
    Connection c;
    SQLCHAR out[256] = "";
    SQLSMALLINT length = 0;
    ASSERT_EQ(SQLBrowseConnect(c.dbc(), (SQLCHAR*)"DSN=KVNOPARK", SQL_NTS, out, sizeof out, &length), SQL_NEED_DATA);
    // The unknown keyword does not end the browse: the same template comes back, and the warning
    // 01S00 is queued although the return code is SQL_NEED_DATA.
    EXPECT_EQ(SQLBrowseConnect(c.dbc(), (SQLCHAR*)"Colour=blue", SQL_NTS, out, sizeof out, &length), SQL_NEED_DATA);
    EXPECT_STREQ(reinterpret_cast<char*>(out), "DSN=?;UID=?;PWD=?");
    EXPECT_TRUE(HasState(c.DiagRecs(), "01S00"));
}
