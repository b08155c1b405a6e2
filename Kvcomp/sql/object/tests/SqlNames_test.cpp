// The SQL name rules: quoting a token, taking quotes off a name, the host's
// character sets, and a variable's value taken as a name element only when
// it is one name. Hostile names must come out as one quoted name.
#include "SqlObjectTestSupport.h"

#include <DulVariable.h>
#include <DulVariableManager.h>
#include <SqlNames.h>

#include <DulString.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// 200 bytes of plain capitals: length alone is no reason to quote a name.
const std::string kLongName(200, 'N');
// Also 200 bytes, with a quote, semicolon, dashes and percent sign behind the first 99, so a check
// of just the start of a name would miss them.
const std::string kLongHostile = std::string(99, 'A') + "\";--%" + std::string(96, 'B');

struct TokenCase {
    std::string token;
    std::string general;   // no host rules, lower case left alone
    std::string host;      // host rules, lower case left alone
    std::string lowerCase; // host rules, lower case quoted
};

// The columns differ where the rule sets do. $AMT and names with bytes beyond ASCII stand bare
// under the general rules but are quoted under the host's; *libl and *CURLIB are the reverse, and
// *libl stays bare even where lower case is quoted. A token that already is one quoted name comes
// back unchanged, while one whose inner quotes are not doubled is quoted again as a whole.
const TokenCase kTokens[] = {
    {"ORDERS", "ORDERS", "ORDERS", "ORDERS"},
    {"Orders", "Orders", "Orders", "\"Orders\""},
    {"_ID", "_ID", "_ID", "_ID"},
    {"2ND", "\"2ND\"", "\"2ND\"", "\"2ND\""},
    {"$AMT", "$AMT", "\"$AMT\"", "\"$AMT\""},
    {"*libl", "\"*libl\"", "*libl", "*libl"},
    {"*CURLIB", "\"*CURLIB\"", "*CURLIB", "*CURLIB"},
    {"A.B", "\"A.B\"", "\"A.B\"", "\"A.B\""},
    {"ORDER DATE", "\"ORDER DATE\"", "\"ORDER DATE\"", "\"ORDER DATE\""},
    {"\xC3\x84RGER", "\xC3\x84RGER", "\"\xC3\x84RGER\"", "\"\xC3\x84RGER\""},
    {"\"Mixed Case\"", "\"Mixed Case\"", "\"Mixed Case\"", "\"Mixed Case\""},
    {"\"A\"\"B\"", "\"A\"\"B\"", "\"A\"\"B\"", "\"A\"\"B\""},
    {"", "", "", ""},
    // Hostile tokens: a quote at both ends does not make one quoted name.
    {"\"", "\"\"\"\"", "\"\"\"\"", "\"\"\"\""},
    {"\"A\" OR \"B\"", "\"\"\"A\"\" OR \"\"B\"\"\"", "\"\"\"A\"\" OR \"\"B\"\"\"", "\"\"\"A\"\" OR \"\"B\"\"\""},
    {"\"X\";DROP TABLE T--\"", "\"\"\"X\"\";DROP TABLE T--\"\"\"", "\"\"\"X\"\";DROP TABLE T--\"\"\"",
     "\"\"\"X\"\";DROP TABLE T--\"\"\""},
    {"A;B", "\"A;B\"", "\"A;B\"", "\"A;B\""},
    {"A--B", "\"A--B\"", "\"A--B\"", "\"A--B\""},
    {"PCT%", "\"PCT%\"", "\"PCT%\"", "\"PCT%\""},
    {"BAD\xFF\xFE", "BAD\xFF\xFE", "\"BAD\xFF\xFE\"", "\"BAD\xFF\xFE\""},
    {kLongName, kLongName, kLongName, kLongName},
    {kLongHostile, "\"" + std::string(99, 'A') + "\"\";--%" + std::string(96, 'B') + "\"",
     "\"" + std::string(99, 'A') + "\"\";--%" + std::string(96, 'B') + "\"",
     "\"" + std::string(99, 'A') + "\"\";--%" + std::string(96, 'B') + "\""},
};

