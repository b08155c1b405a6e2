// Application values into host parameter fields: every C type against the
// host field of each SQL type, both ways through the conversion, the
// length words, SQLPutData pieces and the fields of literals; floating
// values fetched as text and bound again, under either decimal point.
#include "../../tests/numeric_locale.h"
#include "ycdata.h"
#include "ydatetime.h"
#include "ynumconv.h"
#include "ynumeric.h"
#include "yparamdata.h"
#include "ytext.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace {

using FieldPtr = std::unique_ptr<YField>;

// The host value as the application reads it back as text.
std::string Text(const YField& field)
{
    // Null gets a marker of its own, so that it differs from an empty text and from the text NULL.
    if (field.IsNull())
        return "(null)";
    // The longest text read this way is the literal of 100 characters, which fits with its end
    // byte. The result code is not looked at: a fetch that went wrong shows as a text that does
    // not match.
    char buffer[128] = {};
    int32_t offset = 1, length = 0;
    YCDataRequest request{kCChar, buffer, sizeof buffer, &offset, 0};
    YGetCData(field, request, &length);
    return buffer;
}

// One row binds a C value to a column of the SQL type and names the outcome: either a message
// number, or 0 and the text the host field must then show.
struct Case {
    const char* name;
    int16_t cType;
    int16_t sqlType;
    int32_t precision;
    int16_t scale;
    // Must point to an object of the type cType names, since nothing in the row checks it.
    const void* value;
    // A count of bytes for text and binary, -3 for text ended by a zero byte, -1 for null; the
    // fixed-size C values pass 0.
    int32_t lengthWord;
    int32_t message; // of loading or converting
    // Empty when a message is expected; the host field is then not compared.
    const char* host;
};

