/*
 * Checks how integer, float, packed, zoned and money fields store, read back and convert values,
 * down to the exact bytes in their data areas. Most tests set a source field, pass it to another
 * kind with Assign, then compare the target's value, bytes or status. A value that doesn't fit is
 * expected to leave zero behind with an out-of-range status, so the checks often come in pairs.
 * The money tests also call the decimal conversion functions directly. Fields are made afresh in
 * each test, so no state carries over between tests.
 */
#include "ynumconv.h"
#include "ynumeric.h"
#include "ytext.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Copies the field's stored bytes, so a comparison covers the area's size as well as its contents.
Bytes Area(const YField& f) { return Bytes(f.Data(), f.Data() + f.Size()); }

struct IntegerCase {
    int width;
    bool isUnsigned;
    double value;
    int64_t stored;
    uint32_t status;
};

// SetDouble drops a fraction toward zero, so -7.9 is stored as -7. A negative value in an unsigned
// field becomes 0 with no status, while one above the upper limit becomes 0 with
// kStatusOutOfRange.
TEST(IntegerFieldTest, RangesAtTheLimits)
{
    const IntegerCase cases[] = {
        {2, false, -40000, 0, kStatusOutOfRange}, {2, false, -32768, -32768, 0}, {2, false, 32767, 32767, 0},
        {2, false, 32768, 0, kStatusOutOfRange},  {2, true, -5, 0, 0},           {2, true, 65535, 65535, 0},
        {2, true, 65536, 0, kStatusOutOfRange},   {1, false, -128, -128, 0},     {1, false, 128, 0, kStatusOutOfRange},
        {1, true, 255, 255, 0},                   {4, false, -2147483648.0, INT32_MIN, 0},
        {4, false, 2147483648.0, 0, kStatusOutOfRange}, {4, true, 4294967295.0, 4294967295LL, 0},
        {4, false, -7.9, -7, 0},
    };
    for (const auto& c : cases) {
        uint32_t flags = kTypeHostNumber | (c.isUnsigned ? uint32_t(kUnsigned) : 0);
        YTiny tiny(flags);
        YShort shortField(flags);
        YLong longField(flags);
        // The casts give the three branches one common type, so the reference binds to the chosen
        // field itself.
        YIntegerField& f = c.width == 1 ? static_cast<YIntegerField&>(tiny)
                           : c.width == 2 ? static_cast<YIntegerField&>(shortField)
                                          : static_cast<YIntegerField&>(longField);
        f.SetDouble(c.value);
        EXPECT_EQ(f.Value(), c.stored) << c.width << " " << c.value;
        EXPECT_EQ(f.Status(), c.status) << c.width << " " << c.value;
    }
}

TEST(IntegerFieldTest, HostOrderScaleAndGetters)
{
    YShort field(kTypeHostNumber, 5, 2);
    field.SetLong(12345);
    EXPECT_EQ(Area(field), (Bytes{0x30, 0x39})); // big-endian on the host side
    // SetLong stores the raw digits and the scale counts on reading: 12345 at scale 2 reads as
    // 123.45.
    EXPECT_DOUBLE_EQ(field.AsDouble(), 123.45);
    int16_t s = 0;
    EXPECT_EQ(field.GetCSShort(&s), kGetFractionTruncated); // 123.45 as a whole number
    EXPECT_EQ(s, 123);
    int8_t tiny = 0;
    // At scale 2 this is -129, one below the smallest int8_t.
    field.SetLong(-12900);
    EXPECT_EQ(field.GetCSTinyInt(&tiny), kGetOutOfRange);

    YShort pc(kTypePcNumber);
    pc.SetShort(0x0102);
    EXPECT_EQ(Area(pc), (Bytes{0x02, 0x01}));

    YTiny signedTiny(kTypeHostNumber);
    // 0xFF is -1 in a signed byte, so the unsigned getter below must refuse it instead of
    // returning 255 or 65535.
    signedTiny.SetData(1, "\xFF", false);
    EXPECT_DOUBLE_EQ(signedTiny.AsDouble(), -1);
    uint16_t u = 0;
    EXPECT_EQ(signedTiny.GetCUShort(&u), kGetOutOfRange);

    YLong big(kTypeHostNumber | kUnsigned);
    // Above 2147483647 but within 32 unsigned bits, so the signed getter fails and the unsigned
    // one succeeds.
    big.SetDouble(4000000000.0);
    int32_t l = 0;
    EXPECT_EQ(big.GetCSLong(&l), kGetOutOfRange);
    uint32_t ul = 0;
    EXPECT_EQ(big.GetCULong(&ul), kGetOk);
    EXPECT_EQ(ul, 4000000000u);
}