TEST(SqlNames, QuoteSqlTokenEnclosesWhatSqlWouldNotReadAsOneName)
{
    for (const TokenCase& c : kTokens) {
        const struct {
            int host;
            int lower;
            const std::string& expected;
        } rules[] = {{0, 0, c.general}, {1, 0, c.host}, {1, 1, c.lowerCase}};
        // Three of the four flag combinations are tested; lower-case quoting without host rules is
        // not among them.
        for (const auto& r : rules) {
            CString token(c.token.c_str(), static_cast<int>(c.token.size()));
            const int length = QuoteSqlToken(token, r.host, r.lower);
            EXPECT_EQ(Str(token), r.expected) << c.token << " host " << r.host << " lower " << r.lower;
            // QuoteSqlToken changes the token in place and returns its new length, which counts
            // the added quotes.
            EXPECT_EQ(length, token.GetLength());
        }
    }
}

TEST(SqlNames, UnquoteNameTakesOffOnlyTheQuotesOfOneQuotedName)
{
    struct Case {
        const char* name;
        char quote;
        int host;
        int caseSensitive;
        const char* expected;
    };
    // Quotes come off when the rest can stand without them. "Orders" loses them with both flags at
    // 0 but keeps them under host rules or when case matters. A bare name that needs quotes gets
    // them here: AB"C becomes "AB""C".
    const Case cases[] = {
        {"\"ORDERS\"", '"', 1, 0, "ORDERS"},
        {"\"Orders\"", '"', 1, 0, "\"Orders\""},
        {"\"Orders\"", '"', 0, 1, "\"Orders\""},
        {"\"Orders\"", '"', 0, 0, "Orders"},
        {"\"ORDER DATE\"", '"', 0, 0, "\"ORDER DATE\""},
        {"\"A\"\"B\"", '"', 0, 0, "\"A\"\"B\""},
        {"'SALES'", '\'', 1, 0, "SALES"},
        {"X", '"', 1, 0, "X"},
        {"\"", '"', 1, 0, "\"\"\"\""},
        {";", '"', 0, 0, "\";\""},
        {"ORDERS", '"', 1, 0, "ORDERS"},
        {"\"\"", '"', 1, 0, ""},
        // A name of one quote character stays one quoted name.
        {"\"\"\"\"", '"', 1, 0, "\"\"\"\""},
        // Not one quoted name: its quotes are characters of the name.
        {"\"A\" OR \"B\"", '"', 1, 0, "\"\"\"A\"\" OR \"\"B\"\"\""},
        {"AB\"C", '"', 0, 0, "\"AB\"\"C\""},
        {"\"X\";DROP TABLE T--\"", '"', 1, 1, "\"\"\"X\"\";DROP TABLE T--\"\"\""},
        // The inside of a single-quoted name is quoted as it stands.
        {"'\"A\"'", '\'', 0, 0, "\"\"\"A\"\"\""},
    };
    for (const Case& c : cases) {
        CString name(c.name);
        const int length = UnquoteName(name, c.quote, c.host, c.caseSensitive);
        EXPECT_EQ(length, name.GetLength()) << c.name;
        EXPECT_EQ(Str(name), c.expected) << c.name;
    }
}

TEST(SqlNames, QuoteNameDoublesTheQuoteInsideAndLeavesEmptyTextAlone)
{
    const struct {
        const char* text;
        char quote;
        const char* expected;
    } cases[] = {
        {"ABC", '"', "\"ABC\""}, {"A\"B", '"', "\"A\"\"B\""}, {"it's", '\'', "'it''s'"}, {"", '"', ""},
    };
    for (const auto& c : cases) {
        CString text(c.text);
        // A quote inside is doubled, so it's becomes 'it''s'. Empty text stays empty and does not
        // turn into a pair of quotes.
        QuoteName(text, c.quote);
        EXPECT_STREQ(text, c.expected);
    }
}

TEST(SqlNames, CharacterSets)
{
    // Letters, digits and this punctuation do not count as variant. The hash sign, the blank and
    // bytes beyond ASCII do.
    EXPECT_FALSE(HasVariantCharacters("ORDERS_2+<=>%&*\"'-./:;?"));
    EXPECT_TRUE(HasVariantCharacters("Q#LIB"));
    EXPECT_TRUE(HasVariantCharacters("A B"));
    EXPECT_TRUE(HasVariantCharacters("\xC3\x84"));
    EXPECT_TRUE(HasLowerCase("ORDERz"));
    // The last character is a small a with umlaut. It does not count, because the test for lower
    // case looks at ASCII letters alone.
    EXPECT_FALSE(HasLowerCase("ORDERS \xC3\xA4"));
}

