// Coded blocks whose runs repeat one pattern, as rows of fixed-width fields
// code: the period path must give what a run-by-run reading gives, wherever
// the pattern breaks, ends or meets the end of the target.
#include "../fuzz/plain_rle_reading.h"
#include "hostrle.h"
#include "hostrleperiod.h"
#include "hostrleshuffle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A run as its control byte; literals and repeats take their bytes from
// the generator, so no two rows hold the same data.
void AddRun(Bytes& coded, uint8_t control, std::mt19937& random)
{
    coded.push_back(control);
    size_t operand = (control & 0x80) == 0 ? control & 0x3F : (control & 0x40) ? 1 : 0;
    for (size_t i = 0; i < operand; ++i)
        coded.push_back(static_cast<uint8_t>(random()));
}

// `rows` rows of the pattern; every `oddEvery`-th row (0: none) has the
// `odd` runs put between its first and second runs.
Bytes Rows(const Bytes& pattern, size_t rows, size_t oddEvery, std::mt19937& random, const Bytes& odd = {0xC3})
{
    Bytes coded;
    for (size_t row = 0; row < rows; ++row) {
        for (size_t j = 0; j < pattern.size(); ++j) {
            if (j == 1 && oddEvery > 0 && row % oddEvery == oddEvery - 1)
                for (uint8_t control : odd)
                    AddRun(coded, control, random);
            AddRun(coded, pattern[j], random);
        }
    }
    return coded;
}

// Whole and in parts, with the exact room and one byte less.
void ExpectPlainReading(const Bytes& coded)
{
    PlainRleReading plain = ReadPlainly(coded, SIZE_MAX);
    Bytes out(plain.bytes.size() + 1);
    size_t n = 0;
    ASSERT_TRUE(HostRleExpand(coded.data(), coded.size(), out.data(), plain.bytes.size(), &n));
    ASSERT_EQ(Bytes(out.begin(), out.begin() + long(n)), plain.bytes);
    if (!plain.bytes.empty()) {
        EXPECT_FALSE(HostRleExpand(coded.data(), coded.size(), out.data(), plain.bytes.size() - 1, &n));
    }
    for (size_t room : {plain.bytes.size() / 2, plain.bytes.size() - plain.bytes.size() / 7}) {
        PlainRleReading fitting = ReadPlainly(coded, room);
        size_t part = 0;
        EXPECT_EQ(HostRleExpandPart(coded.data(), coded.size(), out.data(), room, &part), fitting.used);
        ASSERT_EQ(Bytes(out.begin(), out.begin() + long(part)), fitting.bytes);
    }
}

} // namespace

// Literals of every length before a blank run and before another literal,
// with rows now and then that break the pattern in their middle; the
// block ends in the pattern, so the last periods meet the block's end.
TEST(HostRlePeriod, RowsWithLiteralsOfEveryLengthExpandAsRunByRun)
{
    std::mt19937 random(11);
    for (uint8_t length = 0; length < 64; ++length) {
        SCOPED_TRACE(int(length));
        for (const Bytes& pattern : {Bytes{length, 0x8A}, Bytes{0x05, length, 0xC4, 0x81}}) {
            ExpectPlainReading(Rows(pattern, 300, 0, random));
            ExpectPlainReading(Rows(pattern, 300, 37, random));
            ExpectPlainReading(Rows(pattern, 300, 2, random));
        }
    }
}

// Patterns of up to eight runs, over one or two 64-byte windows of coded
// bytes and up to four of expanded bytes, and patterns too long for a plan.
TEST(HostRlePeriod, LongAndWidePatternsExpandAsRunByRun)
{
    std::mt19937 random(12);
    const Bytes patterns[] = {
        {0x3F},                                            // one literal, over and over
        {0x80},                                            // runs that expand to nothing
        {0xBF, 0xFF, 0xBF, 0xFF},                          // 252 bytes from 6 coded bytes
        {0x20, 0x9F, 0x21, 0x81, 0x02, 0xC5, 0x03, 0x84},  // eight runs, 90 coded bytes
        {0x3F, 0x3F, 0x88},                                // 130 coded bytes: no plan
        {0x1F, 0x7F, 0xC1},                                // both literal forms
    };
    for (const Bytes& pattern : patterns) {
        ExpectPlainReading(Rows(pattern, 200, 0, random));
        ExpectPlainReading(Rows(pattern, 200, 9, random));
    }
}

