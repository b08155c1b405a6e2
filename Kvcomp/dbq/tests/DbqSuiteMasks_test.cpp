// The library's masks against the suite's for the same edit code or word:
// digits, sign and decimals agree; each layout difference is listed with
// its reason.
#include "DbqTestLocale.h"
#include "dbq.h"

#include <DulApproximateData.h>
#include <DulEditMaskManager.h>
#include <DulProfileInfo.h>

#include "MaskTexts.h"
#include "SpillFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// If difference is set, ours and suite must be set as well, because the test then compares against
// both texts.
struct MaskCase {
    const char* code; // an edit code of one letter, or an edit word
    int decimals;
    double value;
    // Why the two layouts differ, with both texts as they stand (United
    // States settings), or null when digits, sign and decimals agree.
    const char* difference = nullptr;
    const char* ours = nullptr;
    const char* suite = nullptr;
};

// Digits in order, whether negative, and the digits behind the decimal separator.
struct Reading {
    std::string digits;
    bool negative;
    int decimals;
    bool operator==(const Reading&) const = default;
};

// Reduces a formatted number to what both masks must share, so grouping and the style of the sign
// do not matter: "1,234.50-" and "(1,234.50)" both read as digits 123450, negative, two decimals.
Reading Read(const std::string& text, const std::string& separator)
{
    Reading r{"", text.find('-') != std::string::npos || text.find("CR") != std::string::npos ||
                      text.find('(') != std::string::npos || text.find("<>") != std::string::npos, 0};
    std::size_t point = text.find(separator);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            r.digits += text[i];
            r.decimals += point != std::string::npos && i > point ? 1 : 0;
        }
    }
    // Leading zeros depend on the layout and are dropped. If there are only zeros, the search
    // gives npos, min limits it to the length, and nothing remains, so "0" and "00" read alike.
    r.digits.erase(0, std::min(r.digits.find_first_not_of('0'), r.digits.size()));
    return r;
}

std::string Ours(const MaskCase& c, const std::string& separator)
{
    char mask[DBQ_MASK_MAX], out[DBQ_NUMBER_MAX];
    // One character is taken as an edit code, anything longer as an edit word.
    if (std::strlen(c.code) == 1)
        DbqEditCodeToMask(static_cast<unsigned char>(c.code[0]), 9, c.decimals, mask);
    else
        DbqEditWordToMask(c.code, c.decimals, mask);
    char number[64];
    // Rounds to the case's decimals before the mask is applied: -1234567.891 with two decimals
    // becomes -1234567.89.
    std::snprintf(number, sizeof number, "%.*f", c.decimals, c.value);
    std::string text = number;
    // The mask is given its number with the locale's separator. If snprintf already wrote a comma,
    // there is nothing to replace.
    std::replace(text.begin(), text.end(), '.', separator[0]);
    DbqFormatWithMask(mask, text.c_str(), 0, 0, out);
    return out;
}

std::string Suite(const MaskCase& c)
{
    DulEditMaskManager manager;
    DulEditMask* mask = nullptr;
    auto status = std::strlen(c.code) == 1 ? manager.AllocateMaskFromEditCode(mask, c.code, c.decimals)
                                           : manager.AllocateMaskFromEditWord(mask, c.code);
    if (status != DulEditMaskManager::Done || !mask)
        return "(no mask)";
    DulDoubleData value(TRUE, TRUE);
    value.SetValueAt(c.value, 0);
    CString shown;
    ApplyMaskToData(shown, value, 0, mask, 40);
    return static_cast<const char*>(shown);
}

TEST(DbqSuiteMasks, DigitsSignAndDecimalsAgreeWithTheSuitesMasks)
{
    const MaskCase cases[] = {
        {"1", 2, 1234.5, nullptr},
        {"1", 2, -1234.5, nullptr},
        {"1", 0, 0, "zero section: the library writes the code's 00, the suite a single 0", "00", "0"},
        {"3", 2, 9.995, nullptr},
        {"A", 2, -12.25, nullptr},
        {"J", 2, -1234567.891, nullptr},
        {"L", 0, 42, nullptr},
        {"N", 2, -1234.5, nullptr},
        {"Q", 2, 0.5, nullptr},
        {"R", 2, -1234.5, "sign: the code's negative section ends in <>, the suite writes parentheses",
         "1,234.50<>", "(1,234.50)"},
        {"   ,   .  -", 2, -1234.5,
         "decimals: the host prints every decimal place of an edit word; the suite's mask leaves a trailing "
         "zero out (a fault of the suite's edit-word mask)",
         "1,234.50-", "1,234.5-"},
        {"   ,   .  ", 2, 999999.99, nullptr},
    };
    SpillFolder folder;
    MaskTextLoader texts;
    for (const char* name : {"en_US.UTF-8", "de_DE.UTF-8"}) {
        DbqTestLocale locale(name);
        // Runs after the locale is set and before either side formats a number, once for each
        // locale.
        DulProfileInfo::OnChange();
        std::string separator = name[0] == 'd' ? "," : ".";
        for (const MaskCase& c : cases) {
            std::string ours = Ours(c, separator), suite = Suite(c);
            if (!c.difference) {
                EXPECT_EQ(Read(ours, separator), Read(suite, separator))
                    << name << " [" << c.code << "] " << c.value << ": " << ours << " / " << suite;
            } else if (separator == ".") {
                // A listed difference is fixed to the full text on both sides, so the test also
                // fails when the two begin to agree. The texts are written for United States
                // settings and are compared in that round alone.
                EXPECT_EQ(ours, c.ours) << c.difference;
                EXPECT_EQ(suite, c.suite) << c.difference;
            }
        }
    }
}

} // namespace
