// The work of resolving a sub-select, read from its text: nested SELECTs
// weigh three times their own work, and what only looks like one does not
// count.
#include <SubSelectWork.h>

#include <gtest/gtest.h>

#include <string>

namespace {

long Work(const std::string& text, long limit = 1000000)
{
    return SubSelectWork(text.data(), static_cast<int>(text.size()), limit);
}

std::string Chain(int levels)
{
    std::string text = "SELECT C FROM T2 WHERE D = 'x'";
    for (int i = 1; i < levels; ++i)
        text = "SELECT C FROM T2 WHERE C IN (" + text + ")";
    return text;
}

TEST(SubSelectWork, NestedSelectsWeighThreeTimesTheirWork)
{
    struct Case {
        std::string text;
        long work;
    };
    const Case cases[] = {
        {"SELECT A FROM T1", 1},
        {"SELECT A FROM T1 WHERE B IN (SELECT C FROM T2)", 4},
        {"SELECT A FROM T1 WHERE B IN( select C FROM T2) OR EXISTS (\n\tSELECT * FROM T3)", 7},
        {"SELECT A FROM T1 WHERE B IN (SELECT C FROM T2 WHERE C IN (SELECT D FROM T3))", 13},
        {"SELECT A FROM T1 WHERE (B = 1) AND ((C IN ((SELECT C FROM T2))))", 4},
        // Quoted text, comments and longer words are not sub-selects.
        {"SELECT A FROM T1 WHERE B = '(SELECT' AND \"(SELECT\" = 1 /* (SELECT */", 1},
        {"SELECT A FROM T1 WHERE B = 'it''s (SELECT'", 1},
        {"SELECT A FROM T1 WHERE B IN (SELECTED)", 1},
        // A cut text ends the SELECTs it leaves open.
        {"SELECT A FROM T1 WHERE B IN (SELECT C FROM T2 WHERE C IN (SELECT", 13},
        {"SELECT A FROM T1 WHERE B = ')' AND C IN (SELECT D FROM T2))))", 4},
        {"", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Work(c.text), c.work) << c.text;
    EXPECT_EQ(Work(Chain(9)), 9841);
}

TEST(SubSelectWork, CountingStopsPastTheLimit)
{
    EXPECT_EQ(Work(Chain(9), 9841), 9841);
    EXPECT_EQ(Work(Chain(10), 9841), 9842);
    // However deep or wide, the answer stays just past the limit.
    EXPECT_EQ(Work(Chain(200), 10000), 10001);
    std::string wide = "SELECT A FROM T1 WHERE B = 1";
    for (int i = 0; i < 5000; ++i)
        wide += " OR B IN (" + Chain(3) + ")";
    EXPECT_EQ(Work(wide, 10000), 10001);
}

} // namespace
