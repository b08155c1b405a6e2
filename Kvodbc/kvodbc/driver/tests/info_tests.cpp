// SQLGetInfo through unixODBC's Driver Manager: the answers that follow the
// server level (the stand-in announces 3.01, 4.01 or 4.02), the three answer
// forms with their buffer rules, and the connection's own answers.
#include "opts_fixture.h"

#include <gmock/gmock.h>
#include <cstring>
#include <gtest/gtest.h>

using namespace optstest;
using testing::HasSubstr;

namespace {

// One server level, the data source registered for it, and the numbers SQLGetInfo must return when
// the host announces that level.
struct LevelCase {
    const char* level;
    const char* dsn;
    SQLUINTEGER convertInteger;
    SQLUINTEGER alterTable;
    SQLUINTEGER convertFunctions;
    SQLUINTEGER valueExpressions;
};

// Answers appear at the level that brings them: the ALTER TABLE bits from 4.01, the conversion and
// value expression bits only at 4.02.
const LevelCase kLevels[] = {
    {"3.01", "KVLEVEL301", 0, 0, 0, 0},
    {"4.01", "KVLEVEL401", 0, 720875, 0, 0},
    {"4.02", "KVLEVEL402", 524287, 720875, 1, 15},
};

SQLUINTEGER Number(SQLHDBC dbc, SQLUSMALLINT type)
{
    // The filler shows up in the caller's comparison if the driver reports success but writes
    // nothing, or writes only part of the 32 bits.
    SQLUINTEGER value = 0xDEADBEEF;
    SQLSMALLINT length = 0;
    EXPECT_EQ(SQLGetInfo(dbc, type, &value, sizeof value, &length), SQL_SUCCESS) << type;
    return value;
}

std::string Text(SQLHDBC dbc, SQLUSMALLINT type)
{
    char text[256] = "";
    SQLSMALLINT length = 0;
    EXPECT_EQ(SQLGetInfo(dbc, type, text, sizeof text, &length), SQL_SUCCESS) << type;
    return text;
}

RecordingHost& InfoHost()
{
    // Built on the first call and shared by the later tests, so KVINFO is set up only once.
    static RecordingHost host("KVINFO", "4.02");
    return host;
}

} // namespace

TEST(DriverInformation, AnswersFollowTheServerLevel)
{
    for (const LevelCase& k : kLevels) {
        SCOPED_TRACE(k.level);
        // Declared before the connection, so the connection is destroyed first, while its host
        // still exists.
        RecordingHost fresh(k.dsn, k.level);
        SignedOn c(fresh.dsn());
        ASSERT_TRUE(SQL_SUCCEEDED(c.connected)) << FirstState(c);
        EXPECT_EQ(Text(c.dbc(), SQL_DBMS_VER), k.level);
        EXPECT_EQ(Number(c.dbc(), SQL_CONVERT_INTEGER), k.convertInteger);
        EXPECT_EQ(Number(c.dbc(), SQL_CONVERT_LONGVARBINARY), k.convertInteger);
        EXPECT_EQ(Number(c.dbc(), SQL_ALTER_TABLE), k.alterTable);
        EXPECT_EQ(Number(c.dbc(), SQL_CONVERT_FUNCTIONS), k.convertFunctions);
        EXPECT_EQ(Number(c.dbc(), 165), k.valueExpressions);
    }
}

TEST(DriverInformation, ConnectionAnswersComeFromTheSession)
{
    SignedOn c(InfoHost().dsn());
    ASSERT_TRUE(SQL_SUCCEEDED(c.connected));
    EXPECT_EQ(Text(c.dbc(), SQL_DATA_SOURCE_NAME), InfoHost().dsn());
    EXPECT_EQ(Text(c.dbc(), SQL_USER_NAME), dmtest::DriverEnvironment::kUser);
    EXPECT_EQ(Text(c.dbc(), SQL_SERVER_NAME), "127.0.0.1");
    EXPECT_EQ(Text(c.dbc(), SQL_DATABASE_NAME), "KVHOST");
    EXPECT_EQ(Text(c.dbc(), SQL_DRIVER_NAME), "KVODBC.so");
    EXPECT_EQ(Text(c.dbc(), SQL_IDENTIFIER_QUOTE_CHAR), "\\");
    EXPECT_EQ(Text(c.dbc(), SQL_MULTIPLE_ACTIVE_TXN), "Y");
    EXPECT_EQ(Number(c.dbc(), SQL_TXN_ISOLATION_OPTION), 7u);
    // Setting this option to 0 changes the answers on the open connection: multiple transactions
    // go from Y to N and the isolation mask from 7 to 0. The values must therefore be read both
    // before and after it.
    ASSERT_EQ(SQLSetConnectOption(c.dbc(), 1149, 0), SQL_SUCCESS);
    EXPECT_EQ(Text(c.dbc(), SQL_MULTIPLE_ACTIVE_TXN), "N");
    EXPECT_EQ(Number(c.dbc(), SQL_TXN_ISOLATION_OPTION), 0u);
}

