/*
 * Tests conversions between C numbers, text and the zoned and packed decimal fields used on
 * mainframes. A zoned field has one digit per byte with the sign in the upper half of the last
 * byte; a packed field has two digits per byte with the sign in the last half-byte. The routines
 * return 0 or a negative status and write into buffers the caller sizes from the precision.
 * Expected fields are written as hex text, so a mismatch can be read directly.
 */
#include "DulDecimalRoutines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

std::string Hex(const Bytes& bytes)
{
    std::string text;
    // Room for two hex digits, a blank and the terminating null.
    char part[4];
    for (unsigned char b : bytes) {
        std::snprintf(part, sizeof part, "%02X ", b);
        text += part;
    }
    // Removes the blank after the last byte. The check is needed because pop_back on an empty
    // string is undefined.
    if (!text.empty())
        text.pop_back();
    return text;
}

TEST(DecimalFieldTest, IntegersAndDoublesIntoFields)
{
    // A zoned field takes as many bytes as its precision, a packed one half of that rounded down
    // plus one: 3 bytes for precision 4. Integers and texts that are too long keep their low
    // digits and return -4, so 123456 in five digits leaves 23456. A double that does not fit
    // leaves zeros instead: 99.995 rounds to 100.00, one digit too many for (4,2). Doubles are
    // rounded to the scale, while the text 1.239 is cut to 1.23.
    struct Case {
        const char* name;
        short (*convert)(unsigned char*);
        size_t size;
        const char* field;
        short status;
    } cases[] = {
        {"ltoz -123 (5,0)", [](unsigned char* f) { return ltoz(-123, 5, 0, f); }, 5, "F0 F0 F1 F2 D3", 0},
        {"ltoz 123456 (5,0)", [](unsigned char* f) { return ltoz(123456, 5, 0, f); }, 5, "F2 F3 F4 F5 F6", -4},
        {"ltop 123 (4,0)", [](unsigned char* f) { return ltop(123, 4, 0, f); }, 3, "00 12 3F", 0},
        {"ltop 12345 (4,0) pad", [](unsigned char* f) { return ltop(12345, 4, 0, f); }, 3, "02 34 5F", -4},
        {"stop -7 (3,1)", [](unsigned char* f) { return stop(-7, 3, 1, f); }, 2, "07 0D", 0},
        {"ftoz -1.25 (5,2)", [](unsigned char* f) { return ftoz(-1.25, 5, 2, f); }, 5, "F0 F0 F1 F2 D5", 0},
        {"ftoz 0.125 (4,2)", [](unsigned char* f) { return ftoz(0.125, 4, 2, f); }, 4, "F0 F0 F1 F3", 0},
        {"ftop 99.995 (4,2)", [](unsigned char* f) { return ftop(99.995, 4, 2, f); }, 3, "00 00 0F", -4},
        {"ftop 12.5 (3,1)", [](unsigned char* f) { return ftop(12.5, 3, 1, f); }, 2, "12 5F", 0},
        {"ftop inf (3,0)", [](unsigned char* f) { return ftop(1e308 * 10, 3, 0, f); }, 2, "00 0F", -6},
        {"atoz -0.5 (2,1)", [](unsigned char* f) { return atoz("-0.5", 2, 1, f); }, 2, "F0 D5", 0},
        {"atop 1,234.50 (6,2)", [](unsigned char* f) { return atop(" 1,234.50", 6, 2, f); }, 4, "01 23 45 0F", 0},
        {"atop 12345 (3,0)", [](unsigned char* f) { return atop("12345", 3, 0, f); }, 2, "34 5F", -4},
        {"atoz 1.239 (3,2) cuts", [](unsigned char* f) { return atoz("1.239", 3, 2, f); }, 3, "F1 F2 F3", -4},
        {"atop 1.5E2 (4,1)", [](unsigned char* f) { return atop("1.5E2", 4, 1, f); }, 3, "01 50 0F", 0},
        {"atoz abc (3,0)", [](unsigned char* f) { return atoz("abc", 3, 0, f); }, 3, "F0 F0 F0", -7},
    };
    for (const Case& c : cases) {
        // Filled with a value that none of the expected fields contains, so bytes the routine
        // failed to write show up too.
        Bytes field(c.size + 1, 0xEE); // the extra byte must stay untouched
        EXPECT_EQ(c.convert(field.data()), c.status) << c.name;
        EXPECT_EQ(field.back(), 0xEE) << c.name;
        field.pop_back();
        EXPECT_EQ(Hex(field), c.field) << c.name;
    }
}

