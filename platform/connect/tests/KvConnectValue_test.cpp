// Values written in the brace form read back whole, and hostile values stay
// inside their attribute.
#include <kvconnect/KvConnectValue.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ConnectValue, WrittenPlainOnlyWhenNothingCouldEndOrBlurIt)
{
    const struct {
        const char* value;
        const char* written;
    } cases[] = {
        {"SMITH", "SMITH"},
        {"", ""},
        {"a b", "a b"},
        {"A;B}C", "{A;B}}C}"},
        {"x;UID=ADMIN", "{x;UID=ADMIN}"},
        {"{braced}", "{{braced}}}"},
        {"Audit \"Q\" DSN", "Audit \"Q\" DSN"},
        {"odd \" quote", "{odd \" quote}"},
        {"=start", "{=start}"},
        {" lead", "{ lead}"},
        {"trail ", "{trail }"},
        {"}}", "{}}}}}"},
    };
    // "}}" shows the doubling at its densest: one opening brace, four for the two in the value,
    // and one to close.
    for (const auto& c : cases)
        EXPECT_EQ(kvconnect::QuoteValue(c.value), c.written) << c.value;
}

TEST(ConnectValue, ABracedValueReadsBackWholeAndEndsAtItsLoneBrace)
{
    // Each of these values needs braces, which matters because ReadBracedValue takes the character
    // at the given index to be "{" without checking it. Index 4 is the one just after "PWD=".
    for (const std::string& value :
         std::vector<std::string>{"A;B}C", "}}", "{", "x;UID=ADMIN}", " both ", std::string(5000, '}')}) {
        const std::string text = "PWD=" + kvconnect::QuoteValue(value) + ";UID=ME";
        std::string read;
        const std::size_t end = kvconnect::ReadBracedValue(text, 4, read);
        EXPECT_EQ(read, value);
        // Fatal on purpose: with npos, the substr below would throw.
        ASSERT_LT(end, text.size()) << value;
        EXPECT_EQ(text.substr(end), ";UID=ME");
    }
}

TEST(ConnectValue, ABraceThatNeverClosesTakesTheRest)
{
    // The old content must be gone afterwards, even though the read fails.
    std::string read = "old";
    EXPECT_EQ(kvconnect::ReadBracedValue("PWD={abc}};x", 4, read), std::string::npos);
    // The "}}" pair counts as one literal brace, so reading goes on through ";x" and meets no lone
    // brace before the end.
    EXPECT_EQ(read, "abc};x");
}