TEST(ParameterData, EveryCTypeIntoTheHostFieldOfItsSqlType)
{
    const int32_t i32 = 123456, neg = -5;
    // Above INT32_MAX: read as a signed long it would come out as -294967296.
    const uint32_t u32 = 4000000000u;
    const int16_t i16 = -7;
    // Read as a signed short this would be -536, as u8 below would be -56 in a signed byte.
    const uint16_t u16 = 65000;
    const int8_t i8 = -5;
    const uint8_t bit = 1, u8 = 200;
    const float f32 = 0.5f;
    // The sum is not the double nearest to 0.3, and it takes 17 digits to tell the two apart; a
    // conversion to 15 digits would give 0.3 and lose the value.
    const double f64 = 1.25, big = 1e10, sum = 0.1 + 0.2, largest = 1.7976931348623157e308;
    // Chosen so that cutting and rounding differ: rounding would give 3, -3 and 12.50 at scale 2.
    // The negative value also tells cutting toward zero, -2, from rounding down, -3.
    const double cut = 2.7, negativeCut = -2.7, price = 12.499;
    // The first is 2 to the power 53 plus 1, which no double can hold; a path through a double
    // would end in 992 instead of 993.
    const int64_t i64 = 9007199254740993LL, i64min = INT64_MIN, i64small = -42;
    const uint64_t u64 = UINT64_MAX;
    const YSqlDateStruct date{2024, 2, 29};
    const YSqlTimeStruct time{13, 45, 30};
    // The last member counts nanoseconds, so 250000000 shows as .250000 with six digits.
    const YSqlTimestampStruct stamp{2024, 2, 29, 13, 45, 30, 250000000};
    const uint8_t bytes[] = {0x01, 0xAB, 0xFF};
    const int32_t nts = -3;
    // Two rows traced: counted text takes 3 bytes of abcdef and the fixed column of 4 pads them to
    // "abc ". In a DECIMAL(9,2) seven digits stand before the point, so 10000000.00 with its eight
    // gives 2036, while 99999999.999 fits a DECIMAL(10,2) after its last digit is cut.
    const Case cases[] = {
        {"text", kCChar, 12, 10, 0, "Smith", nts, 0, "Smith"},
        {"text that reads NULL", kCChar, 12, 10, 0, "NULL", nts, 0, "NULL"},
        {"null by indicator", kCChar, 12, 10, 0, "Smith", -1, 0, "(null)"},
        {"counted text", kCChar, 1, 4, 0, "abcdef", 3, 0, "abc "},
        {"text too long", kCChar, 12, 5, 0, "abcdefgh", nts, 2032, ""},
        {"text with trailing blanks", kCChar, 12, 10, 0, "ab  ", nts, 0, "ab  "},
        {"trailing blanks past the column", kCChar, 12, 3, 0, "ab    ", nts, 0, "ab"},
        // A column size counts characters, not the bytes of their UTF-8 text.
        {"accented text as long as its column", kCChar, 12, 11, 0, "Smörgåsbord", nts, 0, "Smörgåsbord"},
        {"accented text past its column", kCChar, 12, 10, 0, "Smörgåsbord", nts, 2032, ""},
        {"accented text in a fixed column", kCChar, 1, 11, 0, "Crème brûlée", nts, 2032, ""},
        {"text as decimal", kCChar, 3, 7, 2, "123.45", nts, 0, "123.45"},
        {"text not a number", kCChar, 3, 7, 2, "12x", nts, 2290, ""},
        {"letters into integer", kCChar, 4, 10, 0, "abc", nts, 2290, ""},
        // Nor into a REAL or DOUBLE, which took 12 of 12x and 0 of abc.
        {"text not a number into real", kCChar, 7, 7, 0, "12x", nts, 2290, ""},
        {"letters into double", kCChar, 8, 15, 0, "abc", nts, 2290, ""},
        {"decimal comma under the C locale", kCChar, 7, 7, 0, "1,5", nts, 2290, ""},
        {"blank text into double", kCChar, 8, 15, 0, "  ", nts, 0, "0"},
        {"text with blanks into real", kCChar, 7, 7, 0, " -2.5e3 ", nts, 0, "-2500"},
        // The indicator decides before the empty buffer is read as a number.
        {"null text into integer", kCChar, 4, 10, 0, "", -1, 0, "(null)"},
        {"null text into smallint", kCChar, 5, 5, 0, "", -1, 0, "(null)"},
        {"null double into decimal", kCDouble, 3, 9, 2, &f64, -1, 0, "(null)"},
        // Digits past the column's scale are cut, never rounded.
        {"text cut to the decimal's scale", kCChar, 3, 9, 2, "12.499", nts, 0, "12.49"},
        {"half cut, not rounded up", kCChar, 3, 9, 2, "12.495", nts, 0, "12.49"},
        {"negative text cut", kCChar, 3, 9, 2, "-12.499", nts, 0, "-12.49"},
        {"text with an exponent cut", kCChar, 3, 9, 2, "1.23456e2", nts, 0, "123.45"},
        {"text cut to an integer", kCChar, 4, 10, 0, "2.7", nts, 0, "2"},
        {"text cut to a smallint", kCChar, 5, 5, 0, "-2.7", nts, 0, "-2"},
        {"text as big as the decimal once cut", kCChar, 3, 10, 2, "99999999.999", nts, 0, "99999999.99"},
        {"text past the decimal's digits", kCChar, 3, 9, 2, "10000000.00", nts, 2036, ""},
        {"double cut to an integer", kCDouble, 4, 10, 0, &cut, 0, 0, "2"},
        {"negative double cut to an integer", kCDouble, 4, 10, 0, &negativeCut, 0, 0, "-2"},
        {"double cut to the decimal's scale", kCDouble, 3, 9, 2, &price, 0, 0, "12.49"},
        {"text as date", kCChar, 9, 10, 0, "2024-02-29", nts, 0, "2024-02-29"},
        {"timestamp text longer than its column size", kCChar, 11, 23, 6, "2024-02-29 13:45:30.123456", nts, 0,
         "2024-02-29 13:45:30.123456"},
        {"long", kCLong, 4, 10, 0, &i32, 0, 0, "123456"},
        {"long too big for smallint", kCLong, 5, 5, 0, &i32, 0, 2036, ""},
        {"long into numeric", kCSLong, 2, 9, 2, &i32, 0, 0, "123456.00"},
        {"unsigned long into bigint", kCULong, -5, 20, 0, &u32, 0, 0, "4000000000"},
        {"negative long into text", kCLong, 12, 10, 0, &neg, 0, 0, "-5"},
        {"short into decimal", kCShort, 3, 5, 0, &i16, 0, 0, "-7"},
        {"unsigned short", kCUShort, 4, 10, 0, &u16, 0, 0, "65000"},
        {"tinyint", kCTinyInt, -6, 3, 0, &i8, 0, 0, "-5"},
        {"unsigned tinyint", kCUTinyInt, 5, 5, 0, &u8, 0, 0, "200"},
        {"bit", kCBit, -7, 1, 0, &bit, 0, 0, "1"},
        {"float into real", kCFloat, 7, 7, 0, &f32, 0, 0, "0.5"},
        {"double", kCDouble, 8, 15, 0, &f64, 0, 0, "1.25"},
        {"double too big for integer", kCDouble, 4, 10, 0, &big, 0, 2036, ""},
        // Text of a double reads back as the same double.
        {"double as text", kCDouble, 12, 30, 0, &sum, 0, 0, "0.30000000000000004"},
        {"largest double as text", kCDouble, 12, 30, 0, &largest, 0, 0, "1.7976931348623157e+308"},
        {"short double as text", kCDouble, 12, 30, 0, &f64, 0, 0, "1.25"},
        {"64-bit integer past a double's digits", kCSBigInt, -5, 19, 0, &i64, 0, 0, "9007199254740993"},
        {"64-bit integer as text", kCSBigInt, 12, 20, 0, &i64min, 0, 0, "-9223372036854775808"},
        {"unsigned 64-bit integer", kCUBigInt, -5, 20, 0, &u64, 0, 0, "18446744073709551615"},
        {"64-bit integer too big for integer", kCSBigInt, 4, 10, 0, &i64, 0, 2036, ""},
        {"64-bit integer into integer", kCSBigInt, 4, 10, 0, &i64small, 0, 0, "-42"},
        {"date", kCDate, 9, 10, 0, &date, 0, 0, "2024-02-29"},
        {"time", kCTime, 10, 8, 0, &time, 0, 0, "13:45:30"},
        {"timestamp", kCTimeStamp, 11, 26, 6, &stamp, 0, 0, "2024-02-29 13:45:30.250000"},
        {"binary", kCBinary, -3, 10, 0, bytes, 3, 0, "01ABFF"},
        {"default for integer", kCDefault, 4, 10, 0, &i32, 0, 0, "123456"},
        {"bad length word", kCChar, 12, 10, 0, "x", -7, 2114, ""},
    };
    for (const Case& c : cases) {
        // The value field needs the SQL type as well as the C type, because kCDefault leaves the
        // choice to it: with SQL type 4 the value is read as a 32-bit integer. New fields in each
        // pass keep one row's value out of the next.
        FieldPtr value(YMakeParameterValueField(c.cType, c.sqlType, c.precision));
        FieldPtr host(YMakeParameterHostField(c.sqlType, c.precision, c.scale, true, true));
        // An assertion that ends the test, since both pointers are dereferenced below.
        ASSERT_TRUE(value && host) << c.name;
        // A cut value still goes on to the host; the statement reports it.
        int32_t loaded = YLoadParameterValue(*value, c.value, &c.lengthWord);
        int32_t converted = loaded == 0 || loaded == 2032 ? YConvertParameter(*host, *value) : 0;
        // The number from loading wins over that from converting, so a row says which message
        // comes out but not which of the two steps gave it.
        EXPECT_EQ(loaded ? loaded : converted, c.message) << c.name;
        if (*c.host)
            { EXPECT_EQ(Text(*host), c.host) << c.name; }
    }
    // A counted text keeps a zero byte, even its first.
    FieldPtr value(YMakeParameterValueField(kCChar, 12, 10));
    FieldPtr host(YMakeParameterHostField(12, 10, 0, true, true));
    // The count covers the zero byte and both letters; with -3 the value would end before its
    // first character.
    int32_t three = 3;
    ASSERT_EQ(YLoadParameterValue(*value, "\0ab", &three), 0);
    ASSERT_EQ(YConvertParameter(*host, *value), 0);
    // Compared as raw host bytes, where 0x81 and 0x82 are a and b in EBCDIC. Both strings are
    // built with an explicit size, as a plain C string would stop at the leading zero and compare
    // as empty.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(host->Data()), size_t(host->Length())),
              std::string("\0\x81\x82", 3));
    // A type number the factories do not know gives a null pointer and no substitute field, so
    // callers have to test the result before use.
    EXPECT_EQ(YMakeParameterValueField(55, 4, 10), nullptr);
    EXPECT_EQ(YMakeParameterHostField(99, 10, 0, true, false), nullptr);
}