// Odd and even precisions, good fields and fields with a bad digit, zone or
// sign nibble: a bad field reads as no number, never as a wrong one.
TEST(DecimalFieldTest, FieldsReadBackOrAreRefused)
{
    // B and D in the sign position both mean negative. With an even precision, a packed field has
    // a spare half-byte in front: 90 12 3F at precision 4 reads as 123. The integer result cuts
    // the decimals, so -123.45 gives -123, and the text keeps one decimal, so 12.00 reads as 12.0.
    struct Case {
        bool packed;
        Bytes field;
        short precision;
        short scale;
        const char* text; // "" for a refused field
        long integer;
        short status;
    } cases[] = {
        {false, {0xF0, 0xF0, 0xF1, 0xF2}, 4, 2, "0.12", 0, 0},
        {false, {0xF1, 0xF2, 0xF0, 0xF0}, 4, 2, "12.0", 12, 0},
        {false, {0xF1, 0xF2, 0xD5}, 3, 1, "-12.5", -12, 0},
        {false, {0xF4, 0xB2}, 2, 0, "-42", -42, 0},
        {false, {0xF0, 0xD0}, 2, 0, "-0", 0, 0},
        {false, {0xF4, 0xFC}, 2, 0, "", 0, -7},        // digit above 9
        {false, {0xF1, 0x12, 0xF3}, 3, 0, "", 0, -7},  // inner zone not F
        {true, {0x12, 0x34, 0x5D}, 5, 2, "-123.45", -123, 0},
        {true, {0x01, 0x23, 0x4F}, 4, 0, "1234", 1234, 0},
        {true, {0x00, 0x5F}, 3, 2, "0.05", 0, 0},
        {true, {0x12, 0x3B}, 3, 1, "-12.3", -12, 0},
        {true, {0x90, 0x12, 0x3F}, 4, 0, "123", 123, 0}, // pad nibble ignored
        {true, {0x1A, 0x3F}, 3, 0, "", 0, -7},          // digit nibble A, odd
        {true, {0x00, 0xC3, 0x4F}, 4, 0, "", 0, -7},    // digit nibble C, even
        {true, {0x12, 0x34}, 3, 0, "", 0, -7},          // sign nibble 4
        {true, {0x98, 0x76, 0x54, 0x32, 0x1F}, 9, 0, "987654321", 987654321, 0},
        {true, {0x32, 0x76, 0x8F}, 5, 0, "32768", 32768, 0},
    };
    for (const Case& c : cases) {
        std::string name = Hex(c.field);
        // The outputs start with values that differ from what a refused field must leave: an empty
        // text and two zeros.
        char text[40] = "x";
        double value = 1.0;
        long integer = 1;
        if (c.packed) {
            ptoa(c.field.data(), c.precision, c.scale, text);
            ptof(c.field.data(), c.precision, c.scale, &value);
            EXPECT_EQ(ptol(c.field.data(), c.precision, c.scale, &integer), c.status) << name;
        } else {
            ztoa(c.field.data(), c.precision, c.scale, text);
            ztof(c.field.data(), c.precision, c.scale, &value);
            EXPECT_EQ(ztol(c.field.data(), c.precision, c.scale, &integer), c.status) << name;
        }
        EXPECT_STREQ(text, c.text) << name;
        EXPECT_EQ(integer, c.integer) << name;
        // The expected double is taken from the expected text, and an empty text stands for 0.
        EXPECT_DOUBLE_EQ(value, *c.text ? std::stod(c.text) : 0.0) << name;
    }
}