// A target that ends inside the periods: the run that would pass it is
// refused, and a part stops before it, wherever the end falls.
TEST(HostRlePeriod, ARunPastTheTargetInsideThePeriodsIsRefused)
{
    std::mt19937 random(13);
    Bytes coded = Rows({0x17, 0x8A}, 400, 0, random);
    PlainRleReading plain = ReadPlainly(coded, SIZE_MAX);
    Bytes out(plain.bytes.size());
    for (size_t room = plain.bytes.size() - 1; room > plain.bytes.size() - 300; --room) {
        size_t n = 0, part = 0;
        ASSERT_FALSE(HostRleExpand(coded.data(), coded.size(), out.data(), room, &n));
        PlainRleReading fitting = ReadPlainly(coded, room);
        ASSERT_EQ(HostRleExpandPart(coded.data(), coded.size(), out.data(), room, &part), fitting.used);
        ASSERT_EQ(Bytes(out.begin(), out.begin() + long(part)), fitting.bytes);
    }
}

// A pattern counts only after three periods of it, and the shortest wins.
TEST(HostRlePeriod, APatternCountsOnlyAfterThreePeriods)
{
    struct Case {
        const char* name;
        Bytes controls;  // oldest first
        size_t runs;     // of the pattern found; 0 for none
    } cases[] = {
        {"three periods of two runs", {0x17, 0x8A, 0x17, 0x8A, 0x17, 0x8A}, 2},
        {"two periods and a half", {0x8A, 0x17, 0x8A, 0x17, 0x8A}, 0},
        {"one run three times", {0x3F, 0x3F, 0x3F}, 1},
        {"the oldest run differs", {0x16, 0x8A, 0x17, 0x8A, 0x17, 0x8A}, 0},
        {"no pattern", {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}, 0},
        {"a run that recurs out of step", {0x01, 0x02, 0x01, 0x01, 0x03, 0x01, 0x04, 0x01}, 0},
        {"three periods of eight runs", {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8}, 8},
        {"a pattern too long for a plan", {0x3F, 0x3F, 0x88, 0x3F, 0x3F, 0x88, 0x3F, 0x3F, 0x88}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostRleRunHistory history;
        for (size_t at = 0; at < c.controls.size(); at += HostRleRunHistory::kMaxRuns) {
            size_t runs = std::min(HostRleRunHistory::kMaxRuns, c.controls.size() - at);
            uint64_t notes = 0;
            for (size_t i = 0; i < runs; ++i)
                notes = notes << 8 | c.controls[at + i];
            history.Took(runs, notes);
        }
        HostRlePlans plans;
        const HostRleShuffle* plan = plans.Find(history, history.Candidates());
        ASSERT_EQ(plan != nullptr, c.runs > 0);
        if (plan) {
            Bytes pattern(c.controls.end() - long(c.runs), c.controls.end());
            HostRleShuffle expected;
            ASSERT_TRUE(HostRleShufflePlan(pattern.data(), pattern.size(), &expected));
            EXPECT_EQ(plan->codedStride, expected.codedStride);
            EXPECT_EQ(Bytes(plan->expected, plan->expected + plan->codedStride),
                      Bytes(expected.expected, expected.expected + expected.codedStride));
        }
    }
}

// A pattern met before is taken up again where two whole periods of it
// stand, with no three periods of looking; not a run off, not cut short.
TEST(HostRlePeriod, AKeptPatternOpensWhereTwoWholePeriodsStand)
{
    HostRleRunHistory history;
    history.Took(6, 0x178A178A178A);
    HostRlePlans plans;
    const HostRleShuffle* plan = plans.Find(history, history.Candidates());
    ASSERT_NE(plan, nullptr);
    std::mt19937 random(15);
    Bytes coded = Rows({0x17, 0x8A}, 3, 0, random);
    const size_t period = coded.size() / 3;
    EXPECT_EQ(plans.Opening(coded.data(), coded.size()), plan);
    EXPECT_EQ(plans.Opening(coded.data(), 2 * period), plan);
    EXPECT_EQ(plans.Opening(coded.data(), 2 * period - 1), nullptr);  // cut short
    EXPECT_EQ(plans.Opening(coded.data() + period - 1, 2 * period), nullptr);  // the other phase
    coded[2 * period - 1] = 0x89;
    EXPECT_EQ(plans.Opening(coded.data(), coded.size()), nullptr);  // a run of other length
}

// Straight through the period path: a period that breaks in its middle is
// read run by run and the pattern taken up again, also where the odd row
// seems to open the pattern before it truly resumes; where the data leaves
// the pattern for good the path stops between runs, having expanded exactly
// what a plain reading of the coded bytes it used gives.
TEST(HostRleShuffle, PeriodsBreakInTheirMiddleAndStopBetweenRuns)
{
    if (!HostRleShuffleAvailable())
        GTEST_SKIP() << "no byte permutes on this processor";
    const Bytes pattern = {0x05, 0x83, 0x2A};
    HostRleShuffle plan;
    ASSERT_TRUE(HostRleShufflePlan(pattern.data(), pattern.size(), &plan));
    const Bytes odds[] = {
        {0xC3},        // a repeat run inside the row
        {0x05, 0xC3},  // the pattern's first run, then the break
        {0x05, 0x05, 0xC3},
    };
    for (const Bytes& odd : odds) {
        SCOPED_TRACE(odd.size());
        std::mt19937 random(14);
        Bytes coded = Rows(pattern, 50, 10, random, odd);
        size_t rowBytes = coded.size();
        for (int run = 0; run < 40; ++run)
            AddRun(coded, static_cast<uint8_t>(0x01 + run % 7), random);
        Bytes out(coded.size() * 64);
        HostRleShuffled shuffled =
            HostRleShuffleRepeat(plan, coded.data(), coded.data() + coded.size(), out.data(), out.data() + out.size());
        EXPECT_EQ(shuffled.periods, 45u);  // every tenth row broke the pattern
        const uint8_t* in = shuffled.in;
        uint8_t* to = shuffled.out;
        PlainRleReading used = ReadPlainly(Bytes(coded.cbegin(), coded.cbegin() + (in - coded.data())), SIZE_MAX);
        ASSERT_TRUE(used.whole);
        EXPECT_GE(used.used, rowBytes);
        EXPECT_EQ(Bytes(out.data(), to), used.bytes);
    }
}

// A plan of one row where every other row codes otherwise gives way soon,
// so that the plan of both rows can be found; what it expanded is exact.
TEST(HostRleShuffle, APlanThatFitsEveryOtherRowGivesWay)
{
    if (!HostRleShuffleAvailable())
        GTEST_SKIP() << "no byte permutes on this processor";
    const Bytes pattern = {0x13, 0x8B};
    HostRleShuffle plan;
    ASSERT_TRUE(HostRleShufflePlan(pattern.data(), pattern.size(), &plan));
    std::mt19937 random(16);
    Bytes coded = Rows(pattern, 400, 2, random, {0xC3, 0x02});
    Bytes out(coded.size() * 64);
    HostRleShuffled shuffled =
        HostRleShuffleRepeat(plan, coded.data(), coded.data() + coded.size(), out.data(), out.data() + out.size());
    EXPECT_TRUE(shuffled.poor);
    EXPECT_LT(shuffled.periods, 10u);
    PlainRleReading used =
        ReadPlainly(Bytes(coded.cbegin(), coded.cbegin() + (shuffled.in - coded.data())), SIZE_MAX);
    ASSERT_TRUE(used.whole);
    EXPECT_EQ(Bytes(out.data(), shuffled.out), used.bytes);
}
