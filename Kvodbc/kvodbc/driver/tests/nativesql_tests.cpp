// SQLNativeSql through unixODBC's Driver Manager on a connection to the
// host stand-in: the translated texts, the parser's message with 37000, and
// a buffer too small for the text.
#include "dm_fixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace dmtest;

namespace {

using Env = DriverEnvironment;

struct NativeText {
    SQLRETURN result = SQL_ERROR;
    std::string text;
    SQLINTEGER length = -1;
};

NativeText Native(Connection& c, const std::string& sql, SQLINTEGER outMax = 1024)
{
    NativeText n;
    std::string out(size_t(outMax) + 1, '\0');
    n.result = SQLNativeSql(c.dbc(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS,
                            reinterpret_cast<SQLCHAR*>(out.data()), outMax, &n.length);
    n.text = out.c_str();
    return n;
}

} // namespace

TEST(NativeSqlThroughDriverManager, GivesTheTranslatedTextOfTheTranslationTable)
{
    Connection c;
    ASSERT_TRUE(SQL_SUCCEEDED(c.Connect("KVTEST", Env::kUser, Env::kPassword)));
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
        EXPECT_EQ(n.length, SQLINTEGER(std::string(row.out).size()));
    }
    c.Disconnect();
}

TEST(NativeSqlThroughDriverManager, ASyntaxErrorIs37000WithTheParsersMessage)
{
    Connection c;
    ASSERT_TRUE(SQL_SUCCEEDED(c.Connect("KVTEST", Env::kUser, Env::kPassword)));
    NativeText n = Native(c, "SELECT {fn SUBSTR(a, 1, 2)} FROM T");
    EXPECT_EQ(n.result, SQL_ERROR);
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
    NativeText n = Native(c, "DELETE FROM T WHERE A = 1", 11);
    EXPECT_EQ(n.result, SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(n.text, "DELETE FRO");
    EXPECT_EQ(n.length, 25);
    std::vector<Diagnostic> errors = c.Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].state, "01004");
    c.Disconnect();
}
