#include "yrowscan.h"

#include <gtest/gtest.h>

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

} // namespace
