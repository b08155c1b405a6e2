// Catalog search patterns match as SQL LIKE does; the arguments, the names
// and the table-type lists of the catalog calls.
#include "ysearchpattern.h"

#include <gtest/gtest.h>

namespace {

// With exact set, letter case counts, as the delimited names below show; without it "ord%" and
// "ORD%" are the same pattern.
struct MatchCase {
    const char* value;
    const char* pattern;
    bool exact;
    bool matches;
};

TEST(SearchPattern, MatchesAsSqlLikeWithBacktracking)
{
    // The expected results also fix the edges: an empty pattern matches any value, an underscore
    // needs a character to stand for, and a pattern ending in a lone escape character does not
    // match.
    const MatchCase cases[] = {
        {"XAYAB", "%AB%", false, true}, // the first A leads nowhere; the second does
        {"XAYB", "%B", false, true},
        {"orders", "ORD%", false, true},
        {"ORDERS", "O%R%S", false, true},
        {"ORDERX", "O%R%S", false, false},
        {"ABAB", "%AB", false, true},
        {"AB", "%A_B", false, false},
        {"AXAAB", "A%AB", false, true},
        {"CUSTXID", "CUST_ID", false, true},
        {"CUSTID", "CUST_ID", false, false},
        {"CUST_ID", "CUST\\_ID", false, true},
        {"CUSTXID", "CUST\\_ID", false, false},
        {"A%B", "A\\%B", false, true},
        {"ABC", "ABC\\", false, false},
        {"anything", "", false, true},
        {"anything", "%", false, true},
        {"", "_", false, false},
        {"ÄB", "_B", false, true}, // one character of two bytes
        {"\"Orders\"", "\"Orders\"", true, true},
        {"\"orders\"", "\"Orders\"", true, false},
        {"\"Orders\"", "\"Ord%", true, true},
        {"\"orders\"", "\"Ord%", true, false},
        {"NULL", "NULL", false, true},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(MatchSearchPattern(c.value, c.pattern, c.exact, '\\'), c.matches)
            << c.value << " LIKE " << c.pattern;
}

TEST(SearchPattern, PatternsLongerThanAnyExampleMatchWithoutBlowingUp)
{
    // The value holds no B, so the first call can fail only after the matcher has ruled out every
    // placing of four A's among 20000. Trying each combination in turn would practically never
    // end, so this guards the way the matcher backtracks. The added B then proves that the long
    // pattern can still match.
    const std::string value(20000, 'A');
    const std::string pattern = std::string(50, '%') + "A%A%A%A%B";
    EXPECT_FALSE(MatchSearchPattern(value.c_str(), pattern.c_str(), false, '\\'));
    EXPECT_TRUE(MatchSearchPattern((value + "B").c_str(), pattern.c_str(), false, '\\'));
}

TEST(SearchPattern, TellsPatternsFromNames)
{
    EXPECT_TRUE(IsSearchPattern("CUST_ID", 0));
    EXPECT_TRUE(IsSearchPattern("ORD%", 0));
    EXPECT_FALSE(IsSearchPattern("CUSTID", 0));
    EXPECT_FALSE(IsSearchPattern("", 0));
    EXPECT_FALSE(IsSearchPattern(nullptr, 0));
    // With an escape character given, an escaped underscore is plain text, but the second,
    // unescaped one in the next line still makes a pattern. An escape of 0 means there is none.
    EXPECT_FALSE(IsSearchPattern("CUST\\_ID", '\\'));
    EXPECT_TRUE(IsSearchPattern("CUST\\_I_D", '\\'));
}

TEST(SearchPattern, ArgumentsWithoutValueAndDelimitedNames)
{
    // Length -3 is ODBC's SQL_NTS and -1 its SQL_NULL_DATA, which leaves the argument without a
    // value even though text is passed. An empty string is a value, and a single leading backslash
    // is kept because it has no partner to strip.
    struct Case {
        const char* text;
        int32_t length;
        bool noValue;
        const char* stored;
    } const cases[] = {
        {nullptr, -3, true, ""},
        {"MYLIB", -1, true, ""},
        {"null", -3, true, ""},
        {"NULL", 4, true, ""},
        {"\\NULL\\", -3, false, "NULL"}, // an object named NULL can be asked for
        {"\\MY.LIB\\", -3, false, "MY.LIB"},
        {"\\A", -3, false, "\\A"},
        {"MYLIBRARY", 5, false, "MYLIB"},
        {"", -3, false, ""},
    };
    for (const Case& c : cases) {
        YSearchArgument argument;
        argument.Set(c.text, c.length);
        EXPECT_EQ(argument.noValue, c.noValue) << (c.text ? c.text : "(null)");
        EXPECT_EQ(argument.text, c.stored) << (c.text ? c.text : "(null)");
    }
}

TEST(SearchPattern, NameHelpers)
{
    std::string name = "ORDERS";
    AddBackslashDelimiters(name);
    EXPECT_EQ(name, "\\ORDERS\\");
    AddBackslashDelimiters(name);
    EXPECT_EQ(name, "\\ORDERS\\");
    StripBackslashDelimiters(name);
    EXPECT_EQ(name, "ORDERS");

    // Starting at 1 shows that the call itself stores the 0. Undelimited text finds the name
    // whatever its case, while delimited text must equal the delimited form exactly; the
    // comparison result is optional.
    int comparison = 1;
    EXPECT_TRUE(MatchCatalogName("\"Orders\"", "ORDERS", "orders", &comparison));
    EXPECT_EQ(comparison, 0);
    EXPECT_TRUE(MatchCatalogName("\"Orders\"", "ORDERS", "\"Orders\"", nullptr));
    EXPECT_FALSE(MatchCatalogName("\"Orders\"", "ORDERS", "\"ORDERS\"", nullptr));
}

TEST(SearchPattern, TableTypeListsInTheirFixedOrder)
{
    // The order asked for does not matter: TABLE,VIEW gives VIEW first. Empty text or a zero
    // length gives the default pair, whereas a null pointer or the word NULL gives an empty list.
    // SYSTEM TABLE does not add a plain TABLE as well.
    struct Case {
        const char* types;
        int32_t length;
        const char* list;
    } const cases[] = {
        {"TABLE,VIEW", -3, "'VIEW' 'TABLE'"},
        {"'TABLE','VIEW'", -3, "'VIEW' 'TABLE'"},
        {"", -3, "'TABLE' 'VIEW'"},
        {"TABLE", 0, "'TABLE' 'VIEW'"},
        {nullptr, -3, ""},
        {"NULL", -3, ""},
        {"%", -3, "%"},
        {"SYSTEM TABLE,SQL VIEW,SOURCE FILE", -3, "'SQL VIEW' 'SYSTEM TABLE' 'SOURCE FILE'"},
        {"LOGICAL FILE, MEMBER ALIAS, INDEX", -3, "'INDEX' 'LOGICAL FILE' 'MEMBER ALIAS'"},
        {"SXTABLE", -3, "'TABLE'"},
        {"GARBAGE", -3, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YTableTypeList(c.types, c.length), c.list) << (c.types ? c.types : "(null)");
}

} // namespace