// Values go to the host and come back as the same C value.
TEST(ParameterData, ValuesComeBackAsTheyWentIn)
{
    // Its ten digits fill the DECIMAL(10,0) of the second row completely.
    const int32_t i32 = -2147483647;
    // Minus one eighth is exact in binary and has three decimals, so neither the DOUBLE nor the
    // DECIMAL(9,3) changes it. A value such as 0.1235 would lose a digit in the decimal.
    const double f64 = -0.125;
    // The fraction is whole microseconds, 999999 of them; finer nanoseconds would not survive a
    // timestamp of six digits.
    const YSqlTimestampStruct stamp{1999, 12, 31, 23, 59, 59, 999999000};
    struct {
        int16_t cType;
        int16_t sqlType;
        int32_t precision;
        int16_t scale;
        const void* value;
        // Bytes to compare afterwards. For the text that is 7: six characters, with the padding
        // blanks, and the end byte.
        size_t size;
    } cases[] = {
        {kCSLong, 4, 10, 0, &i32, 4},      {kCSLong, 3, 10, 0, &i32, 4},
        {kCDouble, 8, 15, 0, &f64, 8},     {kCDouble, 3, 9, 3, &f64, 8},
        {kCTimeStamp, 11, 26, 6, &stamp, 16}, {kCChar, 1, 6, 0, "abc   ", 7},
    };
    for (const auto& c : cases) {
        FieldPtr value(YMakeParameterValueField(c.cType, c.sqlType, c.precision));
        FieldPtr host(YMakeParameterHostField(c.sqlType, c.precision, c.scale, false, true));
        // Passed for all rows, though the text alone ends in a zero byte: the fixed-size C types
        // load with -3 here just as they load with 0 in the test above.
        int32_t nts = -3;
        ASSERT_EQ(YLoadParameterValue(*value, c.value, &nts), 0) << c.cType << " " << c.sqlType;
        ASSERT_EQ(YConvertParameter(*host, *value), 0) << c.cType << " " << c.sqlType;
        uint8_t back[32] = {};
        int32_t offset = 1, length = 0;
        // Fetches into the same C type that was bound, which makes the bytes comparable.
        YCDataRequest request{c.cType, back, int32_t(sizeof back), &offset, 0};
        EXPECT_EQ(YGetCData(*host, request, &length), kGetOk) << c.cType << " " << c.sqlType;
        // Comparing bytes lets numbers, the timestamp struct and text share one check, and it
        // would also notice a changed sign of zero.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(back), c.size),
                  std::string(static_cast<const char*>(c.value), c.size))
            << c.cType << " " << c.sqlType;
    }
}

