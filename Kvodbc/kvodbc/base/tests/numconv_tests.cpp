/*
 * Tests the conversions between text, integers, doubles and the packed and zoned decimal forms.
 * Precision is the count of digits and scale the count of them after the point, so 123.45 is (5,
 * 2). The decimal conversions return 0 or a kNum code for invalid, too large or out of range
 * input, and several tests check what the output holds after a failure. The byte vectors give the
 * exact stored form, so a change in signs or padding shows at once.
 */
#include "ynumconv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct PackedCase {
    const char* text;
    int precision;
    int scale;
    Bytes packed;
};

// Odd and even precisions, signs, zero and the largest precision.
const PackedCase kPackedCases[] = {
    {"123.45", 5, 2, {0x12, 0x34, 0x5F}},
    {"-123.45", 5, 2, {0x12, 0x34, 0x5D}},
    {"1234", 4, 0, {0x01, 0x23, 0x4F}},
    {"-7", 4, 0, {0x00, 0x00, 0x7D}},
    {"0", 1, 0, {0x0F}},
    {"0.05", 3, 2, {0x00, 0x5F}},
    {"9999999999999999999999999999999", 31,
     0, {0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9F}},
};

TEST(PackedDecimalTest, TextRoundTrips)
{
    for (const auto& c : kPackedCases) {
        // A byte holds two digits and the last nibble holds the sign, F or D. Precision 5 thus
        // fills three bytes exactly; precision 4 also needs three and starts with a zero nibble.
        Bytes out(size_t(PackedSize(c.precision)));
        EXPECT_EQ(atop(c.text, c.precision, c.scale, out.data()), 0) << c.text;
        EXPECT_EQ(out, c.packed) << c.text;
        char text[40];
        EXPECT_EQ(ptoa(c.packed.data(), c.precision, c.scale, text, sizeof text), 0);
        EXPECT_STREQ(text, c.text);
    }
}

TEST(PackedDecimalTest, NegativeSignsAndBadNibbles)
{
    // B is read as a minus sign too, though atop writes D: 12 3B with scale 1 is -12.3.
    const Bytes negB = {0x12, 0x3B};
    double v = 0;
    EXPECT_EQ(ptof(negB.data(), 3, 1, &v), 0);
    EXPECT_DOUBLE_EQ(v, -12.3);

    // The nibble A stands where a digit must be; in the next value the sign nibble is 4.
    const Bytes badDigit = {0x1A, 0x3F};
    const Bytes badSign = {0x12, 0x34};
    char text[16] = "x";
    EXPECT_EQ(ptoa(badDigit.data(), 3, 0, text, sizeof text), kNumInvalid);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(ptof(badSign.data(), 3, 0, &v), kNumInvalid);
    int32_t l = 5;
    EXPECT_EQ(ptol(badDigit.data(), 3, 0, &l), kNumInvalid);
    Bytes zoned(3);
    EXPECT_EQ(ptoz(badSign.data(), 3, 0, zoned.data(), 3, 0), kNumInvalid);
}

TEST(PackedDecimalTest, TextIsCutToItsBufferAndZeroHasNoSign)
{
    const Bytes value = {0x12, 0x34, 0x5D};
    const Bytes negativeZero = {0x00, 0x0D};
    char text[8] = "xxxxxxx";
    ptoa(value.data(), 5, 2, text, 4);
    EXPECT_STREQ(text, "-12");
    ptoa(value.data(), 5, 2, text, 1);
    EXPECT_STREQ(text, "");
    // Left from the call before: with a size of 1 just the NUL is written.
    EXPECT_EQ(text[1], '1');
    ptoa(negativeZero.data(), 3, 3, text, sizeof text);
    EXPECT_STREQ(text, "0.000");
}

