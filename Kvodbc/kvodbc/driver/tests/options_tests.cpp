// Connection options through unixODBC's Driver Manager: values kept by the
// connection read back as set, values of the host reach the stand-in (which
// records every set-value request), and the refusals.
#include "opts_fixture.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace optstest;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

RecordingHost& PlainHost()
{
    static RecordingHost host("KVOPTS", "4.02");
    return host;
}

uint32_t GetNumber(SQLHDBC dbc, SQLUSMALLINT option, SQLRETURN* rc = nullptr)
{
    // The start value is none that a test expects, so a call that reports success without writing
    // fails the comparison.
    SQLUINTEGER value = 0xDEADBEEF;
    SQLRETURN r = SQLGetConnectOption(dbc, option, &value);
    if (rc)
        *rc = r;
    return value;
}

// One row of the table below. set has the pointer width of the set call and read the 32 bits that
// GetNumber returns; they differ where the driver converts. For option 1146 the low 16 bits count
// as a signed number: 0xFFFD is -3, which widens to 0xFFFFFFFD. The year window drops the sign of
// -45 and the hundreds of 140.
struct KeptOption {
    const char* name;
    SQLUSMALLINT option;
    SQLULEN set;
    uint32_t read;
};

// Values the connection keeps: read back as the option stores them.
const KeptOption kKept[] = {
    {"query timeout", SQL_QUERY_TIMEOUT, 30, 30},
    {"maximum rows", SQL_MAX_ROWS, 500, 500},
    {"maximum length", SQL_MAX_LENGTH, 4096, 4096},
    {"no-scan off reads as off", SQL_NOSCAN, SQL_NOSCAN_OFF, 0},
    {"login timeout", SQL_LOGIN_TIMEOUT, 12, 12},
    {"translation option", SQL_TRANSLATE_OPTION, 7, 7},
    {"block-fetch size", 1141, 64, 64},
    {"commit mode 2", 1143, 2, 2},
    {"parked limit is sign-extended", 1146, 0xFFFD, 0xFFFFFFFD},
    {"year window of -45", 1614, static_cast<SQLULEN>(-45), 45},
    {"year window of 140", 1614, 140, 40},
    {"statement-cache limit", 1600, 33, 33},
    {"catalog refresh", 1617, 3, 3},
    {"literals as parameters", 1611, 1, 1},
    {"name resolution stays on while the server's switch 235 is off", 1616, 1, 0},
};

} // namespace

// The rows run in order on one connection, so a row sees what earlier rows left. Option 1614
// stands in two rows, and the second set must replace the first.
TEST(ConnectionOptions, KeptValuesReadBackAsStored)
{
    SignedOn c(PlainHost().dsn());
    ASSERT_TRUE(SQL_SUCCEEDED(c.connected));
    for (const KeptOption& k : kKept) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(SetOption(c.dbc(), k.option, k.set), SQL_SUCCESS) << FirstState(c);
        SQLRETURN rc = SQL_ERROR;
        EXPECT_EQ(GetNumber(c.dbc(), k.option, &rc), k.read);
        EXPECT_EQ(rc, SQL_SUCCESS);
    }
}

// Mode 9 is answered with SQL_SUCCESS and yet not stored, so only reading back shows that the 0
// set before it is still in force.
TEST(ConnectionOptions, IgnoredCommitModeKeepsTheLastOne)
{
    SignedOn c(PlainHost().dsn());
    ASSERT_TRUE(SQL_SUCCEEDED(c.connected));
    ASSERT_EQ(SetOption(c.dbc(), 1143, 0), SQL_SUCCESS);
    ASSERT_EQ(SetOption(c.dbc(), 1143, 9), SQL_SUCCESS);
    EXPECT_EQ(GetNumber(c.dbc(), 1143), 0u);
}

