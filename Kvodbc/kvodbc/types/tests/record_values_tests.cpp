#include "ynumeric.h"
#include "yrecord.h"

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

// Each fault is tried in the first row and in the last, which are checked
// by different paths; the block around it is sound.
TEST(RecordValues, EveryRowOfAFixedBlockIsChecked)
{
    struct Case {
        const char* name;
        Bytes row;
        bool sound;
    };
    const std::vector<Case> cases = {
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
    const Bytes sound = Row(kWide, kNotNull, kNarrow);
    for (const Case& c : cases) {
        EXPECT_EQ(BlockSound({c.row, sound, sound, sound}), c.sound) << c.name << ", first row";
        EXPECT_EQ(BlockSound({sound, sound, sound, c.row}), c.sound) << c.name << ", last row";
    }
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