TEST(ZonedDecimalTest, SignsInTheLastZone)
{
    // One byte per digit with zone F; the last byte's zone carries the sign, so D5 is the final 5
    // of a negative number.
    struct Case {
        const char* text;
        int precision;
        int scale;
        Bytes zoned;
    } cases[] = {
        {"123.45", 5, 2, {0xF1, 0xF2, 0xF3, 0xF4, 0xF5}},
        {"-123.45", 5, 2, {0xF1, 0xF2, 0xF3, 0xF4, 0xD5}},
        {"-0.5", 2, 1, {0xF0, 0xD5}},
    };
    for (const auto& c : cases) {
        Bytes out(size_t(c.precision));
        EXPECT_EQ(atoz(c.text, c.precision, c.scale, out.data()), 0);
        EXPECT_EQ(out, c.zoned) << c.text;
        char text[40];
        ztoa(c.zoned.data(), c.precision, c.scale, text, sizeof text);
        EXPECT_STREQ(text, c.text);
    }
    const Bytes negB = {0xF4, 0xB2};
    int16_t s = 0;
    EXPECT_EQ(ztos(negB.data(), 2, 0, &s), 0);
    EXPECT_EQ(s, -42);
    const Bytes badZoned[] = {
        {0xF4, 0xFC},       // digit nibble past 9
        {0xF1, 0x12, 0xF3}, // zone other than 0xF before the sign byte
        {0xD1, 0xF3},       // a sign zone on a leading byte
    };
    for (const Bytes& bad : badZoned) {
        int precision = int(bad.size());
        EXPECT_EQ(ztos(bad.data(), precision, 0, &s), kNumInvalid) << precision;
        char text[16];
        EXPECT_EQ(ztoa(bad.data(), precision, 0, text, sizeof text), kNumInvalid) << precision;
    }
}

TEST(DecimalRescaleTest, RoundingAndOverflow)
{
    // 1.23456 (6, 5) to scale 2 rounds half up; a value too big reports -4.
    Bytes p(size_t(PackedSize(6)));
    ASSERT_EQ(atop("1.23456", 6, 5, p.data()), 0);
    Bytes z(4);
    // 1.23456 becomes 1.23, since the next digit is 4, and fills four places as 0123.
    EXPECT_EQ(ptoz(p.data(), 6, 5, z.data(), 4, 2), 0);
    EXPECT_EQ(z, (Bytes{0xF0, 0xF1, 0xF2, 0xF3}));
    Bytes small(2);
    EXPECT_EQ(ptoz(p.data(), 6, 5, small.data(), 2, 2), kNumOverflow);
    Bytes packedBack(size_t(PackedSize(7)));
    EXPECT_EQ(ztop(z.data(), 4, 2, packedBack.data(), 7, 4), 0);
    char text[16];
    ptoa(packedBack.data(), 7, 4, text, sizeof text);
    EXPECT_STREQ(text, "1.2300");
    EXPECT_EQ(atop("12345", 3, 0, p.data()), kNumOverflow);
    EXPECT_EQ(atop("abc", 3, 0, p.data()), kNumInvalid);
    EXPECT_EQ(ftop(99.995, 4, 2, p.data()), kNumOverflow); // rounds up to 100.00
    // Halves go away from zero, so -1.5 becomes -2 and not -1.
    EXPECT_EQ(ftoz(-1.5, 3, 0, z.data()), 0);
    EXPECT_EQ(ztoa(z.data(), 3, 0, text, sizeof text), 0);
    EXPECT_STREQ(text, "-2");
}

