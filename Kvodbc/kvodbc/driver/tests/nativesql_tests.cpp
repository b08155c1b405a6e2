// SQLNativeSql through unixODBC's Driver Manager on a connection to the
// host stand-in: the translated texts, the parser's message with 37000, and
// a buffer too small for the text.
#include "dm_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace dmtest;

namespace {

using Env = DriverEnvironment;

// The outcome of one SQLNativeSql call. The length starts at -1, so a call that never sets it
// cannot be mistaken for one that reported an empty text.
struct NativeText {
    SQLRETURN result = SQL_ERROR;
    std::string text;
    SQLINTEGER length = -1;
};

// Passes outMax as the buffer size but allocates one byte more, all zero. The text therefore ends
// inside the string even if the driver fills all outMax bytes without a terminator.
NativeText Native(Connection& c, const std::string& sql, SQLINTEGER outMax = 1024)
{
    NativeText n;
    std::string out(size_t(outMax) + 1, '\0');
    // The ODBC prototype takes a non-const text, hence the const_cast; SQL_NTS makes the
    // terminator mark the end of the input.
    n.result = SQLNativeSql(c.dbc(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS,
                            reinterpret_cast<SQLCHAR*>(out.data()), outMax, &n.length);
    // Copies only up to the first zero byte, so the unused rest of the buffer does not spoil
    // comparisons.
    n.text = out.c_str();
    return n;
}

} // namespace

TEST(NativeSqlThroughDriverManager, GivesTheTranslatedTextOfTheTranslationTable)
{
    Connection c;
    ASSERT_TRUE(SQL_SUCCEEDED(c.Connect("KVTEST", Env::kUser, Env::kPassword)));
    // Each row pairs a statement with its exact translation. Names and keywords become upper case,
    // and queries gain FOR FETCH ONLY while DELETE does not. Functions of constants are worked
    // out: SPACE(3) becomes a literal of three blanks, and CHAR(39) a quote doubled inside quotes.
    // The timestamp 2001-01-01 10:20:30 becomes 2001-01-01-10.20.30. In the call, the marker for
    // the return value disappears and 'text' loses its quotes.
    struct Row {
        const char* in;
        const char* out;
    } rows[] = {
        {"select a, b from lib.t x where a = 1", "SELECT A, B FROM LIB.T X WHERE A = 1 FOR FETCH ONLY"},
        {"SELECT {fn CONCAT('a', 'b')}, {fn SPACE(3)}, {fn CHAR(39)} FROM T",
         "SELECT 'a' CONCAT 'b', '   ', '''' FROM T FOR FETCH ONLY"},
        {"SELECT A FROM T WHERE D IN ({d '1997-02-04'}, {ts '2001-01-01 10:20:30'})",
         "SELECT A FROM T WHERE D IN ( '1997-02-04', '2001-01-01-10.20.30' ) FOR FETCH ONLY"},
        {"{? = CALL LIB.PRC(?, 'text', 5)}", "LIB.PRC ?, text, 5"},
        {"DELETE FROM T WHERE A = 1", "DELETE FROM T WHERE A = 1"},
    };
    for (const Row& row : rows) {
        NativeText n = Native(c, row.in);
        EXPECT_EQ(n.result, SQL_SUCCESS) << row.in;
        EXPECT_EQ(n.text, row.out);
        // The reported length counts the characters without the terminator.
        EXPECT_EQ(n.length, SQLINTEGER(std::string(row.out).size()));
    }
    c.Disconnect();
}

TEST(NativeSqlThroughDriverManager, ASyntaxErrorIs37000WithTheParsersMessage)
{
    Connection c;
    ASSERT_TRUE(SQL_SUCCEEDED(c.Connect("KVTEST", Env::kUser, Env::kPassword)));
    // The message points at the closing brace and not at SUBSTR itself, so the check below looks
    // for the brace.
    NativeText n = Native(c, "SELECT {fn SUBSTR(a, 1, 2)} FROM T");
    EXPECT_EQ(n.result, SQL_ERROR);
    // Read straight after the failing call, because the next ODBC call on the same handle would
    // discard its diagnostics.
    std::vector<Diagnostic> errors = c.Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].state, "37000");
    EXPECT_NE(errors[0].text.find("Syntax error at or near \"}\""), std::string::npos) << errors[0].text;
    c.Disconnect();
}