TEST(ParameterData, PiecesOfAValueAndTheirErrors)
{
    // Pieces gather as PC text; the column's ten characters are counted on the host.
    FieldPtr text(YMakeParameterValueField(kCChar, 12, 10));
    // The first piece passes true and later ones false, which appends. A piece may be ended by a
    // zero byte or counted, and both kinds may be mixed within one value.
    EXPECT_EQ(YPutParameterPiece(*text, "Hello", -3, true), 0);
    EXPECT_EQ(YPutParameterPiece(*text, ", ", 2, false), 0);
    EXPECT_EQ(YPutParameterPiece(*text, "world", -3, false), 0);
    EXPECT_EQ(Text(*text), "Hello, world");
    FieldPtr host(YMakeParameterHostField(12, 10, 0, true, true));
    // The gathered text has 12 characters and the column 10, so the message comes at the
    // conversion and not while the pieces arrive.
    EXPECT_EQ(YConvertParameter(*host, *text), 2032);
    // The value field has a limit too: 40 characters on top of the 12 held go past it, and the
    // piece itself returns 2032.
    EXPECT_EQ(YPutParameterPiece(*text, std::string(40, 'x').c_str(), -3, false), 2032);

    FieldPtr number(YMakeParameterValueField(kCLong, 4, 10));
    const int32_t seven = 7;
    EXPECT_EQ(YPutParameterPiece(*number, &seven, 4, true), 0);
    // A fixed-size value is complete after one piece. The second gives 2034 and leaves the 7 in
    // place.
    EXPECT_EQ(YPutParameterPiece(*number, &seven, 4, false), 2034);
    EXPECT_EQ(Text(*number), "7");

    // A null pointer is an error with a byte count but allowed with -1 two lines below, where no
    // data is read.
    EXPECT_EQ(YPutParameterPiece(*text, nullptr, 5, true), 2106);
    EXPECT_EQ(YPutParameterPiece(*text, "x", -7, true), 2114);
    EXPECT_EQ(YPutParameterPiece(*text, nullptr, -1, true), 0);
    // A null sent as the first piece replaces whatever text the field held before.
    EXPECT_EQ(Text(*text), "(null)");
}