TEST(ScaledIntegerTest, ClampedConversions)
{
    // The value is multiplied by ten to the scale and rounded: 123.456 with scale 2 is 12345.6,
    // stored as 12346. Past 32 bits the result is kNumOutOfRange and the clamp is the same size on
    // both sides, so the negative end is -2147483647. Too many digits for the precision gives
    // kNumOverflow and the largest value that fits, 999 for 3.
    struct Case {
        double value;
        int precision;
        int scale;
        int result;
        int32_t out;
    } longCases[] = {
        {123.456, 10, 2, 0, 12346},
        {-2.5, 10, 0, 0, -3},
        {1e12, 10, 0, kNumOutOfRange, 2147483647},
        {-1e12, 10, 0, kNumOutOfRange, -2147483647},
        {12345, 3, 0, kNumOverflow, 999},
    };
    for (const auto& c : longCases) {
        int32_t out = 0;
        EXPECT_EQ(ftdl(c.value, c.precision, c.scale, &out), c.result) << c.value;
        EXPECT_EQ(out, c.out) << c.value;
    }
    int16_t s = 0;
    // 40000 has the five digits allowed but is past 16 bits, so the result stops at 32767.
    EXPECT_EQ(ftds(40000, 5, 0, &s), kNumOverflow); // never wraps into 16 bits
    EXPECT_EQ(s, 32767);
    EXPECT_EQ(atds("12x", 5, 0, &s), kNumInvalid);
    EXPECT_EQ(atds(" -12.5 ", 5, 1, &s), 0);
    EXPECT_EQ(s, -125);
    int32_t l = 0;
    EXPECT_EQ(atdl("2.5", 10, 4, &l), 0);
    EXPECT_EQ(l, 25000);
}

TEST(NumericTextTest, IntegersDoublesAndScan)
{
    char text[40];
    // The integer already counts in units of the scale: 12345 with scale 2 is 123.45, and small
    // values are padded with zeros.
    EXPECT_STREQ(ltda(12345, 2, text, sizeof text), "123.45");
    EXPECT_STREQ(ltda(-5, 2, text, sizeof text), "-0.05");
    EXPECT_STREQ(stda(-32768, 0, text, sizeof text), "-32768");
    EXPECT_STREQ(ftoa(123.45, 15, text, sizeof text), "123.45");
    // Exponents have at least three digits, where printf on Linux writes two.
    EXPECT_STREQ(ftoa(1.5e20, 7, text, sizeof text), "1.5e+020");
    EXPECT_STREQ(ftoa(-0.0001234, 3, text, sizeof text), "-0.000123");
    // The shortest text that reads back as the same double.
    EXPECT_STREQ(dtoa_roundtrip(0.1, text, sizeof text), "0.1");
    EXPECT_STREQ(dtoa_roundtrip(1e20, text, sizeof text), "1e+020");
    EXPECT_STREQ(dtoa_roundtrip(5e-324, text, sizeof text), "5e-324");
    double d = 1;
    EXPECT_EQ(atod("not a number", &d), kNumInvalid);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(atod("3.25", &d), 0);
    EXPECT_EQ(d, 3.25);
    EXPECT_DOUBLE_EQ(ftof(2.345, 10, 2), 2.35);
    EXPECT_DOUBLE_EQ(ftof(-2.5, 10, 0), -3);
    int digits = 0, decimals = 0;
    // Signs, blanks and the point are not counted: 12.345 has five digits, three of them decimals.
    EXPECT_TRUE(ScanFltStr(" -12.345 ", &digits, &decimals));
    EXPECT_EQ(digits, 5);
    EXPECT_EQ(decimals, 3);
    EXPECT_TRUE(ScanFltStr("1e5", nullptr, nullptr));
    EXPECT_FALSE(ScanFltStr("1e", nullptr, nullptr));
    EXPECT_FALSE(ScanFltStr(".", nullptr, nullptr));
    EXPECT_FALSE(ScanFltStr("12 3", nullptr, nullptr));
    Bytes p(3);
    // Unlike in ltda, the integer is the whole value and the scale adds places: -123 becomes
    // -123.00, digits 12300 and sign D.
    EXPECT_EQ(ltop(-123, 5, 2, p.data()), 0);
    EXPECT_EQ(p, (Bytes{0x12, 0x30, 0x0D}));
    EXPECT_EQ(ltop(123456, 5, 0, p.data()), kNumOverflow);
    uint8_t bytes[] = {1, 2, 3, 4};
    lmemrev(bytes, 4);
    EXPECT_EQ(bytes[0], 4);
    EXPECT_EQ(bytes[3], 1);
}

} // namespace