// GetLong and GetShort return the value itself, with no result code: a fraction is cut toward zero
// (-12399 at scale 2 gives -123), a value too large stops at the type's limit (100000 gives a
// short of 32767), and a null reads as 0.
TEST(IntegerFieldTest, WholeNumberGettersTruncateScaledValuesAndHoldToTheirRange)
{
    struct Case {
        uint32_t flags;
        int16_t scale;
        int32_t raw;
        int32_t asLong;
        int16_t asShort;
        bool isNull = false;
        int16_t laterScale = -1; // a scale set after the field was made
    } cases[] = {
        {kTypeHostNumber, 0, 100000, 100000, 32767},
        {kTypePcNumber, 0, -100000, -100000, -32768},
        {kTypeHostNumber, 2, -12399, -123, -123},
        {kTypePcNumber, 3, 7999, 7, 7},
        {kTypeHostNumber | kUnsigned, 0, -1, 2147483647, 32767}, // 4294967295 unsigned
        {kTypeHostNumber, 0, 12399, 0, 0, true},
        {kTypeHostNumber, 0, -12399, -123, -123, false, 2},
    };
    for (const Case& c : cases) {
        YLong field(c.flags, 10, c.scale, nullptr, true);
        if (c.laterScale >= 0)
            field.SetPrecision(10, c.laterScale);
        uint8_t bytes[4];
        for (int i = 0; i < 4; ++i) {
            // Intel order puts the low byte first, so shifts run 0, 8, 16, 24; host order runs 24,
            // 16, 8, 0.
            int shift = (c.flags & kIntelOrder) ? 8 * i : 24 - 8 * i;
            bytes[i] = uint8_t(uint32_t(c.raw) >> shift);
        }
        field.SetData(4, bytes, c.isNull);
        EXPECT_EQ(field.GetLong(), c.asLong) << c.raw << " scale " << c.scale;
        EXPECT_EQ(field.GetShort(), c.asShort) << c.raw << " scale " << c.scale;
    }
}

TEST(IntegerFieldTest, ConversionsToOtherKinds)
{
    YShort source(kTypeHostNumber, 5, 2);
    source.SetLong(-12345);
    YAscii text(20, nullptr, false, true);
    text.Assign(source);
    char buffer[20];
    text.GetText(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "-123.45");

    YPacked packed(7, 3);
    packed.Assign(source);
    // Scale 3 turns -123.45 into the seven digits 0123450, and the sign nibble D fills the fourth
    // byte.
    EXPECT_EQ(Area(packed), (Bytes{0x01, 0x23, 0x45, 0x0D}));

    YShort scaledTarget(kTypeHostNumber, 5, 1);
    scaledTarget.Assign(source);
    // Assign rounds where GetLong truncates: -1234.5 tenths goes away from zero to -1235.
    EXPECT_EQ(scaledTarget.Value(), -1235);

    YTiny tiny(kTypeHostNumber);
    YShort plain;
    plain.SetShort(300);
    tiny.Assign(plain);
    EXPECT_EQ(tiny.Value(), 0);
    EXPECT_EQ(tiny.Status(), kStatusOutOfRange);

    YShort nullable(kTypeHostNumber, 5, 0, nullptr, true);
    nullable.SetNull(true);
    YLong nullTarget(kTypeHostNumber, 10, 0, nullptr, true);
    nullTarget.Assign(nullable);
    EXPECT_TRUE(nullTarget.IsNull());
}

