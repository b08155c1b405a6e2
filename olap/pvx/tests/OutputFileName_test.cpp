// Output file names: their check with the messages word for word, the
// substitution of their tokens at a set clock, and the extension of a MIME
// type.
#include "FileNameTokens.h"
#include "KvlOutputFileName.h"

#include "QueryTexts.h"

#include <gtest/gtest.h>

namespace {

const char* const kBadCharacter =
    "A filename cannot contain any of the following characters:\n   \" ? * | : < >";

TEST(OutputFileName, NamesAreCheckedForCharactersAndTokens)
{
    // The messages compared below come from the language module, so it has to be loaded first.
    ASSERT_TRUE(pvxtest::LoadQueryTexts());
    // Colons pass in the pvx path, which has two, but a third one in a:/b:/c:/ is refused, and
    // that message wins over the unknown token. In "Sales <week>x>" the unknown token is reported
    // instead of the stray bracket.
    const struct {
        const char* name;
        const char* error;
    } cases[] = {
        {"Sales <DATE> <time>", ""},
        {"pvx://S:/out/<YEAR>/Sales_<LMONTH>.csv", ""},
        {"Sales <WEEK>", "'<WEEK>'  is an invalid substitution variable .\n  Please refer to the online help for a "
                         "list of supported variables."},
        {"Sales <week>x>", "'<week>'  is an invalid substitution variable .\n  Please refer to the online help for a "
                           "list of supported variables."},
        {"a:/b:/c:/<WEEK>", kBadCharacter},
        {"Sales?", kBadCharacter},
        {"Sa|es", kBadCharacter},
        {"Sales <DATE", kBadCharacter},
        {"Sales > <DATE>", kBadCharacter},
        {"Sales <DATE>>", kBadCharacter},
    };
    for (const auto& c : cases) {
        // Starts with a text, so an accepted name must be seen to empty it.
        CString error = "stale";
        EXPECT_EQ(*c.error == '\0', ValidateOutputFileName(c.name, error)) << c.name;
        EXPECT_STREQ(c.error, error) << c.name;
    }
}

TEST(OutputFileName, TokensTakeTheClockAfterTheLastSlash)
{
    std::tm when{};
    // tm counts years from 1900 and months from 0, so 104 and 2 mean March 2004.
    when.tm_year = 104;
    when.tm_mon = 2;
    when.tm_mday = 3;
    when.tm_hour = 14;
    when.tm_min = 5;
    when.tm_sec = 9;
    // A <YEAR> folder stays as it is when the name after the last slash holds no token, yet in
    // /<year>/q<Year> both are replaced. Case does not matter, numbers are padded to two digits,
    // and an unknown token stays but turns to capitals.
    const struct {
        const char* text;
        const char* substituted;
    } cases[] = {
        {"/out/<date>_<HOUR>.txt", "/out/03-03-2004_14.txt"},
        {"<TIME>-<MINUTE>-<SECOND>-<DAY>-<MONTH>", "14.05.09-05-09-03-03"},
        {"/<year>/q<Year>", "/2004/q2004"},
        {"/<YEAR>/q.txt", "/<YEAR>/q.txt"},
        {"<unknown>", "<UNKNOWN>"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        kvpvx::SubstituteTokens(text, when);
        EXPECT_EQ(c.substituted, text) << c.text;
    }
}

TEST(OutputFileName, MimeTypesGiveTheirExtensions)
{
    // A known type decides, whatever its case and outer blanks. For an unknown one the name's last
    // extension is used, so a.b.csv gives .csv; with none, or a name that merely starts with a
    // dot, it is .txt.
    const struct {
        const char* type;
        const char* name;
        const char* extension;
    } cases[] = {
        {" Application/VND.kvl-dbq ", "x.txt", ".dbq"}, {"application/pdf", "q1", ".pdf"},
        {"application/vnd.ms-excel", "a", ".xls"},       {"text/unknown", "report", ".txt"},
        {"text/unknown", "a.b.csv", ".csv"},             {"", ".profile", ".txt"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.extension, GetFileType(c.type, c.name)) << c.type << " " << c.name;
}

} // namespace
