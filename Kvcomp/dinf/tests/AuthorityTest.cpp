/*
 * Pins down the string rules that the catalog lists build on, without needing a data source. The
 * authority cases go from the single rights, through the filter that weighs them against option
 * bits, to the word shown to the user. The text cases cover the two ways a value is written: into
 * a list name, where null must stay apart from empty, and into SQL, where quotes must be doubled.
 */
#include <KvlAuthority.h>
#include <KvlCatalogText.h>

#include <gtest/gtest.h>

namespace {

struct AuthorityCase {
    const char* authority;
    int read;
    int manage;
    int excluded;
};

// Positions count from 1. Read looks at position 4, and manage needs Y at both 1 and 2, so "YYNN"
// may manage without read and "NYNY" may read without manage. An empty string or a leading U
// grants both.
TEST(Authority, ReadManageAndExcludedFollowTheirPositions)
{
    const AuthorityCase cases[] = {
        {"", 1, 1, 0},
        {"U", 1, 1, 0},
        {"UNNN", 1, 1, 0},                  // 'U' first lifts every restriction
        {"YNNY", 1, 0, 0},
        {"YNNN", 0, 0, 1},
        {"YYNN", 0, 1, 0},
        {"YYNY", 1, 1, 0},
        {"NYNY", 1, 0, 0},                  // manage needs both 1 and 2
        {"YN", 0, 0, 0},                    // position 4 absent: neither 'Y' nor 'N'
        {"Y", 0, 0, 0},
        {"yyny", 0, 0, 0},                  // letters are upper case only
        {"YNNNYNNNNNNNNNNNNNNN", 0, 0, 1},  // the default of a list without the column
    };
    for (const AuthorityCase& c : cases) {
        SCOPED_TRACE(c.authority);
        EXPECT_EQ(KvlIsReadAllowed(c.authority), c.read);
        EXPECT_EQ(KvlIsManageAllowed(c.authority), c.manage);
        EXPECT_EQ(KvlIsExcluded(c.authority), c.excluded);
    }
}

// The bits are tried in order: 3 holds bits 1 and 2, and bit 1 wins, so even "YNNN" stays. Filter
// 4 holds neither and falls through to the manage rule, which drops "YNNY".
TEST(Authority, FilterKeepsRowsByTheOptionsBits)
{
    struct Case {
        const char* authority;
        int filter;
        int filtered;
    } const cases[] = {
        {"YNNN", 1, 0}, {"YNNN", 3, 0},  // bit 1: every row, also an excluded one
        {"YNNY", 2, 0}, {"YYNN", 2, 1},  // bit 2: rows that allow read
        {"YYNN", 0, 0}, {"YNNY", 0, 1},  // otherwise rows that allow manage
        {"YNNY", 4, 1}, {"", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.authority) + " filter " + std::to_string(c.filter));
        EXPECT_EQ(KvlShouldFilter(c.authority, c.filter), c.filtered);
    }
}

// Manage is settled before read, so "YYNY", which has both, gives MANAGE. The text is replaced in
// place.
TEST(Authority, TransformGivesTheWordForTheHighestRight)
{
    const std::pair<const char*, const char*> cases[] = {
        {"YYNY", "MANAGE"}, {"", "MANAGE"}, {"YNNY", "READ"}, {"YNNN", "EXCLUDE"}, {"YY", "MANAGE"}};
    for (const auto& [authority, word] : cases) {
        CString text = authority;
        KveTransformAuthorityString(text);
        EXPECT_STREQ(text, word) << authority;
    }
}

// Fields count from 0, and two separators in a row enclose an empty field. A number past the end
// or below 0 gives an empty text, not an error.
TEST(CatalogText, StringFieldsCountEmptyFields)
{
    struct Case {
        const char* text;
        int n;
        const char* field;
    } const cases[] = {
        {"a\\b", 0, "a"}, {"a\\b", 1, "b"}, {"a\\b", 2, ""},
        {"a\\\\c", 1, ""}, {"a\\\\c", 2, "c"}, {"", 0, ""}, {"\\", 1, ""}, {"abc", -1, ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(KveGetStringField(c.text, c.n, '\\'), c.field) << c.text << " field " << c.n;
}

TEST(CatalogText, ListNameParametersKeepNullApartFromEmpty)
{
    CString name = "DEMO;app;1;ANN;0";
    KveAppendParameter(name, "LIB");
    KveAppendParameter(name, nullptr);
    KveAppendParameter(name, "");
    KveAppendParameter(name, "O'NEIL");
    // A quote inside a value is not doubled in a list name; that happens only when the value goes
    // into SQL.
    EXPECT_STREQ(name, "DEMO;app;1;ANN;0\\'LIB'\\NULL\\''\\'O'NEIL'");

    CString value = "stale";
    // Parameter 1 is the first one appended, as the connection part comes before it. Both NULL and
    // '' give an empty value, so only the returned 0 or 1 tells them apart.
    EXPECT_EQ(KveGetListParameter(name, 1, value), 1);
    EXPECT_STREQ(value, "LIB");
    EXPECT_EQ(KveGetListParameter(name, 2, value), 0);
    EXPECT_STREQ(value, "");
    EXPECT_EQ(KveGetListParameter(name, 3, value), 1);
    EXPECT_STREQ(value, "");
    EXPECT_EQ(KveGetListParameter(name, 4, value), 1);
    EXPECT_STREQ(value, "O'NEIL");
    // A number past the last parameter answers like NULL.
    EXPECT_EQ(KveGetListParameter(name, 5, value), 0);
}

TEST(CatalogText, SqlLiteralsDoubleTheirQuotes)
{
    EXPECT_STREQ(KveQuoteSqlText("LIB"), "'LIB'");
    // With each inner quote doubled, the whole text stays one literal and cannot end early.
    EXPECT_STREQ(KveQuoteSqlText("x' OR '1'='1"), "'x'' OR ''1''=''1'");
    EXPECT_STREQ(KveQuoteSqlText(""), "''");
    EXPECT_STREQ(KveQuoteSqlText(nullptr), "''");
}

} // namespace
