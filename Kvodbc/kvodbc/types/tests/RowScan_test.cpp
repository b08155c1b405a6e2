#include "yrowscan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Kinds = std::vector<YRowByte>;

// Rows of a length word and a three-byte packed decimal: five bytes, whose
// lanes repeat after five stretches.
const Kinds kPackedRow = {YRowByte::LengthHigh, YRowByte::LengthLow, YRowByte::PackedInner, YRowByte::PackedInner,
                       YRowByte::PackedLast};
const Kinds kZonedRow = {YRowByte::LengthHigh, YRowByte::LengthLow, YRowByte::ZonedInner, YRowByte::ZonedInner,
                      YRowByte::ZonedLast};

Bytes BlockOf(size_t count, const Bytes& row, size_t faultAt = SIZE_MAX, const Bytes& fault = {})
{
    Bytes block;
    for (size_t r = 0; r < count; ++r)
        block.insert(block.end(), r == faultAt ? fault.begin() : row.begin(), r == faultAt ? fault.end() : row.end());
    return block;
}

std::vector<std::pair<int32_t, int32_t>> SuspectRows(const Bytes& block, const Kinds& kinds,
                                                  std::shared_ptr<const YRowScanPlan>& plan)
{
    std::vector<YRowRange> suspects;
    EXPECT_TRUE(YScanFixedRows(block.data(), int32_t(block.size()), kinds, plan, suspects));
    std::vector<std::pair<int32_t, int32_t>> rows;
    for (const YRowRange& r : suspects)
        rows.emplace_back(r.first, r.last);
    return rows;
}

// One plan goes from block to block, as a reply's blocks share it: lanes
// built for a short block, or for rows of other bytes, are not used where
// they do not fit. Row 150 (bytes 750 to 754) lies in the stretch of bytes
// 704 to 767, which holds rows 140 to 153; no other row is suspect.
TEST(RowScan, APlanServesOnlyTheBlocksItFits)
{
    if (!YRowScanAvailable())
        GTEST_SKIP() << "this processor has no one-pass scan";
    const std::vector<std::pair<int32_t, int32_t>> none, row150 = {{140, 154}};
    std::shared_ptr<const YRowScanPlan> plan;
    EXPECT_EQ(SuspectRows(BlockOf(10, {0x00, 0x05, 0x01, 0x23, 0x4C}), kPackedRow, plan), none);
    EXPECT_EQ(SuspectRows(BlockOf(200, {0x00, 0x05, 0x01, 0x23, 0x4C}, 150, {0x00, 0x05, 0x01, 0x23, 0x45}), kPackedRow, plan),
              row150);
    EXPECT_EQ(SuspectRows(BlockOf(200, {0x00, 0x05, 0xF1, 0xF2, 0xD3}, 150, {0x00, 0x05, 0xF1, 0xF2, 0x93}), kZonedRow, plan),
              row150);
    EXPECT_EQ(SuspectRows(BlockOf(200, {0x00, 0x05, 0x01, 0x23, 0x4C}), kPackedRow, plan), none);
}

// Every byte value in every kind of place: a row is turned down exactly when
// the byte is not one its place may hold. Row 3 or row 38 of 40 nine-byte
// rows (the block's pairs of stretches, and its last stretches) takes the
// byte; the rest of it stays as the sound row has it, so an indicator's byte
// must equal its zero partner.
TEST(RowScan, EveryByteIsJudgedAsItsPlaceAllows)
{
    if (!YRowScanAvailable())
        GTEST_SKIP() << "this processor has no one-pass scan";
    const Kinds kinds = {YRowByte::LengthHigh,     YRowByte::LengthLow,       YRowByte::PackedInner,
                         YRowByte::PackedLast,     YRowByte::ZonedInner,      YRowByte::ZonedLast,
                         YRowByte::IndicatorFirst, YRowByte::IndicatorSecond, YRowByte::Any};
    const Bytes sound = {0x00, 0x09, 0x12, 0x3C, 0xF1, 0xD2, 0x00, 0x00, 0x41};
    const auto allowed = [](YRowByte kind, uint8_t b) {
        const int high = b >> 4, low = b & 0x0F;
        switch (kind) {
        case YRowByte::LengthHigh: return b == 0x00;
        case YRowByte::LengthLow: return b == 0x09;
        case YRowByte::PackedInner: return high <= 9 && low <= 9;
        case YRowByte::PackedLast: return high <= 9 && low >= 10;
        case YRowByte::ZonedInner: return high == 15 && low <= 9;
        case YRowByte::ZonedLast: return high >= 10 && low <= 9;
        case YRowByte::IndicatorFirst:
        case YRowByte::IndicatorSecond: return b == 0x00;
        default: return true;
        }
    };
    std::shared_ptr<const YRowScanPlan> plan;
    for (size_t row : {3, 38}) {
        for (size_t at = 0; at < kinds.size(); ++at) {
            for (int b = 0; b < 256; ++b) {
                Bytes fault = sound;
                fault[at] = uint8_t(b);
                const Bytes block = BlockOf(40, sound, row, fault);
                std::vector<YRowRange> suspects;
                const bool scanned = YScanFixedRows(block.data(), int32_t(block.size()), kinds, plan, suspects);
                EXPECT_EQ(!scanned || !suspects.empty(), !allowed(kinds[at], uint8_t(b)))
                    << "row " << row << ", byte " << at << " = " << b;
            }
        }
    }
}

// An indicator is all zeros or all ones in both its bytes. The faulty row
// goes through all 100 rows, so that its indicator meets every byte of a
// stretch, the last of a stretch (its partner in the next) among them. The
// rows are zeros but for their length, so that a partner taken from any
// other place than the next byte would pass a 0x00 0xFF.
TEST(RowScan, AnIndicatorIsZerosOrOnesInBothBytes)
{
    if (!YRowScanAvailable())
        GTEST_SKIP() << "this processor has no one-pass scan";
    const Kinds kinds = {YRowByte::LengthHigh, YRowByte::LengthLow, YRowByte::IndicatorFirst, YRowByte::IndicatorSecond,
                         YRowByte::Any};
    const Bytes sound = {0x00, 0x05, 0x00, 0x00, 0x00};
    const struct {
        Bytes indicator;
        bool suspect;
    } cases[] = {
        {{0xFF, 0xFF}, false}, {{0x0F, 0x0F}, true}, {{0xF0, 0xF0}, true}, {{0xFF, 0x00}, true}, {{0x00, 0xFF}, true},
    };
    std::shared_ptr<const YRowScanPlan> plan;
    for (const auto& c : cases) {
        const Bytes fault = {0x00, 0x05, c.indicator[0], c.indicator[1], 0x00};
        for (int32_t row = 0; row < 100; ++row) {
            std::vector<YRowRange> suspects;
            const Bytes block = BlockOf(100, sound, size_t(row), fault);
            ASSERT_TRUE(YScanFixedRows(block.data(), int32_t(block.size()), kinds, plan, suspects));
            const bool held = std::any_of(suspects.begin(), suspects.end(),
                                          [row](const YRowRange& r) { return r.first <= row && row < r.last; });
            EXPECT_EQ(held, c.suspect) << "row " << row << ": " << int(c.indicator[0]) << " " << int(c.indicator[1]);
            EXPECT_EQ(!suspects.empty(), c.suspect) << "row " << row;
        }
    }
}

} // namespace