TEST(NativeSqlThroughDriverManager, ATooSmallBufferGetsWhatFitsAnd01004)
{
    Connection c;
    ASSERT_TRUE(SQL_SUCCEEDED(c.Connect("KVTEST", Env::kUser, Env::kPassword)));
    // Eleven bytes hold ten characters and the terminator, hence DELETE FRO. The length is still
    // 25, the size of the whole translation, so an application can allocate 26 bytes and ask
    // again.
    NativeText n = Native(c, "DELETE FROM T WHERE A = 1", 11);
    EXPECT_EQ(n.result, SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(n.text, "DELETE FRO");
    EXPECT_EQ(n.length, 25);
    std::vector<Diagnostic> errors = c.Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].state, "01004");
    c.Disconnect();
}

// Every scalar function SQLGetInfo lists is one the driver translates: an
// application that trusts the list never meets a refusal.
TEST(NativeSqlThroughDriverManager, EveryScalarFunctionSQLGetInfoListsTranslates)
{
    Connection c;
    ASSERT_TRUE(SQL_SUCCEEDED(c.Connect("KVTEST", Env::kUser, Env::kPassword)));
    // One SQLGetInfo type with a sample call for each function bit it may report. The samples use
    // constants or nested date functions, so no column has to exist.
    struct Listed {
        SQLUSMALLINT info;
        std::vector<std::pair<SQLUINTEGER, const char*>> calls;  // bit, the call
    };
    // When the driver starts to report a further function, its bit and a sample call belong here;
    // until then the check for unknown bits at the end of the loop fails.
    const Listed lists[] = {
        {SQL_STRING_FUNCTIONS,
         {{SQL_FN_STR_CONCAT, "CONCAT('a', 'b')"}, {SQL_FN_STR_INSERT, "INSERT('abc', 1, 1, 'x')"},
          {SQL_FN_STR_LEFT, "LEFT('abc', 1)"}, {SQL_FN_STR_LTRIM, "LTRIM(' a')"}, {SQL_FN_STR_LENGTH, "LENGTH('a')"},
          {SQL_FN_STR_LOCATE, "LOCATE('b', 'abc')"}, {SQL_FN_STR_LCASE, "LCASE('A')"},
          {SQL_FN_STR_REPEAT, "REPEAT('a', 2)"}, {SQL_FN_STR_REPLACE, "REPLACE('abc', 'b', 'x')"},
          {SQL_FN_STR_RIGHT, "RIGHT('abc', 1)"}, {SQL_FN_STR_RTRIM, "RTRIM('a ')"},
          {SQL_FN_STR_SUBSTRING, "SUBSTRING('abc', 1, 2)"}, {SQL_FN_STR_UCASE, "UCASE('a')"},
          {SQL_FN_STR_ASCII, "ASCII('a')"}, {SQL_FN_STR_CHAR, "CHAR(65)"},
          {SQL_FN_STR_DIFFERENCE, "DIFFERENCE('a', 'b')"}, {SQL_FN_STR_LOCATE_2, "LOCATE('b', 'abc', 1)"},
          {SQL_FN_STR_SOUNDEX, "SOUNDEX('a')"}, {SQL_FN_STR_SPACE, "SPACE(2)"},
          {SQL_FN_STR_BIT_LENGTH, "BIT_LENGTH('a')"}, {SQL_FN_STR_CHAR_LENGTH, "CHAR_LENGTH('a')"},
          {SQL_FN_STR_CHARACTER_LENGTH, "CHARACTER_LENGTH('a')"}, {SQL_FN_STR_OCTET_LENGTH, "OCTET_LENGTH('a')"},
          {SQL_FN_STR_POSITION, "POSITION('b' IN 'abc')"}}},
        {SQL_NUMERIC_FUNCTIONS,
         {{SQL_FN_NUM_ABS, "ABS(-1)"}, {SQL_FN_NUM_ACOS, "ACOS(1)"}, {SQL_FN_NUM_ASIN, "ASIN(1)"},
          {SQL_FN_NUM_ATAN, "ATAN(1)"}, {SQL_FN_NUM_ATAN2, "ATAN2(1, 1)"}, {SQL_FN_NUM_CEILING, "CEILING(1.5)"},
          {SQL_FN_NUM_COS, "COS(1)"}, {SQL_FN_NUM_COT, "COT(1)"}, {SQL_FN_NUM_EXP, "EXP(1)"},
          {SQL_FN_NUM_FLOOR, "FLOOR(1.5)"}, {SQL_FN_NUM_LOG, "LOG(2)"}, {SQL_FN_NUM_MOD, "MOD(5, 2)"},
          {SQL_FN_NUM_SIGN, "SIGN(-2)"}, {SQL_FN_NUM_SIN, "SIN(1)"}, {SQL_FN_NUM_SQRT, "SQRT(4)"},
          {SQL_FN_NUM_TAN, "TAN(1)"}, {SQL_FN_NUM_PI, "PI()"}, {SQL_FN_NUM_RAND, "RAND()"},
          {SQL_FN_NUM_DEGREES, "DEGREES(1)"}, {SQL_FN_NUM_LOG10, "LOG10(10)"}, {SQL_FN_NUM_POWER, "POWER(2, 3)"},
          {SQL_FN_NUM_RADIANS, "RADIANS(1)"}, {SQL_FN_NUM_ROUND, "ROUND(1.25, 1)"},
          {SQL_FN_NUM_TRUNCATE, "TRUNCATE(1.25, 1)"}}},
        {SQL_TIMEDATE_FUNCTIONS,
         {{SQL_FN_TD_NOW, "NOW()"}, {SQL_FN_TD_CURDATE, "CURDATE()"}, {SQL_FN_TD_DAYOFMONTH, "DAYOFMONTH(CURDATE())"},
          {SQL_FN_TD_DAYOFWEEK, "DAYOFWEEK(CURDATE())"}, {SQL_FN_TD_DAYOFYEAR, "DAYOFYEAR(CURDATE())"},
          {SQL_FN_TD_MONTH, "MONTH(CURDATE())"}, {SQL_FN_TD_QUARTER, "QUARTER(CURDATE())"},
          {SQL_FN_TD_WEEK, "WEEK(CURDATE())"}, {SQL_FN_TD_YEAR, "YEAR(CURDATE())"}, {SQL_FN_TD_CURTIME, "CURTIME()"},
          {SQL_FN_TD_HOUR, "HOUR(CURTIME())"}, {SQL_FN_TD_MINUTE, "MINUTE(CURTIME())"},
          {SQL_FN_TD_SECOND, "SECOND(CURTIME())"}, {SQL_FN_TD_TIMESTAMPADD, "TIMESTAMPADD(SQL_TSI_DAY, 1, NOW())"},
          {SQL_FN_TD_TIMESTAMPDIFF, "TIMESTAMPDIFF(SQL_TSI_DAY, NOW(), NOW())"},
          {SQL_FN_TD_DAYNAME, "DAYNAME(CURDATE())"}, {SQL_FN_TD_MONTHNAME, "MONTHNAME(CURDATE())"}}},
        {SQL_SYSTEM_FUNCTIONS,
         {{SQL_FN_SYS_USERNAME, "USER()"}, {SQL_FN_SYS_DBNAME, "DATABASE()"}, {SQL_FN_SYS_IFNULL, "IFNULL(1, 2)"}}},
    };
    for (const Listed& list : lists) {
        SQLUINTEGER mask = 0;
        // Without the mask there is nothing to compare, so this stops the test, whereas a function
        // that fails to translate is only recorded and the remaining ones are still tried.
        ASSERT_EQ(SQLGetInfo(c.dbc(), list.info, &mask, sizeof mask, nullptr), SQL_SUCCESS) << list.info;
        SQLUINTEGER known = 0;
        for (const auto& [bit, call] : list.calls) {
            // Collected before the skip below, so a bit the driver leaves out still counts as
            // known.
            known |= bit;
            // Only what the driver claims is tested; a function missing from its mask is not a
            // failure here.
            if (!(mask & bit))
                continue;
            // For SQL_FN_NUM_ABS this builds SELECT {fn ABS(-1)} FROM T. The diagnostics in the
            // message are fetched only when the check fails, before another call can replace them.
            NativeText n = Native(c, std::string("SELECT {fn ") + call + "} FROM T");
            EXPECT_EQ(n.result, SQL_SUCCESS) << call << " is listed by " << list.info << " and not translated: "
                                             << Describe(c.DiagRecs());
        }
        // What remains are bits the driver reports but the table lacks. If the system functions
        // mask held a fourth bit beside USER, DATABASE and IFNULL, it would be left over here and
        // fail, so no listed function goes untested unnoticed.
        EXPECT_EQ(mask & ~known, 0u) << "an unknown function bit in " << list.info;
    }
}