struct FloatCase {
    double value;
    int16_t precision;
    int16_t scale;
    int width;
    int64_t stored;
    uint32_t status;
};

// The scaled value is rounded, with halves going away from zero: 123.456 at scale 2 is 12345.6 and
// stores 12346, and -2.5 stores -3. The range check applies to the target's width, so 40000 fails
// in two bytes.
TEST(FloatFieldTest, ToIntegersAndDecimals)
{
    const FloatCase cases[] = {
        {123.456, 5, 2, 2, 12346, 0}, {-2.5, 5, 0, 2, -3, 0}, {40000, 5, 0, 2, 0, kStatusOutOfRange},
        {3e9, 10, 0, 4, 0, kStatusOutOfRange}, {0.5, 3, 0, 1, 1, 0},
    };
    for (const auto& c : cases) {
        YDouble source;
        source.SetDouble(c.value);
        YShort s(kTypeHostNumber, c.precision, c.scale);
        YLong l(kTypeHostNumber, c.precision, c.scale);
        YTiny t(kTypeHostNumber, c.precision, c.scale);
        YIntegerField& target = c.width == 1 ? static_cast<YIntegerField&>(t)
                                : c.width == 2 ? static_cast<YIntegerField&>(s)
                                               : static_cast<YIntegerField&>(l);
        target.Assign(source);
        EXPECT_EQ(target.Value(), c.stored) << c.value;
        EXPECT_EQ(target.Status(), c.status) << c.value;
    }
    YFloat f;
    f.SetDouble(1.5);
    EXPECT_EQ(Area(f), (Bytes{0x3F, 0xC0, 0x00, 0x00})); // host byte order
    YPacked p(5, 2);
    p.Assign(f);
    EXPECT_EQ(Area(p), (Bytes{0x00, 0x15, 0x0F}));
    YFloat tooBig;
    // Far beyond the largest single-precision value, about 3.4e38.
    tooBig.SetDouble(1e300);
    EXPECT_EQ(tooBig.Status(), kStatusOutOfRange);
    YAscii text(20, nullptr, false, true);
    YDouble d;
    d.SetDouble(2.5e-7);
    text.Assign(d);
    char buffer[20];
    text.GetText(buffer, sizeof buffer);
    // The exponent is written with three digits, whatever the C library's own format would give.
    EXPECT_STREQ(buffer, "2.5e-007");
}

TEST(DecimalFieldTest, PackedAndZonedBetweenForms)
{
    YPacked packed(5, 2);
    packed.SetString("-123.45");
    EXPECT_EQ(Area(packed), (Bytes{0x12, 0x34, 0x5D}));
    EXPECT_DOUBLE_EQ(packed.AsDouble(), -123.45);

    YZoned zoned(6, 3);
    zoned.Assign(packed);
    // The sign sits in the zone of the last byte: digits 123450 end in 0xD0 for a negative value.
    EXPECT_EQ(Area(zoned), (Bytes{0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xD0}));

    YPacked narrow(3, 0);
    narrow.Assign(packed);
    EXPECT_EQ(Area(narrow), (Bytes{0x12, 0x3D}));
    // Two digits can't hold the whole part 123, so this is an error, whereas losing the .45 above
    // is not.
    YPacked tooNarrow(2, 0);
    tooNarrow.Assign(packed);
    EXPECT_EQ(tooNarrow.Status(), kStatusOutOfRange);

    YShort s;
    s.Assign(packed);
    EXPECT_EQ(s.Value(), -123);

    YPacked bad(3, 0);
    // The nibble A is not a decimal digit; the bad data shows up as a status on the field it is
    // assigned to.
    bad.SetData(2, "\x1A\x3F", false);
    YDouble d;
    d.Assign(bad);
    EXPECT_EQ(d.Status(), kStatusOutOfRange);
    EXPECT_EQ(d.AsDouble(), 0);

    YZoned badZone(3, 0);
    // The middle byte has zone 1 where its neighbours have F.
    badZone.SetData(3, "\xF1\x12\xF3", false);
    EXPECT_FALSE(badZone.IsValid());
    YLong l;
    l.Assign(badZone);
    EXPECT_EQ(l.Status(), kStatusOutOfRange);
    EXPECT_EQ(l.Value(), 0);
}

