#include "ynumeric.h"
#include "yrecord.h"
#include "ytext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Rows of a DECIMAL(15,0) (eight packed bytes) and a nullable DECIMAL(5,2)
// (three), inline: length, the eight bytes, the indicator, the three bytes.
// The last row's three bytes end too near the block's end to be read as a
// word, so a fault there is found by the value-by-value check.
Bytes Row(Bytes wide, Bytes indicator, Bytes narrow)
{
    Bytes row = {0x00, 0x0F};
    row.reserve(row.size() + wide.size() + indicator.size() + narrow.size());
    row.insert(row.end(), wide.begin(), wide.end());
    row.insert(row.end(), indicator.begin(), indicator.end());
    row.insert(row.end(), narrow.begin(), narrow.end());
    return row;
}

const Bytes kWide = {0, 0, 0, 0, 0, 0, 0x12, 0x3C};
const Bytes kNotNull = {0, 0}, kNull = {0xFF, 0xFF};
const Bytes kNarrow = {0x01, 0x23, 0x4D};

bool BlockSound(const std::vector<Bytes>& rows)
{
    YRecord reader(2);
    reader.SetField(new YPacked(15, 0));
    reader.SetField(new YPacked(5, 2, kTypeHostDecimal, nullptr, true));
    Bytes block;
    for (const Bytes& r : rows)
        block.insert(block.end(), r.begin(), r.end());
    EXPECT_TRUE(reader.SetRowBlock(block.data(), int32_t(block.size())));
    EXPECT_TRUE(reader.CountRows(int32_t(block.size())));
    EXPECT_TRUE(reader.RowsFillBlock(-1));
    return reader.ValuesSound();
}

struct FaultCase {
    const char* name;
    Bytes row;
    bool sound;
};

const std::vector<FaultCase> kFaults = {
    {"sound values", Row(kWide, kNotNull, kNarrow), true},
    {"a null over bytes no decimal can be", Row(kWide, kNull, {0xAB, 0xCD, 0xEF}), true},
    {"zero bytes for a value that has none", Row({0, 0, 0, 0, 0, 0, 0, 0}, kNotNull, {0, 0, 0}), true},
    {"a digit nibble E in eight bytes", Row({0, 0, 0, 0, 0, 0, 0xE2, 0x3C}, kNotNull, kNarrow), false},
    {"eight bytes without a sign", Row({0, 0, 0, 0, 0, 0, 0x12, 0x34}, kNotNull, kNarrow), false},
    {"a sign inside three bytes", Row(kWide, kNotNull, {0x0D, 0x23, 0x4D}), false},
    {"three bytes without a sign", Row(kWide, kNotNull, {0x01, 0x23, 0x45}), false},
    {"an indicator of 0x00E4", Row(kWide, {0x00, 0xE4}, kNarrow), false},
    {"an indicator of 0xE400", Row(kWide, {0xE4, 0x00}, kNarrow), false},
};

// Each fault is tried in the first row and in the last, which are checked
// by different paths; the block around it is sound.
TEST(RecordValues, EveryRowOfAFixedBlockIsChecked)
{
    const Bytes sound = Row(kWide, kNotNull, kNarrow);
    for (const FaultCase& c : kFaults) {
        EXPECT_EQ(BlockSound({c.row, sound, sound, sound}), c.sound) << c.name << ", first row";
        EXPECT_EQ(BlockSound({sound, sound, sound, c.row}), c.sound) << c.name << ", last row";
    }
}

// Rows of one fixed layout are counted and checked in one pass where the
// processor allows: each fault, wherever it falls against the pass's
// 64-byte stretches, gives what counting and checking row by row give.
TEST(RecordValues, OnePassCountAndCheckAgreesWithTheRowByRowChecks)
{
    const Bytes sound = Row(kWide, kNotNull, kNarrow);
    const size_t rows = 700;  // 10,500 bytes
    auto verdict = [](const Bytes& block, bool onePass) {
        YRecord reader(2);
        reader.SetField(new YPacked(15, 0));
        reader.SetField(new YPacked(5, 2, kTypeHostDecimal, nullptr, true));
        EXPECT_TRUE(reader.SetRowBlock(block.data(), int32_t(block.size())));
        int32_t n = int32_t(block.size());
        return onePass ? reader.CountAndCheckRows(n)
                       : reader.CountRows(n) ? reader.CheckRows(-1) : YRecord::RowCheck::Broken;
    };
    // Rows 4 and 8 cross the first stretches' ends; 400 lies mid-block.
    for (size_t at : {size_t(0), size_t(4), size_t(8), size_t(400), rows - 1}) {
        for (const FaultCase& c : kFaults) {
            Bytes block;
            for (size_t r = 0; r < rows; ++r)
                block.insert(block.end(), r == at ? c.row.begin() : sound.begin(), r == at ? c.row.end() : sound.end());
            YRecord::RowCheck expected = c.sound ? YRecord::RowCheck::Sound : YRecord::RowCheck::Unsound;
            EXPECT_EQ(verdict(block, true), expected) << c.name << ", row " << at;
            EXPECT_EQ(verdict(block, false), expected) << c.name << ", row " << at;
        }
        // A row whose length word is not the layout's breaks the block.
        Bytes block;
        for (size_t r = 0; r < rows; ++r)
            block.insert(block.end(), sound.begin(), sound.end());
        block[at * sound.size() + 1] = 0x10;
        EXPECT_EQ(verdict(block, true), YRecord::RowCheck::Broken) << "length word, row " << at;
    }
}

