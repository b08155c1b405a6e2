// Coded blocks without a pattern, expanded a window of coded bytes at a
// time: every window must stop between runs, at a run that a plain reading
// also reaches, with the same bytes, and never write past its target.
#include "../fuzz/plain_rle_reading.h"
#include "hostrle.h"
#include "hostrleshuffle.h"
#include "hostrlewindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Random runs whose control bytes `pick` chooses, up to `size` coded bytes.
std::vector<uint8_t> PatternlessRuns(size_t size, std::mt19937& random, uint8_t (*pick)(std::mt19937&))
{
    std::vector<uint8_t> coded;
    while (coded.size() < size) {
        uint8_t c = pick(random);
        coded.push_back(c);
        size_t operand = (c & 0x80) == 0 ? c & 0x3F : (c & 0x40) ? 1 : 0;
        for (size_t i = 0; i < operand; ++i)
            coded.push_back(uint8_t(random()));
    }
    return coded;
}

struct RunDensity {
    const char* name;
    uint8_t (*pick)(std::mt19937&);
};

const RunDensity kRunDensities[] = {
    {"any control byte", [](std::mt19937& r) { return uint8_t(r()); }},
    {"one-byte blank runs, some empty", [](std::mt19937& r) { return uint8_t(0x80 + r() % 4); }},
    {"longest literals, over window ends", [](std::mt19937& r) { return uint8_t(r() % 2 ? 0x3F : 0x7F); }},
    {"short literals and repeats", [](std::mt19937& r) { return uint8_t(r() % 2 ? r() % 4 : 0xC0 + r() % 5); }},
    // Blank runs that a literal's store may or may not take in.
    {"literals and blank runs", [](std::mt19937& r) { return uint8_t(r() % 2 ? r() % 40 : 0x80 + r() % 40); }},
};

// The coded offsets where runs start, and the expanded bytes before each.
struct RunStarts {
    std::vector<size_t> coded, expanded;
};

RunStarts RunStartsOf(const std::vector<uint8_t>& coded)
{
    RunStarts starts;
    size_t at = 0, expanded = 0;
    while (at < coded.size()) {
        starts.coded.push_back(at);
        starts.expanded.push_back(expanded);
        uint8_t c = coded[at];
        at += (c & 0x80) == 0 ? 1 + (c & 0x3F) : (c & 0x40) ? 2 : 1;
        expanded += c & 0x3F;
    }
    return starts;
}

} // namespace

TEST(HostRleWindow, WindowsStopBetweenRunsWithThePlainBytes)
{
    if (!HostRleShuffleAvailable())
        GTEST_SKIP() << "no byte permutes on this processor";
    std::mt19937 random(21);
    for (const RunDensity& density : kRunDensities) {
        SCOPED_TRACE(density.name);
        for (int round = 0; round < 20; ++round) {
            std::vector<uint8_t> coded = PatternlessRuns(4000 + random() % 3000, random, density.pick);
            PlainRleReading plain = ReadPlainly(coded, SIZE_MAX);
            RunStarts starts = RunStartsOf(coded);
            // The whole expansion with room to spare, or a target cut anywhere.
            size_t room = round % 2 ? plain.bytes.size() + 64 : random() % (plain.bytes.size() + 1);
            std::vector<uint8_t> out(room + 1, 0xEE);
            // Taken up again wherever the windows stop, as the expander does.
            size_t in = 0, n = 0, runs = 0;
            for (;;) {
                HostRleRunHistory history;
                HostRleWindowed w = HostRleExpandWindows(coded.data() + in, coded.data() + coded.size(),
                                                         out.data() + n, out.data() + room, history);
                if (w.runs == 0)
                    break;
                runs += w.runs;
                in = size_t(w.in - coded.data());
                n = size_t(w.out - out.data());
                ASSERT_LE(runs, starts.coded.size());
                ASSERT_EQ(in, runs < starts.coded.size() ? starts.coded[runs] : coded.size());
                ASSERT_EQ(n, runs < starts.coded.size() ? starts.expanded[runs] : plain.bytes.size());
                // The last run taken is the latest in the history.
                ASSERT_EQ(uint8_t(history.recent), coded[starts.coded[runs - 1]]);
            }
            // With room to spare, only the coded bytes of the last window stay.
            if (round % 2) {
                EXPECT_LT(coded.size() - in, 2 * 64u);
            }
            ASSERT_TRUE(std::equal(out.begin(), out.begin() + long(n), plain.bytes.begin()));
            EXPECT_EQ(out[room], 0xEE);
        }
    }
}

// Through the expander, windows of runs without a pattern give way to the
// period path once rows that code alike begin, and back again.
TEST(HostRleWindow, PatternlessAndAlikeStretchesExpandAsAPlainReading)
{
    std::mt19937 random(22);
    std::vector<uint8_t> coded;
    for (int stretch = 0; stretch < 6; ++stretch) {
        std::vector<uint8_t> part = PatternlessRuns(3000, random, kRunDensities[stretch % 2 ? 0 : 3].pick);
        coded.insert(coded.end(), part.begin(), part.end());
        for (int row = 0; row < 150; ++row) {
            const uint8_t literal[] = {0x06, 1, 2, 3, 4, 5, uint8_t(row), 0x8A, 0xC3, 0x5C};
            coded.insert(coded.end(), std::begin(literal), std::end(literal));
        }
    }
    PlainRleReading plain = ReadPlainly(coded, SIZE_MAX);
    std::vector<uint8_t> out(plain.bytes.size());
    size_t n = 0;
    ASSERT_TRUE(HostRleExpand(coded.data(), coded.size(), out.data(), out.size(), &n));
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + long(n)), plain.bytes);
}