// Option 1147 decides what a change of SQL_ASYNC_ENABLE does. Switching it on comes first, so that
// both later attempts to switch it off have something to change. With 1147 at 0 the attempt is an
// error; with 2 it reports success, and the value still reads 1.
TEST(ConnectionOptions, AsynchronousExecutionFollowsItsPermission)
{
    SignedOn c(PlainHost().dsn());
    ASSERT_TRUE(SQL_SUCCEEDED(c.connected));
    EXPECT_EQ(SetOption(c.dbc(), SQL_ASYNC_ENABLE, SQL_ASYNC_ENABLE_ON), SQL_SUCCESS);
    EXPECT_EQ(GetNumber(c.dbc(), SQL_ASYNC_ENABLE), 1u);
    ASSERT_EQ(SetOption(c.dbc(), 1147, 0), SQL_SUCCESS);
    EXPECT_EQ(SetOption(c.dbc(), SQL_ASYNC_ENABLE, SQL_ASYNC_ENABLE_OFF), SQL_ERROR);
    EXPECT_THAT(FirstState(c), HasSubstr("S1C00"));
    EXPECT_EQ(GetNumber(c.dbc(), SQL_ASYNC_ENABLE), 1u) << "a refused option changes nothing";
    ASSERT_EQ(SetOption(c.dbc(), 1147, 2), SQL_SUCCESS);
    EXPECT_EQ(SetOption(c.dbc(), SQL_ASYNC_ENABLE, SQL_ASYNC_ENABLE_OFF), SQL_SUCCESS);
    EXPECT_EQ(GetNumber(c.dbc(), SQL_ASYNC_ENABLE), 1u) << "any other permission leaves the default alone";
}

// A null pointer is accepted for an option the driver can answer, but it does not turn an
// unsupported one into a success: packet size still fails.
TEST(ConnectionOptions, NullOutputAsksNothingOfTheServer)
{
    SignedOn c(PlainHost().dsn());
    ASSERT_TRUE(SQL_SUCCEEDED(c.connected));
    EXPECT_EQ(SQLGetConnectOption(c.dbc(), SQL_AUTOCOMMIT, nullptr), SQL_SUCCESS);
    EXPECT_EQ(SQLGetConnectOption(c.dbc(), SQL_PACKET_SIZE, nullptr), SQL_ERROR);
}

TEST(ConnectionOptions, HostValuesReachTheServerAndReadBack)
{
    SignedOn c(PlainHost().dsn());
    ASSERT_TRUE(SQL_SUCCEEDED(c.connected));
    // ElementsAre compares the whole record in order, so a line left from before this point would
    // fail the test.
    PlainHost().Forget();
    EXPECT_EQ(SetOption(c.dbc(), SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_ON), SQL_SUCCESS) << FirstState(c);
    EXPECT_EQ(SetOption(c.dbc(), 1606, 9), SQL_SUCCESS) << FirstState(c);
    EXPECT_EQ(SetOption(c.dbc(), 1610, 2), SQL_SUCCESS) << FirstState(c);
    EXPECT_EQ(SetOption(c.dbc(), 1602, 1), SQL_SUCCESS) << FirstState(c);
    EXPECT_EQ(SetTextOption(c.dbc(), 1607, "KVDEMO"), SQL_SUCCESS) << FirstState(c);
    // Five sets give exactly five requests, in the order of the calls and under the host's own
    // names: option 1606 with 9 arrives as LOCK_TIMEOUT=9.
    EXPECT_THAT(PlainHost().Recorded(), ElementsAre("AUTOCOMMIT=1", "LOCK_TIMEOUT=9", "QUERY_OPTIMIZE_GOAL=2",
                                                    "BLOCKINSERT=1", "DEFAULT_COLLECTION=KVDEMO"));
    EXPECT_EQ(GetNumber(c.dbc(), SQL_AUTOCOMMIT), 1u);
    EXPECT_EQ(GetNumber(c.dbc(), 1606), 9u);
    EXPECT_EQ(GetNumber(c.dbc(), 1610), 2u);
    EXPECT_EQ(GetNumber(c.dbc(), 1602), 1u);
    char collection[256] = "";
    EXPECT_EQ(SQLGetConnectOption(c.dbc(), 1607, collection), SQL_SUCCESS);
    EXPECT_STREQ(collection, "KVDEMO");
}

// Both special names are accepted, but neither causes a set-value request. The lower-case *libl
// shows that the letter case of the name does not matter.
TEST(ConnectionOptions, CollectionsTheServerResolvesAreNotSent)
{
    SignedOn c(PlainHost().dsn());
    ASSERT_TRUE(SQL_SUCCEEDED(c.connected));
    PlainHost().Forget();
    EXPECT_EQ(SetTextOption(c.dbc(), 1607, "*libl"), SQL_SUCCESS);
    EXPECT_EQ(SetTextOption(c.dbc(), 1607, "*CURLIB"), SQL_SUCCESS);
    EXPECT_THAT(PlainHost().Recorded(), IsEmpty());
}

