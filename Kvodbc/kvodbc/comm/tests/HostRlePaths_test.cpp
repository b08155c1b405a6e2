// Hostile coded blocks through the expander with the byte permutes and with
// them set aside, as on processors without them: long enough for the wide
// paths, each must refuse or stop exactly where a plain reading does and
// never write past its target.
#include "../fuzz/plain_rle_reading.h"
#include "hostrle.h"
#include "hostrleshuffle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using CodedBlock = std::vector<uint8_t>;

// Runs of any control byte, whole, up to `size` coded bytes.
CodedBlock RandomRuns(size_t size, std::mt19937& random)
{
    CodedBlock coded;
    while (coded.size() < size) {
        uint8_t c = uint8_t(random());
        coded.push_back(c);
        size_t operand = (c & 0x80) == 0 ? c & 0x3F : (c & 0x40) ? 1 : 0;
        for (size_t i = 0; i < operand; ++i)
            coded.push_back(uint8_t(random()));
    }
    return coded;
}

CodedBlock Joined(CodedBlock head, const CodedBlock& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

struct HostileBlock {
    const char* name;
    CodedBlock coded;
};

std::vector<HostileBlock> HostileBlocks()
{
    std::mt19937 random(31);
    const CodedBlock runs = RandomRuns(5000, random);
    CodedBlock empty;  // runs that expand to nothing, in every form
    while (empty.size() < 5000) {
        const uint8_t forms[][2] = {{0x00, 0}, {0x40, 0}, {0x80, 0}, {0xC0, 0x5C}};
        const uint8_t* form = forms[random() % 4];
        empty.insert(empty.end(), form, form + (form[0] == 0xC0 ? 2 : 1));
    }
    CodedBlock sparse;  // empty runs between runs
    for (size_t i = 0; i < 1500; ++i)
        sparse = Joined(sparse, i % 3 ? CodedBlock{0x80} : CodedBlock{0x02, 0xC1, 0xC2});
    return {
        {"literal past the end", Joined(runs, {0x3F, 1, 2, 3})},
        {"repeat without its byte", Joined(runs, {0xC5})},
        {"only empty runs", empty},
        {"empty runs between runs", Joined(sparse, runs)},
        {"one byte short", CodedBlock(runs.begin(), runs.end() - 1)},
        {"cut a third in", CodedBlock(runs.begin(), runs.begin() + long(runs.size() / 3))},
        {"whole", runs},
    };
}

// Whole, in parts, and into targets a byte short or half as long.
void ExpectAsReadPlainly(const CodedBlock& coded)
{
    const PlainRleReading all = ReadPlainly(coded, SIZE_MAX);
    for (size_t room : {all.bytes.size() + 64, all.bytes.size(), all.bytes.size() - !all.bytes.empty(),
                        all.bytes.size() / 2}) {
        SCOPED_TRACE(room);
        const PlainRleReading fitting = ReadPlainly(coded, room);
        CodedBlock out(room + 1, 0xEE);
        size_t n = 0;
        ASSERT_EQ(HostRleExpand(coded.data(), coded.size(), out.data(), room, &n), fitting.whole);
        if (fitting.whole) {
            ASSERT_EQ(CodedBlock(out.begin(), out.begin() + long(n)), fitting.bytes);
        }
        size_t part = 0;
        EXPECT_EQ(HostRleExpandPart(coded.data(), coded.size(), out.data(), room, &part), fitting.used);
        ASSERT_EQ(CodedBlock(out.begin(), out.begin() + long(part)), fitting.bytes);
        EXPECT_EQ(out[room], 0xEE);
    }
}

class HostRlePaths : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override { HostRleSetShuffleAside(GetParam()); }
    void TearDown() override { HostRleSetShuffleAside(false); }
};

} // namespace

TEST_P(HostRlePaths, HostileBlocksExpandAsAPlainReading)
{
    for (const HostileBlock& block : HostileBlocks()) {
        SCOPED_TRACE(block.name);
        ExpectAsReadPlainly(block.coded);
    }
}

// Rows that code alike, cut and broken, through the period path or without it.
TEST_P(HostRlePaths, AlikeRowsCutAnywhereExpandAsAPlainReading)
{
    std::mt19937 random(32);
    CodedBlock rows;
    for (int row = 0; row < 400; ++row)
        rows = Joined(rows, row % 97 == 96 ? CodedBlock{0x81, 0xC3, 0x5C} : CodedBlock{0x04, 1, 2, 3, uint8_t(row), 0x8A});
    for (int cut = 0; cut < 20; ++cut) {
        SCOPED_TRACE(cut);
        ExpectAsReadPlainly(CodedBlock(rows.begin(), rows.begin() + long(random() % rows.size())));
    }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutPermutes, HostRlePaths, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "PermutesSetAside" : "PermutesWhereAvailable";
                         });
