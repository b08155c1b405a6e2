/*
 * Checks plain text helpers against exact results: connection strings are parsed and written back,
 * names and ini values filtered, attribute lists searched, messages filled and UTF-8 cut. The
 * tests share no state, so they can run alone or in any order.
 */
#include "connstr.h"
#include "kvutil.h"

#include <gtest/gtest.h>

using namespace kvojdbc;

TEST(ConnectionString, PairsAreWholeKeysAnyCaseFirstWins)
{
    // Inside braces a doubled closing brace stands for one and does not end the value. So
    // PWD={p}};URL={jdbc:h2:mem:e} is a single pair, and URL comes back empty because no such key
    // was read.
    struct Case {
        const char* text;
        const char* key;
        const char* value;
    } cases[] = {
        {"DSN=S;UID={a;PWD=x};PWD=y", "UID", "a;PWD=x"},
        {"DSN=S;UID={a;PWD=x};PWD=y", "PWD", "y"},
        {"DSN=S;PWD={p}};URL={jdbc:h2:mem:e}", "PWD", "p};URL={jdbc:h2:mem:e"},
        {"DSN=S;PWD={p}};URL={jdbc:h2:mem:e}", "URL", ""},
        {"XDSN=A;DSN=B", "DSN", "B"},
        {"dsn=A;DSN=B", "DSN", "A"},
        {"DSN=A", "UID", ""},
        {" Dsn = {x} ;", "dsn", "x"},
    };
    for (const Case& c : cases) {
        auto pairs = parseConnectionString(c.text);
        ASSERT_TRUE(pairs) << c.text;
        EXPECT_EQ(pairValue(*pairs, c.key), c.value) << c.text;
    }
}

TEST(ConnectionString, UnreadableTextIsRefused)
{
    // In turn: a brace left open, a part without an equals sign, and text after the closing brace.
    for (const char* text : {"PWD={open", "DSN=A;novalue;", "PWD={a}b;"}) {
        std::string why;
        EXPECT_FALSE(parseConnectionString(text, &why)) << text;
        EXPECT_FALSE(why.empty());
    }
    std::string big(1 << 20, 'x');
    auto pairs = parseConnectionString("DSN=A;PWD={" + big + "}");
    ASSERT_TRUE(pairs);
    EXPECT_EQ(pairValue(*pairs, "PWD").size(), big.size());
}

TEST(ConnectionString, CompletedStringReadsBackToTheSameValues)
{
    // With each closing brace doubled the user is written {u}}}};DSN=evil}; without the doubling
    // it would read back one brace short.
    ConnValues v {"S", "Kestrova ODBC New", "cls", "jdbc:h2:/x;a=b", "u}};DSN=evil", "p{}"};
    auto back = parseConnectionString(completedString(v));
    ASSERT_TRUE(back);
    EXPECT_EQ(pairValue(*back, "DSN"), "S");
    EXPECT_EQ(pairValue(*back, "URL"), v.url);
    EXPECT_EQ(pairValue(*back, "UID"), v.user);
    EXPECT_EQ(pairValue(*back, "PWD"), v.password);
}

TEST(ProgramName, KeepsOnlyNameCharacters)
{
    EXPECT_EQ(programName("/usr/bin/python3.11"), "python3");
    EXPECT_EQ(programName("/opt/Apps.d/query"), "query");
    EXPECT_EQ(programName("/tmp/q;INIT=RUNSCRIPT FROM 'x'"), "qINITRUNSCRIPTFROMx");
}

TEST(OdbcIni, LineBreaksAndSectionCharactersAreRefused)
{
    EXPECT_TRUE(iniSafeValue("jdbc:h2:/x"));
    EXPECT_FALSE(iniSafeValue("u\nDriver=x"));
    EXPECT_FALSE(iniSafeValue("u\r"));
    EXPECT_TRUE(iniSafeSectionName("Sales"));
    for (const char* bad : {"", "a[b", "a]", "a=b", "a;b", "a\nb"})
        EXPECT_FALSE(iniSafeSectionName(bad)) << bad;
}

TEST(AttributeList, NameIsTheFirstDsnText)
{
    using namespace std::literals;
    EXPECT_EQ(dsnFromAttributes("DSN=Sales\0\0"sv), "Sales");
    EXPECT_EQ(dsnFromAttributes("URL=x\0DSN=B\0\0"sv), "B");
    // The key is matched by case here, unlike in a connection string.
    EXPECT_FALSE(dsnFromAttributes("dsn=Sales\0\0"sv));
    // An empty entry ends the list, so nothing after the leading null is looked at.
    EXPECT_FALSE(dsnFromAttributes("\0DSN=late\0\0"sv));
}

TEST(MessageFormat, OnlyDAndSAreFilled)
{
    EXPECT_EQ(formatMessage("100%% done, %q", {}), "100% done, %q");
    EXPECT_EQ(formatMessage("%s and %d", {static_cast<const char*>(nullptr), 7LL}), "<NULL C POINTER> and 7");
    // Text filled in from an argument is not scanned for formats again.
    EXPECT_EQ(formatMessage("%s", {"%s %n"}), "%s %n");
}

TEST(Utf8, CutsBetweenCharacters)
{
    // Characters of one, two and four bytes, seven in all: a limit of 4 falls inside the last one
    // and goes back to 3.
    std::string s = "a\xC3\xA9\xF0\x9F\x98\x80";
    EXPECT_EQ(utf8Cut(s, 2), 1u);
    EXPECT_EQ(utf8Cut(s, 4), 3u);
    EXPECT_EQ(utf8Cut(s, 7), 7u);
}