// The stand-in allows data changes, so connections start with commitment
// control; option 1149 turns it off for the connection.
TEST(ConnectionOptions, CommitmentControlGatesAutocommitOffAndIsolation)
{
    SignedOn c(PlainHost().dsn());
    ASSERT_TRUE(SQL_SUCCEEDED(c.connected));
    PlainHost().Forget();
    EXPECT_EQ(SetOption(c.dbc(), SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF), SQL_SUCCESS) << FirstState(c);
    // ODBC's constant is 4, while the host receives COMMIT_LEVEL=2. The read further down must
    // give the ODBC value again, not the host's level.
    EXPECT_EQ(SetOption(c.dbc(), SQL_TXN_ISOLATION, SQL_TXN_REPEATABLE_READ), SQL_SUCCESS) << FirstState(c);
    // Serializable is refused even with commitment control on. The isolation read below must still
    // be the repeatable read set just before.
    EXPECT_EQ(SetOption(c.dbc(), SQL_TXN_ISOLATION, SQL_TXN_SERIALIZABLE), SQL_ERROR);
    EXPECT_THAT(FirstState(c), HasSubstr("S1C00"));
    EXPECT_EQ(GetNumber(c.dbc(), SQL_AUTOCOMMIT), 0u);
    EXPECT_EQ(GetNumber(c.dbc(), SQL_TXN_ISOLATION), static_cast<uint32_t>(SQL_TXN_REPEATABLE_READ));

    // From here on, switching autocommit off and choosing an isolation level are both refused,
    // while switching autocommit on still works.
    ASSERT_EQ(SetOption(c.dbc(), 1149, 0), SQL_SUCCESS);
    EXPECT_EQ(SetOption(c.dbc(), SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF), SQL_ERROR);
    EXPECT_THAT(FirstState(c), HasSubstr("S1C00"));
    EXPECT_EQ(SetOption(c.dbc(), SQL_TXN_ISOLATION, SQL_TXN_READ_COMMITTED), SQL_ERROR);
    EXPECT_EQ(SetOption(c.dbc(), SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_ON), SQL_SUCCESS) << FirstState(c);
    // Six sets of autocommit and isolation were tried and three are recorded: a refused one must
    // not reach the host.
    EXPECT_THAT(PlainHost().Recorded(), ElementsAre("AUTOCOMMIT=0", "COMMIT_LEVEL=2", "AUTOCOMMIT=1"));
}

// Two states tell the refusals apart: S1092 for an option that cannot be set at all, S1C00 for a
// known option whose value is not offered. SQL_NOSCAN shows the second kind, since its off value
// is accepted in the table of kept options.
TEST(ConnectionOptions, RefusedOptionsSayWhy)
{
    SignedOn c(PlainHost().dsn());
    ASSERT_TRUE(SQL_SUCCEEDED(c.connected));
    struct Refusal {
        SQLUSMALLINT option;
        SQLULEN value;
        const char* state;
    };
    const Refusal refusals[] = {
        {6, 0, "S1092"},                  // not an option of this driver
        {1618, 0, "S1092"},               // read-only
        {SQL_NOSCAN, SQL_NOSCAN_ON, "S1C00"},
        {SQL_PACKET_SIZE, 4096, "S1C00"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.option);
        EXPECT_EQ(SetOption(c.dbc(), r.option, r.value), SQL_ERROR);
        EXPECT_THAT(FirstState(c), HasSubstr(r.state));
    }
    SQLUINTEGER value = 0;
    // Option 1608 is tried from the other side: here the read is what fails with S1092.
    EXPECT_EQ(SQLGetConnectOption(c.dbc(), 1608, &value), SQL_ERROR);
    EXPECT_THAT(FirstState(c), HasSubstr("S1092"));
}

TEST(ConnectionOptions, LogFileThatCannotBeMadeIsRefused)
{
    SignedOn c(PlainHost().dsn());
    ASSERT_TRUE(SQL_SUCCEEDED(c.connected));
    // The parent folder does not exist, so the file cannot be created whatever rights the test
    // user has.
    std::string missing = dmtest::DriverEnvironment::Get().folder() + "/no-such-folder/trace.log";
    EXPECT_EQ(SetTextOption(c.dbc(), 1145, missing), SQL_ERROR);
    EXPECT_THAT(FirstState(c), HasSubstr("The log file cannot be created"));
    EXPECT_EQ(SetTextOption(c.dbc(), 1145, dmtest::DriverEnvironment::Get().folder()), SQL_ERROR)
        << "a folder would swallow every record";
    std::string fresh = dmtest::DriverEnvironment::Get().folder() + "/opts-trace.log";
    // The name is set with option 1144 at 0, the state in which no log file may be left on disk.
    ASSERT_EQ(SetOption(c.dbc(), 1144, 0), SQL_SUCCESS);
    EXPECT_EQ(SetTextOption(c.dbc(), 1145, fresh), SQL_SUCCESS) << FirstState(c);
    // access must fail here: accepting the name may not leave an empty file behind.
    EXPECT_NE(access(fresh.c_str(), F_OK), 0) << "a file made only to try the name stays";
}