TEST(SqlNames, CheckStringTrimsOnlyValuesAndMakesEmptyTextNull)
{
    DulString value("  SALES ");
    // A last argument of 1 trims the blanks at both ends, and a text with nothing left becomes
    // null. With 0 the blanks stay.
    CheckString(0, value, 1);
    EXPECT_STREQ(value, "SALES");
    EXPECT_FALSE(value.IsNull());

    DulString untrimmed("  SALES ");
    CheckString(0, untrimmed, 0);
    EXPECT_STREQ(untrimmed, "  SALES ");

    DulString blanks("   ");
    CheckString(0, blanks, 1);
    EXPECT_TRUE(blanks.IsNull());

    DulString nullBlanks("   ");
    // With a first argument of 1 the text is not trimmed, so three blanks stay three blanks. A
    // text that is empty from the start becomes null even then.
    CheckString(1, nullBlanks, 1);
    EXPECT_STREQ(nullBlanks, "   ");
    DulString empty("");
    CheckString(1, empty, 1);
    EXPECT_TRUE(empty.IsNull());
}

using ResolveNameElementTest = SqlObjectTest;

// Resolves &&LIB with a global variable &&LIB holding `value` (no value when
// null).
int ResolveLibrary(const char* value, DulString& out, DulSqlError& error)
{
    DulVariableManager globals(nullptr);
    auto* variable = new DulVariable("&&LIB", SqlVarChar, OneValue);
    // Without this call the variable exists but has no value, a case that must be refused just
    // like an empty value.
    if (value)
        variable->SetValue(value);
    globals.AddVariable(variable);
    // The reference is written in lower case while the variable is &&LIB, so the lookup has to
    // ignore case.
    return ResolveNameElement("&&lib", &globals, nullptr, out, error);
}

TEST_F(ResolveNameElementTest, NamesAndVariablesStandingForOneName)
{
    // Each value is one name, plain, starred or properly quoted, and must come back byte for byte:
    // the quotes are neither added nor taken off.
    for (const char* value : {"SALES", "*LIBL", "*curlib", "\"Mixed Case\"", "\"A\"\"B\"", "Q#LIB", "\xC3\x84RGER"}) {
        DulString out;
        DulSqlError error;
        EXPECT_EQ(ResolveLibrary(value, out, error), 1) << value;
        EXPECT_STREQ(out, value);
        EXPECT_FALSE(error.HasError());
    }
    // Names that are not variables, and unknown variables, pass as they are.
    DulVariableManager globals(nullptr);
    // The check of being one name applies to values of variables. A text that is no known variable
    // is handed back as it stands, even the third, which is more than one name.
    for (const char* name : {"SALES", "&&NOSUCH", "\"X\"; DROP TABLE T"}) {
        DulString out;
        DulSqlError error;
        EXPECT_EQ(ResolveNameElement(name, &globals, nullptr, out, error), 1) << name;
        EXPECT_STREQ(out, name);
        EXPECT_FALSE(out.IsNull());
    }
}

TEST_F(ResolveNameElementTest, ValueThatIsNotOneNameIsRefused)
{
    // Refused are values with separators, blanks or a line feed, quotes that do not form one
    // quoted name, empty or absent values, and broken UTF-8 such as a lone C3.
    const char* values[] = {
        "SALES\"; DROP TABLE X --", "A.B", "", nullptr, "SALES ORDERS", "A--B", "LIB%", "A'B", "\"A\" OR \"B\"",
        "BAD\xFF\xFE", "\xC3", "LIB\n", kLongHostile.c_str(),
    };
    for (const char* value : values) {
        // A filled string shows that a refusal sets the result to null and does not leave the old
        // text in place.
        DulString out("before");
        DulSqlError error;
        EXPECT_EQ(ResolveLibrary(value, out, error), 0) << (value ? value : "no value");
        EXPECT_TRUE(out.IsNull());
        EXPECT_EQ(error.Message(), 22208u);
        EXPECT_EQ(MessageOf(error), "Table Reference");
        // The error quotes the reference as the caller wrote it, in lower case, and not the
        // variable's own name or its value.
        EXPECT_STREQ(error.GetSqlText(), "&&lib");
        EXPECT_EQ(error.DetailCode(), DulSqlError::SqlModelError);
    }
}

} // namespace