TEST(DecimalFieldTest, ShortIntegerPartsStopAtTheirRange)
{
    short out = 1;
    // Packed 32768, one above the largest short. The long conversion accepts the same bytes; here
    // the result is -6 and a zero output.
    const Bytes big = {0x32, 0x76, 0x8F};
    EXPECT_EQ(ptos(big.data(), 5, 0, &out), -6);
    EXPECT_EQ(out, 0);
    const Bytes limit = {0xF3, 0xF2, 0xF7, 0xF6, 0xD7};
    EXPECT_EQ(ztos(limit.data(), 5, 0, &out), 0);
    EXPECT_EQ(out, -32767);
    // A null output pointer is answered with -1 even though the field is good.
    EXPECT_EQ(ztos(limit.data(), 5, 0, nullptr), -1);
}

TEST(DecimalFieldTest, FieldToFieldAlignsOnThePointAndRounds)
{
    Bytes packed(4), zoned(4), small(2);
    // Precision 6 needs four packed bytes.
    ASSERT_EQ(atop("1.23456", 6, 5, packed.data()), 0);
    EXPECT_EQ(ptoz(packed.data(), 6, 5, zoned.data(), 4, 2), 0);
    EXPECT_EQ(Hex(zoned), "F0 F1 F2 F3");
    // With precision 2 and scale 2 there is no place before the point, so the 1 of 1.23 would be
    // lost. The field is zeroed instead.
    EXPECT_EQ(ptoz(packed.data(), 6, 5, small.data(), 2, 2), -4); // fewer integer digits
    EXPECT_EQ(Hex(small), "F0 F0");

    // Zoned 99.5 at precision 3 and scale 1. Without decimals it rounds up to 100, which needs
    // three digits.
    const Bytes nines = {0xF9, 0xF9, 0xF5};
    Bytes two(2);
    EXPECT_EQ(ztop(nines.data(), 3, 1, two.data(), 2, 0), -6); // 99.5 carries out of 2 digits
    EXPECT_EQ(ztop(nines.data(), 0, 0, two.data(), 2, 0), -1);

    Bytes wide(5);
    EXPECT_EQ(ztoz(nines.data(), 3, 1, wide.data(), 5, 0), 0);
    EXPECT_EQ(Hex(wide), "F0 F0 F1 F0 F0");
    // The same carry that ztop reports as -6 is reported as -8 between two zoned fields.
    EXPECT_EQ(ztoz(nines.data(), 3, 1, two.data(), 2, 0), -8);
    EXPECT_EQ(Hex(two), "F0 F0");
    // Zoned -123. At scale 1 it becomes 123.0, so the sign has to move from the 3 to the new last
    // digit. Scale 3 would leave one place for three integer digits.
    const Bytes negative = {0xF1, 0xF2, 0xD3};
    Bytes shifted(4);
    EXPECT_EQ(ztoz(negative.data(), 3, 0, shifted.data(), 4, 1), 0);
    EXPECT_EQ(Hex(shifted), "F1 F2 F3 D0");
    EXPECT_EQ(ztoz(negative.data(), 3, 0, shifted.data(), 4, 3), -4); // integer digits lost
}

