// Whether two condition texts read as the same tokens: blank runs outside
// quotes are one separator, needed only between characters that could run
// into one token; inside quotes every character counts. Each case is tried
// at every alignment against the eight-character steps of the comparison.
#include "DulConditionClauseScan.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool Same(const std::string& a, const std::string& b)
{
    return ConditionScan::SameTokens(CString(a.data(), static_cast<int>(a.size())),
                                     CString(b.data(), static_cast<int>(b.size())));
}

bool InsideQuotes(const std::string& text, size_t at)
{
    char quote = 0;
    for (size_t k = 0; k < at; ++k) {
        if (quote == 0 && (text[k] == '\'' || text[k] == '"'))
            quote = text[k];
        else if (text[k] == quote)
            quote = 0;
    }
    return quote != 0;
}

bool Lone(char c)
{
    return c == '(' || c == ',';
}

const std::string kBase = "A IN( 1, 22, 333 ) AND C = 'x  y z' AND \"D E\" <> 'it''s' OR EE > 4444 AND(F=5)";

// One more blank beside a blank changes the tokens only inside quotes.
TEST(ConditionScanTest, ABlankAddedCountsOnlyInsideQuotes)
{
    for (int shift = 0; shift < 8; ++shift) {
        const std::string prefix(shift, 'P');
        for (size_t at = 0; at <= kBase.size(); ++at) {
            if (at < kBase.size() && kBase[at] != ' ')
                continue;
            std::string more = kBase;
            more.insert(at, " ");
            const bool expected = !InsideQuotes(kBase, at);
            EXPECT_EQ(Same(prefix + kBase, prefix + more), expected) << shift << ": " << more;
            EXPECT_EQ(Same(prefix + more, prefix + kBase), expected) << shift << ": " << more;
        }
    }
}

// A lone blank taken out outside quotes changes nothing only beside an
// opening parenthesis or a comma; inside quotes it always does.
TEST(ConditionScanTest, ABlankTakenOutCountsUnlessBesideAParenthesisOrComma)
{
    for (int shift = 0; shift < 8; ++shift) {
        const std::string prefix(shift, 'P');
        for (size_t at = 1; at + 1 < kBase.size(); ++at) {
            if (kBase[at] != ' ' || kBase[at - 1] == ' ' || kBase[at + 1] == ' ')
                continue;
            std::string less = kBase;
            less.erase(at, 1);
            const bool expected = !InsideQuotes(kBase, at) && (Lone(kBase[at - 1]) || Lone(kBase[at + 1]));
            EXPECT_EQ(Same(prefix + kBase, prefix + less), expected) << shift << ": " << less;
            EXPECT_EQ(Same(prefix + less, prefix + kBase), expected) << shift << ": " << less;
        }
    }
}

// Any other character changed, anywhere, makes the texts differ.
TEST(ConditionScanTest, AnyOtherCharacterChangedDiffers)
{
    for (int shift = 0; shift < 8; ++shift) {
        const std::string prefix(shift, 'P');
        EXPECT_TRUE(Same(prefix + kBase, prefix + kBase));
        for (size_t at = 0; at < kBase.size(); ++at) {
            if (kBase[at] == ' ' || kBase[at] == '\'' || kBase[at] == '"')
                continue;
            std::string other = kBase;
            other[at] = other[at] == 'Q' ? 'R' : 'Q';
            EXPECT_FALSE(Same(prefix + kBase, prefix + other)) << shift << ": " << other;
        }
    }
}

} // namespace