// Zoned values in the one pass: digits under 0xF, a sign on the last.
TEST(RecordValues, OnePassChecksZonedDigitsAndSigns)
{
    auto verdict = [](const Bytes& zoned) {
        YRecord reader(1);
        reader.SetField(new YZoned(3, 0, kTypeHostDecimal, nullptr, false));
        Bytes row = {0x00, 0x05};
        row.insert(row.end(), zoned.begin(), zoned.end());
        Bytes block;
        for (int r = 0; r < 100; ++r)
            block.insert(block.end(), row.begin(), row.end());
        EXPECT_TRUE(reader.SetRowBlock(block.data(), int32_t(block.size())));
        return reader.CountAndCheckRows(int32_t(block.size()));
    };
    EXPECT_EQ(verdict({0xF1, 0xF2, 0xD3}), YRecord::RowCheck::Sound);
    EXPECT_EQ(verdict({0, 0, 0}), YRecord::RowCheck::Sound);
    EXPECT_EQ(verdict({0xE1, 0xF2, 0xC3}), YRecord::RowCheck::Unsound);
    EXPECT_EQ(verdict({0xF1, 0xFA, 0xC3}), YRecord::RowCheck::Unsound);
    EXPECT_EQ(verdict({0xF1, 0xF2, 0xF3}), YRecord::RowCheck::Sound);
    EXPECT_EQ(verdict({0xF1, 0xF2, 0x93}), YRecord::RowCheck::Unsound);
}

// Rows too long for the one pass's plan are counted and checked row by row.
TEST(RecordValues, RowsTooLongForOnePassAreCheckedRowByRow)
{
    auto verdict = [](uint8_t sign) {
        YRecord reader(2);
        reader.SetField(new YEbcdic(200, nullptr, false, false));
        reader.SetField(new YPacked(5, 2));
        Bytes row = {0x00, 205};  // 205 bytes: a stretch plan for each of 205 starts
        row.insert(row.end(), 200, 0x40);
        row.insert(row.end(), {0x01, 0x23, sign});
        Bytes block;
        for (int r = 0; r < 100; ++r)
            block.insert(block.end(), row.begin(), row.end());
        EXPECT_TRUE(reader.SetRowBlock(block.data(), int32_t(block.size())));
        return reader.CountAndCheckRows(int32_t(block.size()));
    };
    EXPECT_EQ(verdict(0x4C), YRecord::RowCheck::Sound);
    EXPECT_EQ(verdict(0x45), YRecord::RowCheck::Unsound);
}

// Indicators in a null area are found at their own stride, not the rows'.
TEST(RecordValues, NullAreaIndicatorsGuardTheirOwnRows)
{
    auto sound = [](const Bytes& nulls, const Bytes& block) {
        YRecord reader(2);
        reader.SetField(new YPacked(5, 2, kTypeHostDecimal, nullptr, true));
        reader.SetField(new YPacked(3, 0));
        EXPECT_TRUE(reader.SetRowBlock(block.data(), int32_t(block.size())));
        EXPECT_TRUE(reader.SetNullArea(nulls.data(), int32_t(nulls.size())));
        reader.StartRows(int16_t(nulls.size() / 2));
        EXPECT_TRUE(reader.RowsFillBlock(1));
        return reader.ValuesSound();
    };
    const Bytes block = {0x01, 0x23, 0x4C, 0x12, 0x3F, 0xAB, 0xCD, 0xEF, 0x45, 0x6D, 0x01, 0x23, 0x4C, 0x78, 0x9C};
    EXPECT_TRUE(sound({0, 0, 0xFF, 0xFF, 0, 0}, block));
    EXPECT_FALSE(sound({0, 0, 0, 0, 0xFF, 0xFF}, block));
    EXPECT_FALSE(sound({0, 0, 0x00, 0x01, 0, 0}, block));
}

} // namespace