// Money counts ten-thousandths in 64 bits. 1.23456 is 12345.6 of them and rounds to 12346, and
// 0.99995 carries up to 10000. 922337203685477.5807 is exactly INT64_MAX, so larger amounts are
// refused.
TEST(MoneyTest, DecimalToMoneyRounding)
{
    struct Case {
        const char* text;
        int precision;
        int scale;
        int result;
        int64_t money;
    } cases[] = {
        {"-123.45", 5, 2, 0, -1234500},
        {"1.23456", 6, 5, 0, 12346},
        {"0.99995", 6, 5, 0, 10000},
        {"1234567890123456", 16, 0, kNumOutOfRange, 0},
        {"922337203685477.5807", 19, 4, 0, INT64_MAX},
        {"999999999999999.9999", 19, 4, kNumOutOfRange, 0},
    };
    for (const auto& c : cases) {
        uint8_t packed[16];
        ASSERT_EQ(atop(c.text, c.precision, c.scale, packed), 0) << c.text;
        // Starts at -1 so that the 0 expected after a failure must have been written by the call.
        int64_t money = -1;
        EXPECT_EQ(YDecimalToMoney(packed, true, c.precision, c.scale, &money), c.result) << c.text;
        EXPECT_EQ(money, c.money) << c.text;
    }
    uint8_t out[3];
    EXPECT_EQ(YMoneyToDecimal(1234500, true, 5, 2, out), 0);
    EXPECT_EQ(Bytes(out, out + 3), (Bytes{0x12, 0x34, 0x5F}));
    // 1234.5678 has four whole digits, but precision 3 with scale 2 leaves room for one.
    EXPECT_EQ(YMoneyToDecimal(12345678, true, 3, 2, out), kNumOverflow);
}

TEST(MoneyTest, FieldsStoreTenThousandths)
{
    YMoney money;
    money.SetString("-123.45");
    EXPECT_EQ(money.Value(), -1234500);
    // -1234500 is 0xFFFFFFFFFFED29BC: the high four bytes come first, and each half is stored low
    // byte first.
    EXPECT_EQ(Area(money), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xBC, 0x29, 0xED, 0xFF}));
    char text[32];
    // Returns 0 for a 21-byte buffer, although the text "-123.4500" would fit in it.
    EXPECT_EQ(money.GetText(text, 21), 0);
    EXPECT_GT(money.GetText(text, sizeof text), 0);
    EXPECT_STREQ(text, "-123.4500");
    YPacked packed(5, 2);
    packed.Assign(money);
    EXPECT_EQ(Area(packed), (Bytes{0x12, 0x34, 0x5D}));
    YMoney fromPacked;
    fromPacked.Assign(packed);
    EXPECT_EQ(fromPacked.Value(), -1234500);
    money.SetDouble(1e16);
    EXPECT_EQ(money.Status(), kStatusOutOfRange);
    EXPECT_EQ(money.Value(), 0);

    YMoney4 small;
    // Comes to 2147483648 ten-thousandths, one more than a signed 32-bit value holds.
    small.SetDouble(214748.3648);
    EXPECT_EQ(small.Status(), kStatusOutOfRange);
    EXPECT_EQ(small.Value(), 0);
    small.SetString("1.5");
    EXPECT_EQ(small.Value(), 15000);
    // Half a ten-thousandth, rounded away from zero to -1.
    small.SetDouble(-0.00005);
    EXPECT_EQ(small.Value(), -1);
    small.SetLong(214749);
    EXPECT_EQ(small.Status(), kStatusOutOfRange);
    // Text that is no number stores 0 without an error, and clears the status left by the SetLong
    // before it.
    small.SetString("abc");
    EXPECT_EQ(small.Value(), 0);
    EXPECT_EQ(small.Status(), 0u);
}

} // namespace
