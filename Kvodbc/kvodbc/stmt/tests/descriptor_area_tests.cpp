// The descriptor area of parameter records: type codes by field class,
// lengths, entry bytes and the area's length.
#include "ydatetime.h"
#include "ydescriptor.h"
#include "ynumeric.h"
#include "yrecord.h"
#include "ytext.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The field comes from a function rather than a ready object, so one case can build it both with
// and without null capability.
struct CodeCase {
    const char* name;
    std::function<YField*(bool nullable)> make;
    uint16_t code;  // not null-capable; the null-capable code is one higher
};

class DescriptorTypeCodes : public ::testing::TestWithParam<CodeCase> {};

} // namespace

TEST_P(DescriptorTypeCodes, FollowTheFieldClassAndNullBit)
{
    // Each case runs twice: Packed, for example, must give 484 when it is not null-capable and 485
    // when it is.
    for (bool nullable : {false, true}) {
        std::unique_ptr<YField> field(GetParam().make(nullable));
        EXPECT_EQ(YDulFldDA::TypeCode(*field), GetParam().code + (nullable ? 1 : 0)) << "null-capable " << nullable;
    }
}

// Codes are not unique to a class: Float and Double share 480, and VaryingEbcdic and VaryingBytes
// share 456. The lambda at the end turns the case name into the test's suffix, so names must stay
// unique and hold only characters GoogleTest accepts in a test name.
INSTANTIATE_TEST_SUITE_P(
    Classes, DescriptorTypeCodes,
    ::testing::Values(
        CodeCase{"Packed", [](bool n) { return new YPacked(9, 2, kTypeHostDecimal, nullptr, n); }, 484},
        CodeCase{"Zoned", [](bool n) { return new YZoned(9, 2, kTypeHostDecimal, nullptr, n); }, 488},
        CodeCase{"Short", [](bool n) { return new YShort(kTypeHostNumber, 5, 0, nullptr, n); }, 500},
        CodeCase{"Long", [](bool n) { return new YLong(kTypeHostNumber, 10, 0, nullptr, n); }, 496},
        CodeCase{"Float", [](bool n) { return new YFloat(kTypeHostNumber, nullptr, n); }, 480},
        CodeCase{"Double", [](bool n) { return new YDouble(kTypeHostNumber, nullptr, n); }, 480},
        CodeCase{"FixedEbcdic", [](bool n) { return new YEbcdic(10, nullptr, n, false); }, 452},
        CodeCase{"VaryingEbcdic", [](bool n) { return new YEbcdic(10, nullptr, n, true); }, 456},
        CodeCase{"VaryingBytes", [](bool n) { return new YByte(10, nullptr, n, true); }, 456},
        CodeCase{"Date", [](bool n) { return new YDate(nullptr, n); }, 384},
        CodeCase{"Time", [](bool n) { return new YTime(nullptr, n); }, 388},
        CodeCase{"Timestamp", [](bool n) { return new YTimeStamp(nullptr, n); }, 392},
        CodeCase{"Tiny", [](bool n) { return new YTiny(kTypeHostNumber, 3, 0, nullptr, n); }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DescriptorArea, AreaLengthCountsEveryEntryAndItsName)
{
    YRecord record;
    const char* names[] = {"A", "BB", "CCC"};
    // SetField returns the position the field got, and SetFieldName takes that same position.
    for (int i = 0; i < 3; ++i) {
        int16_t index = record.SetField(new YLong(kTypeHostNumber, 10, 0, nullptr, false));
        record.SetFieldName(index, names[i]);
    }
    YDulDA area(nullptr);
    ASSERT_TRUE(area.Fill(record));
    // The area has 4 bytes ahead of its entries, and each entry takes 16 bytes plus its name: 17,
    // 18 and 19 here, 58 in all. An argument of 0 counts every entry, 1 stops after the first at
    // 21 bytes, and an entry count of 7 is cut to the 3 present.
    EXPECT_EQ(area.GetRequestLength(0), 4 + 17 + 18 + 19);
    EXPECT_EQ(area.GetRequestLength(3), 58);
    EXPECT_EQ(area.GetRequestLength(1), 4 + 17);
    EXPECT_EQ(area.EntryCount(7), 3);
}

TEST(DescriptorArea, EntriesCarryPrecisionAndScaleOrTheLength)
{
    YRecord record;
    record.SetFieldName(record.SetField(new YPacked(11, 2, kTypeHostDecimal, nullptr, true)), "T");
    // This field is left without a name, so its entry is the bare 16 bytes and the area is 4 + 17
    // + 16 = 37 bytes long.
    record.SetField(new YEbcdic(300, nullptr, false, true));
    YDulDA area(nullptr);
    ASSERT_TRUE(area.Fill(record));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(area.WriteToRequest(bytes, 0));
    // Numbers are big-endian. The two bytes after the type code hold precision and scale
    // separately for the packed field (0x0B, 0x02), but one 16-bit length for the text field
    // (0x012C = 300).
    std::vector<uint8_t> expected = {
        0x00, 0x25, 0x00, 0x02,                                // area length 37, two entries
        0x00, 0x11, 0x00, 0x01, 0x01, 0xE5, 0x0B, 0x02,        // 17, column 1, 485, precision 11 scale 2
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0xE3,  // attributes 0, value 0, name "T" in EBCDIC
        0x00, 0x10, 0x00, 0x02, 0x01, 0xC8, 0x01, 0x2C,        // 16, column 2, 456, length 300
        0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};       // attributes 0xFFFF, value 0, no name
    EXPECT_EQ(bytes, expected);
}

namespace {

std::vector<uint8_t> Written(const YDulDA& area)
{
    // EXPECT_TRUE is needed here because GoogleTest's fatal assertions cannot be used in a
    // function that returns a value.
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(area.WriteToRequest(bytes, 0));
    return bytes;
}

} // namespace

// An area filled again for each run writes what an area made afresh from
// the record writes, whatever changed in the record between the fills.
TEST(DescriptorArea, AreaFilledAgainWritesWhatAFreshAreaWrites)
{
    YRecord record;
    record.SetFieldName(record.SetField(new YLong(kTypeHostNumber, 10, 0, nullptr, false)), "A");
    YDulDA reused(nullptr);
    // Only the reused area gets this call, so the comparison below also requires that it leave the
    // written bytes unchanged.
    reused.SetXlate(nullptr, true);
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The steps build on each other and depend on their order: the field taken away is the one
    // added two steps earlier. By the entry sizes above, the area goes through 21, 27, 44, 44, 27
    // and 20 bytes.
    const Step steps[] = {
        {"unchanged", [] {}},
        {"renamed", [&] { record.SetFieldName(1, "RENAMED"); }},
        {"a field added", [&] { record.SetFieldName(record.SetField(new YEbcdic(30, nullptr, true, true)), "B"); }},
        {"a field made another type", [&] {
             // Replacing the field under the same name keeps the area's length at 44, so only the
             // comparison of bytes can show an entry left over from the old type.
             record.DeleteField(1);
             record.SetField(new YPacked(11, 2, kTypeHostDecimal, nullptr, true), 1);
             record.SetFieldName(1, "RENAMED");
         }},
        {"a field taken away", [&] { record.DeleteField(2); }},
        {"unnamed", [&] { record.SetFieldName(1, ""); }},
    };
    for (const Step& step : steps) {
        step.change();
        ASSERT_TRUE(reused.Fill(record)) << step.name;
        YDulDA fresh(nullptr);
        ASSERT_TRUE(fresh.Fill(record)) << step.name;
        EXPECT_EQ(Written(reused), Written(fresh)) << step.name;
        // The length is asked of the reused area itself, so a total kept from an earlier fill
        // would fail here even if the bytes matched.
        EXPECT_EQ(reused.GetRequestLength(0), Written(fresh).size()) << step.name;
    }
}