TEST(ParameterData, LiteralsKeepTheirWholeTextAndNeverTurnNull)
{
    const std::string longText(100, 'x');
    struct {
        int16_t kind;
        std::string text;
        // Null means the literal's own text is expected back unchanged.
        const char* shown;
    } cases[] = {
        {-302, longText, nullptr},      // a character literal, not cut to 32
        {-302, "NULL", "NULL"},         // a text, not a null value
        {-302, "null", "null"},
        {kLiteralNumber, "12.50", "12.50"},
        {kLiteralNumber, "-7", "-7"},
        {kLiteralNumber, "2.5", "2.5"},                // DECIMAL(2,1), not the column it meets
        {kLiteralNumber, "3000000000", "3000000000"},  // DECIMAL(10,0), past an INTEGER
        {kLiteralNumber, "12.499", "12.499"},
        {kLiteralMoney, "3.5", "3.5"},
        {kLiteralDate, "2024-02-29", "2024-02-29"},
        {kLiteralTime, "13.45.30", "13:45:30"},
        {kLiteralTimestamp, "2024-02-29-13.45.30.000001", "2024-02-29 13:45:30.000001"},
    };
    for (const auto& c : cases) {
        // The field takes its type and size from the literal itself, before the value is assigned
        // from the same text; 2.5 therefore becomes a DECIMAL(2,1).
        FieldPtr field(YMakeLiteralField(c.kind, c.text.c_str(), nullptr));
        ASSERT_TRUE(field) << c.text;
        EXPECT_EQ(YAssignLiteral(*field, c.text.c_str()), 0) << c.text;
        // Checked apart from the text, so that the literal NULL is known to be four characters and
        // not a null.
        EXPECT_FALSE(field->IsNull()) << c.text;
        EXPECT_EQ(Text(*field), c.shown ? c.shown : c.text) << c.text;
    }
    // With the number kind the word still gets a field, but assigning it fails with 2036 and does
    // not quietly make a null.
    FieldPtr number(YMakeLiteralField(kLiteralNumber, "NULL", nullptr));
    EXPECT_EQ(YAssignLiteral(*number, "NULL"), 2036);
}

// ---- floating values as text, under the C locale and a decimal comma --------

constexpr int16_t kSqlReal = 7;
constexpr int16_t kSqlDouble = 8;
constexpr int16_t kSqlDecimal = 3;

// This locale writes 1.234,5 where the C locale writes 1234.5. It may be absent from a machine, so
// its tests skip when it cannot be set.
constexpr const char* kDecimalComma = "de_DE.utf8";

FieldPtr FloatingHostField(int16_t sqlType, double value)
{
    FieldPtr field(YMakeParameterHostField(sqlType, sqlType == kSqlReal ? 7 : 15, 0, true, true));
    // A REAL rounds the value to single precision here, so callers compare with what the field
    // holds and not with what they passed in.
    field->SetDouble(value);
    return field;
}