TEST(DecimalTextTest, FloatCheck)
{
    // Precision and scale describe the number after its exponent is applied: 1.25E2 is 125, so 3
    // and 0, and 12.5e-1 is 1.25, so 3 and 2. Blank text is valid with zeros, and an invalid text
    // also sets both to zero, replacing the -1 they start with.
    struct Case {
        const char* text;
        bool valid;
        short precision;
        short scale;
    } cases[] = {
        {"1.25E2", true, 3, 0},   {"1.5E10", true, 11, 0}, {"-12.345", true, 5, 3},
        {"   ", true, 0, 0},      {"1,234.5", true, 5, 1}, {"12.5e-1", true, 3, 2},
        {"1.5D-3", true, 3, 1},   {".", false, 0, 0},      {"12x", false, 0, 0},
        {"+", false, 0, 0},
    };
    for (const Case& c : cases) {
        short p = -1, s = -1;
        EXPECT_EQ(ScanFltStr(c.text, &p, &s), c.valid) << c.text;
        EXPECT_EQ(p, c.precision) << c.text;
        EXPECT_EQ(s, c.scale) << c.text;
    }
}

TEST(DecimalTextTest, ScaledTextsStayWithinTheirBuffer)
{
    // Exactly enough for the longest result below: a sign, a point, 21 decimals and the
    // terminating null. The scale of 300 must therefore be cut down, and a negative scale counts
    // as 0.
    char text[24];
    EXPECT_STREQ(stda(5, 2, text), ".05");
    EXPECT_STREQ(stda(-5, 2, text), "-.05");
    EXPECT_STREQ(ltda(12345, 2, text), "123.45");
    EXPECT_STREQ(ltda(-123, 2, text), "-1.23");
    EXPECT_STREQ(ltda(-2147483647L, 300, text), "-.000000000002147483647"); // a damaged scale
    EXPECT_STREQ(ltda(7, -3, text), "7");
}

TEST(DecimalTextTest, DoublesAndRounding)
{
    float f = 0;
    EXPECT_EQ(ftor(1.5, &f), 0);
    EXPECT_EQ(f, 1.5f);
    // Beyond the range of a float, the output is the largest finite value with the same sign, not
    // infinity.
    EXPECT_EQ(ftor(-1e39, &f), -6);
    EXPECT_EQ(f, -3.4028234663852886e38f);
    EXPECT_DOUBLE_EQ(ftof(2.345, 10, 2), 2.35);
    // Halves round away from zero, so -2.5 gives -3.
    EXPECT_DOUBLE_EQ(ftof(-2.5, 10, 0), -3.0);
}

TEST(ByteTextTest, TrimScanReverseCaseAndMarkers)
{
    const unsigned char bytes[] = {'a', 'b', ' ', ' ', 'c'};
    // Returns the length left after trailing blanks: of the first three bytes, two remain. A
    // negative length or a null pointer gives 0.
    EXPECT_EQ(lmemtrm(bytes, ' ', 3), 2);
    EXPECT_EQ(lmemtrm(bytes, ' ', -1), 0);
    EXPECT_EQ(lmemtrm(nullptr, ' ', 3), 0);
    // Returns the index of the match, or the end position when there is none. A start beyond the
    // end is returned unchanged.
    EXPECT_EQ(lmemscan(bytes, 'c', 0, 5), 4);
    EXPECT_EQ(lmemscan(bytes, 'z', 1, 5), 5);
    EXPECT_EQ(lmemscan(bytes, 'a', 4, 2), 4);
    unsigned char reversed[] = {1, 2, 3};
    lmemrev(reversed, 3);
    EXPECT_EQ(reversed[0], 3);
    char text[] = "abC def";
    // Only the first two characters change; the C was already upper case. A length of -1 covers
    // the whole string.
    uppercase(text, 2);
    EXPECT_STREQ(text, "ABC def");
    lowercase(text, -1);
    EXPECT_STREQ(text, "abc def");
    // The markers &N and &P become the given character and swallow the blanks after them, while an
    // unknown marker such as &x stays. With a zero character, the marker and its blanks simply
    // disappear.
    char message[] = "a&N  b&Pc&x";
    EXPECT_STREQ(TranslateMsgNewLines(message, '\n'), "a\nb\nc&x");
    char removed[] = "one&N two";
    EXPECT_STREQ(TranslateMsgNewLines(removed, 0), "onetwo");
}

} // namespace
