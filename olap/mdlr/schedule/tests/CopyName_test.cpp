// Names of further copies of a schedule instance.
#include "CopyName.h"

#include <gtest/gtest.h>

namespace {

TEST(CopyName, CountsOnFromTheLastBracketedNumber)
{
    struct Case {
        const char* name;
        const char* copy;
    };
    // A closing bracket of plain digits is counted on, spaces after it are dropped, and an empty
    // one counts as 0. Where the content is no plain number, such as -3, or has no successor in 64
    // signed bits, as 9223372036854775807, the name stays whole and (1) follows.
    const Case cases[] = {
        {"Daily(9)", "Daily(10)"},
        {"Sales", "Sales(1)"},
        {"Sales(1)", "Sales(2)"},
        {"Sales()", "Sales(1)"},
        {"Daily (x)", "Daily (x)(1)"},
        {"Sales (3)  ", "Sales (4)"},
        {"A(1)(2)", "A(1)(3)"},
        {"(5)", "(6)"},
        {"", "(1)"},
        {"Sales(32767)", "Sales(32768)"},
        {"Sales(9223372036854775806)", "Sales(9223372036854775807)"},
        {"Sales(9223372036854775807)", "Sales(9223372036854775807)(1)"},
        {"Sales(99999999999999999999)", "Sales(99999999999999999999)(1)"},
        {"Sales(-3)", "Sales(-3)(1)"},
        {"Sales(1 )", "Sales(1 )(1)"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.copy, mdlr::NumberedCopyName(c.name)) << c.name;
}

} // namespace