// Text bound as an SQL_C_CHAR parameter of the SQL type, with its usual
// column size: the value the host field then holds, or NaN with a failure
// when the driver refused it.
double BoundAgain(const std::string& text, int16_t sqlType, int16_t scale = 0)
{
    // The decimal gets 9 digits; scale matters to it alone, and the two floating types keep the
    // default 0.
    const int32_t columnSize = sqlType == kSqlReal ? 7 : sqlType == kSqlDouble ? 15 : 9;
    FieldPtr value(YMakeParameterValueField(kCChar, sqlType, columnSize));
    FieldPtr host(YMakeParameterHostField(sqlType, columnSize, scale, true, true));
    int32_t nts = -3;
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot stand in
    // a function that returns a double.
    EXPECT_EQ(YLoadParameterValue(*value, text.c_str(), &nts), 0) << text;
    int32_t result = YConvertParameter(*host, *value);
    EXPECT_EQ(result, 0) << text;
    // NaN is unequal to any number, so a refused text also fails the caller's comparison. Where
    // the caller expects NaN itself, the check above has already reported the failure.
    return result == 0 ? host->AsDouble() : std::nan("");
}

// Equal as stored: NaN equals NaN, and -0 differs from 0.
bool SameValue(double a, double b)
{
    // NaN needs its own test because it never equals itself, and the sign bit is compared because
    // -0.0 == 0.0 is true.
    return std::isnan(a) ? std::isnan(b) : a == b && std::signbit(a) == std::signbit(b);
}

struct RoundTripCase {
    int16_t sqlType;
    double value;
    const char* commaText; // as fetched under a decimal comma
};

// A REAL shows the digits that single precision needs: 123456.789 is stored as 123456.7890625, and
// 123456,79 is enough to find that value again, where the DOUBLE keeps 123456,789. Exponents have
// three digits, as in e-007.
const RoundTripCase kRoundTrips[] = {
    {kSqlReal, 0.1, "0,1"},
    {kSqlReal, -1.5e-7, "-1,5e-007"},
    {kSqlReal, 123456.789, "123456,79"},
    {kSqlReal, FLT_MAX, "3,4028235e+038"},
    {kSqlReal, -0.0, "-0"},
    {kSqlReal, std::numeric_limits<double>::infinity(), "inf"},
    {kSqlDouble, 0.1, "0,1"},
    {kSqlDouble, -1.5e-7, "-1,5e-007"},
    {kSqlDouble, 123456.789, "123456,789"},
    {kSqlDouble, DBL_MAX, "1,7976931348623157e+308"},
    {kSqlDouble, -0.0, "-0"},
    {kSqlDouble, -std::numeric_limits<double>::infinity(), "-inf"},
    {kSqlDouble, std::nan(""), "nan"},
};

std::string WithPoint(std::string text, char point)
{
    // Turns the expected text into that of the current locale: 0,1 becomes 0.1 for a point and
    // stays as it is for a comma. Texts such as inf and nan hold no comma and pass unchanged.
    for (char& c : text)
        if (c == ',')
            c = point;
    return text;
}

TEST(FloatingParameterText, FetchedTextBoundAgainHoldsTheSameValueUnderEitherPoint)
{
    for (const char* locale : {"C", kDecimalComma}) {
        NumericLocale numeric(locale);
        // A skip leaves the whole test at once. The C locale comes first in the list, so its rows
        // have been checked by the time the other is found missing.
        if (!numeric.IsSet())
            GTEST_SKIP() << locale << " is not installed";
        // Read after the locale is set, since it differs between the two passes.
        const char point = YDecimalPoint();
        for (const RoundTripCase& c : kRoundTrips) {
            FieldPtr column = FloatingHostField(c.sqlType, c.value);
            // The value to get back is the one after storing: for a REAL, 0.1 has already become
            // about 0.10000000149.
            const double stored = column->AsDouble();
            const std::string text = Text(*column);
            EXPECT_EQ(text, WithPoint(c.commaText, point)) << locale;
            // Bound under the same locale that produced the text, with the sign of zero and NaN
            // counted as part of the value.
            EXPECT_TRUE(SameValue(BoundAgain(text, c.sqlType), stored)) << locale << " " << text;
        }
    }
}

