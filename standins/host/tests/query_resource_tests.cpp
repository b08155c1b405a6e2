// The reader of sp_update_application_ini's profile and assignment lists and
// the values the query program's keywords take.
#include "query_resource_lists.h"

#include <gtest/gtest.h>

namespace kvhost {
namespace {

// A good list is one or more names with exactly one blank between neighbours; #, @ and $ may begin
// a name, and digits may follow its first character.
TEST(QueryResourceLists, ProfilesAreHostNamesSeparatedByBlanks)
{
    const std::pair<std::string, std::vector<std::string>> good[] = {
        {"P1", {"P1"}}, {"A B C", {"A", "B", "C"}}, {"#X @Y $Z Q_1", {"#X", "@Y", "$Z", "Q_1"}}};
    for (const auto& [text, expected] : good) {
        std::vector<std::string> profiles;
        std::string why;
        EXPECT_TRUE(readResourceProfiles(text, profiles, why)) << text << ": " << why;
        EXPECT_EQ(expected, profiles);
    }
    // Each text breaks the form in its own way: no name, a doubled or outer blank, lower case, a
    // leading digit, eleven letters, or a comma, apostrophe or tab. The 10,000 letters fail as one
    // overlong name, not as an overlong list.
    for (const std::string& text : std::vector<std::string>{"", " ", "A  B", "A ", " A", "a", "1A", "ABCDEFGHIJK", "A,B", "A'B",
                                   std::string(10000, 'A'), "A\tB"}) {
        std::vector<std::string> profiles;
        std::string why;
        // The text is cut to 20 characters so that the 10,000-letter case does not flood the test
        // log.
        EXPECT_FALSE(readResourceProfiles(text, profiles, why)) << text.substr(0, 20);
        EXPECT_FALSE(why.empty());
    }
    // A list of 10,000 characters of good names is read whole.
    std::string many;
    // The names run from P1000 to P2999: 2,000 of five characters with 1,999 blanks between them,
    // 11,999 characters in all.
    for (int i = 0; i < 2000; ++i)
        many += (i ? " P" : "P") + std::to_string(1000 + i);
    std::vector<std::string> profiles;
    std::string why;
    EXPECT_TRUE(readResourceProfiles(many, profiles, why));
    EXPECT_EQ(2000u, profiles.size());
}

TEST(QueryResourceLists, AssignmentsAreKeywordsWithAQuotedValueOrNoneJoinedByCommas)
{
    std::vector<ResourceAssignment> read;
    std::string why;
    // The last value holds a comma, a blank, a semicolon and an apostrophe, so a comma may end an
    // assignment only outside the quotes.
    ASSERT_TRUE(readResourceAssignments("INTER_QUERY_LIMIT \"600\",BATCH_JOBD ,BATCH_RESULTS_AUTH \"O'B, ;%1\"", read, why))
        << why;
    ASSERT_EQ(3u, read.size());
    EXPECT_EQ("INTER_QUERY_LIMIT", read[0].keyword);
    EXPECT_EQ("600", read[0].value.value_or("none"));
    EXPECT_EQ("BATCH_JOBD", read[1].keyword);
    // A keyword with only a blank after it has no value at all, which is kept apart from the empty
    // value that two quotes give.
    EXPECT_FALSE(read[1].value);
    EXPECT_EQ("O'B, ;%1", read[2].value.value_or("none"));
    EXPECT_TRUE(readResourceAssignments("ALLOW_PRINT ", read, why));
    EXPECT_TRUE(readResourceAssignments("ALLOW_PRINT \"\"", read, why));
    // The vector still held three assignments before these calls, so the reader has to replace its
    // content: if it appended, the first value would still be 600.
    EXPECT_EQ("", read[0].value.value_or("none"));

    // The blank after a keyword is required and must be single, and nothing but a comma may follow
    // the closing quote, not even a blank.
    for (const char* text : {"", "ALLOW_PRINT", "ALLOW_PRINT \"1", "ALLOW_PRINT \"1\"x", "ALLOW_PRINT \"1\",",
                             "allow_print \"1\"", ",ALLOW_PRINT \"1\"", "ALLOW_PRINT  \"1\"", "ALLOW_PRINT=\"1\"",
                             "ALLOW_PRINT \"1\" ,SAVE_DBQ \"1\""}) {
        EXPECT_FALSE(readResourceAssignments(text, read, why)) << text;
        EXPECT_FALSE(why.empty()) << text;
    }
}

TEST(QueryResourceLists, EachKeywordTakesItsOwnValues)
{
    struct Case {
        const char* keyword;
        const char* value;
        bool taken;
    };
    // The limits are tried on both sides where they matter: 59940 is taken and 59941 is not. An
    // empty value suits INTER_QUERY_LIMIT but not ALLOW_PRINT, and 1e3 is refused although it
    // could be read as a number.
    const Case cases[] = {
        {"ALLOW_PRINT", "0", true},          {"ALLOW_PRINT", "1", true},          {"ALLOW_PRINT", "2", false},
        {"ALLOW_PRINT", "", false},          {"QUERY_TYPES_ALLOWED", "3", true},  {"QUERY_TYPES_ALLOWED", "0", false},
        {"INTER_QUERY_LIMIT", "", true},     {"INTER_QUERY_LIMIT", "*NOMAX", true}, {"BATCH_QUERY_LIMIT", "59940", true},
        {"BATCH_QUERY_LIMIT", "59941", false}, {"BATCH_QUERY_LIMIT", "0", false}, {"INTER_QUERY_LIMIT", "-5", false},
        {"INTER_QUERY_LIMIT", "1e3", false}, {"INTER_JOB_PRIORITY", "*SAME", true}, {"INTER_JOB_PRIORITY", "100", false},
        {"BATCH_JOB_PRIORITY", "99", true},  {"BATCH_RESULTS_LIB", "QGPL", true},   {"BATCH_RESULTS_LIB", "A;B", false},
        {"BATCH_RESULTS_LIB", "ABCDEFGHIJK", false}, {"BATCH_JOBD", "*USRPRF", true}, {"BATCH_JOBD", "%1 %s", false},
        {"BATCH_RESULTS_AUTH", "*USE", true}, {"BATCH_RESULTS_AUTH", "O'B", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.taken, queryResourceTakes(c.keyword, c.value)) << c.keyword << " " << c.value;
}

} // namespace
} // namespace kvhost