// ODBC 2 gives no length: a text answer stops at 256 bytes with 01004.
TEST(ConnectionOptions, LongTextAnswerStaysWithinTheOptionBuffer)
{
    SignedOn c(PlainHost().dsn());
    ASSERT_TRUE(SQL_SUCCEEDED(c.connected));
    // A single file name on Linux may have at most 255 bytes, so the long path is spread over a
    // folder and a file. The result is always 301 characters, the folder's length plus a slash
    // plus the rest up to 300. The base folder must stay under 100 characters, or the subtraction
    // has nothing left for the file name.
    std::string folder = dmtest::DriverEnvironment::Get().folder() + "/" + std::string(200, 'F');
    mkdir(folder.c_str(), 0700);
    std::string name = folder + "/" + std::string(300 - folder.size(), 'L');
    ASSERT_EQ(SetTextOption(c.dbc(), 1145, name), SQL_SUCCESS) << FirstState(c);
    // The buffer is far larger than the answer may be, so writing too much shows as a lost Z and
    // does not damage other memory.
    std::vector<char> buffer(600, 'Z');
    EXPECT_EQ(SQLGetConnectOption(c.dbc(), 1145, buffer.data()), SQL_SUCCESS_WITH_INFO);
    EXPECT_THAT(FirstState(c), HasSubstr("01004"));
    // 255 characters and the terminator at index 255 fill the 256 bytes; index 256 is the first
    // that must stay untouched.
    EXPECT_EQ(std::string(buffer.data()), name.substr(0, 255));
    EXPECT_EQ(buffer[256], 'Z');
}

// The mode comes from a key of the data source, so this test needs one of its own. The second read
// shows that the refused change left the mode alone.
TEST(ConnectionOptions, ReadOnlyDataSourceCannotBeMadeWritable)
{
    static RecordingHost host("KVOPTSRO", "4.02", {"AccessMode=Read Only"});
    SignedOn c(host.dsn());
    ASSERT_TRUE(SQL_SUCCEEDED(c.connected));
    EXPECT_EQ(GetNumber(c.dbc(), SQL_ACCESS_MODE), static_cast<uint32_t>(SQL_MODE_READ_ONLY));
    EXPECT_EQ(SetOption(c.dbc(), SQL_ACCESS_MODE, SQL_MODE_READ_WRITE), SQL_ERROR);
    EXPECT_THAT(FirstState(c), HasSubstr("The connection is read-only."));
    EXPECT_EQ(GetNumber(c.dbc(), SQL_ACCESS_MODE), static_cast<uint32_t>(SQL_MODE_READ_ONLY));
}

TEST(ConnectionOptions, HostGoneMidSessionFailsTheExchangeAndKeepsTheValue)
{
    // This host is not static, because it is killed below and no other test may depend on it.
    RecordingHost host("KVOPTSKILL", "4.02");
    SignedOn c(host.dsn());
    ASSERT_TRUE(SQL_SUCCEEDED(c.connected));
    // A first value that the host accepted gives the failed change something to fall back to: 1
    // must still be read after 2 was refused.
    ASSERT_EQ(SetOption(c.dbc(), 1610, 1), SQL_SUCCESS);
    host.Kill();
    EXPECT_EQ(SetOption(c.dbc(), 1610, 2), SQL_ERROR);
    EXPECT_FALSE(c.Errors().empty()) << "a failure always says why";
    EXPECT_EQ(GetNumber(c.dbc(), 1610), 1u);
    SQLRETURN rc = SQL_SUCCESS;
    // Unlike option 1610, whose value is still answered after the kill, autocommit cannot be read
    // without the host.
    GetNumber(c.dbc(), SQL_AUTOCOMMIT, &rc);
    EXPECT_EQ(rc, SQL_ERROR);
    EXPECT_FALSE(c.Errors().empty());
}