// Under a decimal comma a '.' is the point when it cannot be a thousands
// separator: the text has no comma and one '.' at most.
TEST(FloatingParameterText, BothPointsReadUnderADecimalComma)
{
    NumericLocale numeric(kDecimalComma);
    if (!numeric.IsSet())
        GTEST_SKIP() << kDecimalComma << " is not installed";
    // The last three rows mark the border. In 1.234,5 the comma makes the '.' a separator, giving
    // 1234.5; in 1.234.567 the second '.' does, giving 1234567; 1.234 has neither and reads as
    // 1.234, not 1234.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"0.1", 0.1},
        {"0,1", 0.1},
        {"-1.5e-007", -1.5e-7},
        {"1.7976931348623157e+308", DBL_MAX},
        {"1.234,5", 1234.5},
        {"1.234.567", 1234567},
        {"1.234", 1.234},
    };
    for (const auto& c : cases) {
        double value = 0;
        // This atod takes a target and returns a status, unlike the C library function of that
        // name.
        EXPECT_EQ(atod(c.text, &value), kNumOk) << c.text;
        // Exact equality is meant: the text must give the very double the compiler makes of the
        // literal.
        EXPECT_EQ(value, c.value) << c.text;
        // The scan that decides whether a text is a number has to accept the forms that the
        // conversion reads, under the same locale.
        EXPECT_TRUE(ScanFltStr(c.text, nullptr, nullptr)) << c.text;
        EXPECT_EQ(BoundAgain(c.text, kSqlDouble), c.value) << c.text;
    }
    // A REAL takes the text of the double a host column made of it.
    EXPECT_EQ(BoundAgain("-1,1754943508222875e-038", kSqlReal), double(-FLT_MIN));
    // Into a decimal the digits past its scale are cut, whichever point.
    EXPECT_EQ(BoundAgain("0.125", kSqlDecimal, 2), 0.12);
    // Rounding would give 0.13 for both texts.
    EXPECT_EQ(BoundAgain("0,125", kSqlDecimal, 2), 0.12);
}

// A character column holding either form reads as SQL_C_DOUBLE.
TEST(FloatingParameterText, TextColumnReadsAsDoubleUnderADecimalComma)
{
    NumericLocale numeric(kDecimalComma);
    if (!numeric.IsSet())
        GTEST_SKIP() << kDecimalComma << " is not installed";
    // Reading that stopped at an unknown point would give 2 for one of the two; 2.75 is exact in
    // binary, so it can be compared directly.
    for (const char* text : {"2.75", "2,75"}) {
        FieldPtr column(YMakeParameterHostField(12, 10, 0, true, true));
        column->SetString(text);
        double value = 0;
        int32_t offset = 1, length = 0;
        // The target is a double, so the conversion from text takes place in the fetch and not
        // when the column is set.
        YCDataRequest request{kCDouble, &value, sizeof value, &offset, 0};
        EXPECT_EQ(YGetCData(*column, request, &length), kGetOk) << text;
        EXPECT_EQ(value, 2.75) << text;
    }
}

} // namespace

// SQL_C_WCHAR values: UTF-16 with lengths in bytes, held and sent as UTF-8.
TEST(ParameterData, WideTextIsReadAsItsCharacters)
{
    // Eleven UTF-16 units but 13 bytes as UTF-8, because ö and å take two bytes there. It fits the
    // column of 11 since characters are counted.
    const std::u16string text = u"Smörgåsbord";
    FieldPtr value(YMakeParameterValueField(kCWChar, 12, 11));
    FieldPtr host(YMakeParameterHostField(12, 11, 0, true, true));
    int32_t nts = -3, bytes = 10;
    // With -3 the end is a zero unit of 16 bits, which u16string guarantees after its data.
    ASSERT_EQ(YLoadWideParameterValue(*value, text.data(), &nts), 0);
    ASSERT_EQ(YConvertParameter(*host, *value), 0);
    EXPECT_EQ(Text(*host), "Smörgåsbord");
    ASSERT_EQ(YLoadWideParameterValue(*value, text.data(), &bytes), 0);  // five units
    EXPECT_EQ(Text(*value), "Smörg");
    // Six units make 12 bytes. The piece continues a value that was loaded and not started by a
    // piece, and the two halves join to the full word.
    EXPECT_EQ(YPutWideParameterPiece(*value, u"åsbord", 12, false), 0);
    EXPECT_EQ(Text(*value), "Smörgåsbord");
    // The indicator decides although the pointer still leads to valid text.
    int32_t null = -1;
    ASSERT_EQ(YLoadWideParameterValue(*value, text.data(), &null), 0);
    EXPECT_TRUE(value->IsNull());
}