TEST(DriverInformation, ReadOnlyOnceRecordedStaysReadOnly)
{
    SignedOn c(InfoHost().dsn());
    ASSERT_TRUE(SQL_SUCCEEDED(c.connected));
    EXPECT_EQ(Text(c.dbc(), SQL_DATA_SOURCE_READ_ONLY), "N");
    ASSERT_EQ(SQLSetConnectOption(c.dbc(), SQL_ACCESS_MODE, SQL_MODE_READ_ONLY), SQL_SUCCESS);
    // Going back to read-write succeeds, but the answer below remains Y: the driver remembers that
    // read-only was once set.
    ASSERT_EQ(SQLSetConnectOption(c.dbc(), SQL_ACCESS_MODE, SQL_MODE_READ_WRITE), SQL_SUCCESS) << FirstState(c);
    EXPECT_EQ(Text(c.dbc(), SQL_DATA_SOURCE_READ_ONLY), "Y");
}

TEST(DriverInformation, TextCutToTheBufferIsReportedWithItsFullLength)
{
    SignedOn c(InfoHost().dsn());
    ASSERT_TRUE(SQL_SUCCEEDED(c.connected));
    char text[16];
    // The filler makes a write past the stated buffer length visible.
    std::memset(text, 'Z', sizeof text);
    SQLSMALLINT length = 0;
    // KVODBC.so has nine characters, so a nine-byte buffer holds eight and the terminator. The
    // length still reports 9, which tells the caller that a tenth byte was needed.
    EXPECT_EQ(SQLGetInfo(c.dbc(), SQL_DRIVER_NAME, text, 9, &length), SQL_SUCCESS_WITH_INFO);
    EXPECT_THAT(FirstState(c), HasSubstr("01004"));
    EXPECT_STREQ(text, "KVODBC.s");
    EXPECT_EQ(text[9], 'Z');
    EXPECT_EQ(length, 9);
}

TEST(DriverInformation, SixteenBitAnswersFollowTheBufferLength)
{
    SignedOn c(InfoHost().dsn());
    ASSERT_TRUE(SQL_SUCCEEDED(c.connected));
    // All bits are set beforehand, so reading exactly 10000 proves that the upper half was cleared
    // too. The reported length stays 2 even though four bytes were stored.
    SQLUINTEGER wide = 0xFFFFFFFF;
    SQLSMALLINT length = 0;
    EXPECT_EQ(SQLGetInfo(c.dbc(), SQL_MAX_COLUMNS_IN_ORDER_BY, &wide, 4, &length), SQL_SUCCESS);
    EXPECT_EQ(wide, 10000u) << "stored as a 32-bit number";
    EXPECT_EQ(length, 2);
    // The second element guards the bytes after the buffer: with a length of 2 it must keep
    // 0xFFFF.
    SQLUSMALLINT narrow[2] = {0xFFFF, 0xFFFF};
    EXPECT_EQ(SQLGetInfo(c.dbc(), SQL_MAX_COLUMNS_IN_ORDER_BY, narrow, 2, &length), SQL_SUCCESS);
    EXPECT_EQ(narrow[0], 10000);
    EXPECT_EQ(narrow[1], 0xFFFF);
    // One byte cannot hold a 16-bit answer, nor three bytes the 32-bit one below. Numbers are
    // refused with S1090, not cut as texts are.
    EXPECT_EQ(SQLGetInfo(c.dbc(), SQL_MAX_COLUMNS_IN_ORDER_BY, narrow, 1, &length), SQL_ERROR);
    EXPECT_THAT(FirstState(c), HasSubstr("S1090"));
    EXPECT_EQ(SQLGetInfo(c.dbc(), SQL_MAX_ROW_SIZE, &wide, 3, &length), SQL_ERROR);
    EXPECT_THAT(FirstState(c), HasSubstr("S1090"));
}

TEST(DriverInformation, TypesTheDriverDoesNotAnswerAreRefused)
{
    SignedOn c(InfoHost().dsn());
    ASSERT_TRUE(SQL_SUCCEEDED(c.connected));
    // The casts give the list a single element type, which the loop over a braced list needs.
    for (SQLUSMALLINT type : {SQLUSMALLINT(115), SQLUSMALLINT(118), SQLUSMALLINT(170)}) {
        SCOPED_TRACE(type);
        SQLUINTEGER value = 0;
        EXPECT_EQ(SQLGetInfo(c.dbc(), type, &value, sizeof value, nullptr), SQL_ERROR);
        EXPECT_THAT(FirstState(c), HasSubstr("S1096"));
    }
}
