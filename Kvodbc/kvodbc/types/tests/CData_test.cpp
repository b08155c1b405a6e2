// Host values into every C type an application can ask for: the value or
// the status each host type gives, character and binary data in pieces,
// null by indicator, and the driver message of each status.
#include "ycdata.h"
#include "ydatetime.h"
#include "ynumeric.h"
#include "ytext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using FieldPtr = std::unique_ptr<YField>;

// A host column of a named type holding a value written as text.
FieldPtr Host(const std::string& type, const char* value)
{
    // The type name chooses the field's class and size. A name not listed leaves f null, and the
    // Assign below would then go through a null pointer, so a new type in a table needs its branch
    // here first.
    FieldPtr f;
    if (type == "VARCHAR")
        f.reset(new YEbcdic(40, nullptr, true, true));
    else if (type == "CHAR(8)")
        f.reset(new YEbcdic(8));
    else if (type == "DECIMAL(19,0)")
        f.reset(new YPacked(19, 0, kTypeHostDecimal, nullptr, true));
    else if (type == "DECIMAL(7,2)")
        f.reset(new YPacked(7, 2, kTypeHostDecimal, nullptr, true));
    else if (type == "NUMERIC(5,0)")
        f.reset(new YZoned(5, 0));
    else if (type == "INTEGER")
        f.reset(new YLong());
    else if (type == "SMALLINT")
        f.reset(new YShort());
    else if (type == "DOUBLE")
        f.reset(new YDouble());
    else if (type == "REAL")
        f.reset(new YFloat());
    else if (type == "DATE")
        f.reset(new YDate());
    else if (type == "TIME")
        f.reset(new YTime());
    else if (type == "TIMESTAMP")
        f.reset(new YTimeStamp());
    else if (type == "BINARY") {
        f.reset(new YByte(3));
        // Takes three bytes as they are, so the literal "AB" brings its closing zero along and
        // shows as 414200. The value must therefore have at least two characters before its zero.
        f->SetData(3, value, false);
        return f;
    }
    // The other types take their value from a text field through Assign, so one written form
    // serves numbers, dates and texts alike.
    YAscii text(64, nullptr, false, true);
    text.SetString(value);
    f->Assign(text);
    return f;
}

// Names instead of numbers make a failed expectation readable, and the tables below compare
// against these very words.
const char* ResultName(int result)
{
    switch (result) {
    case kGetOk: return "ok";
    case kGetNoMoreData: return "no more data";
    case kGetTruncated: return "truncated";
    case kGetFractionTruncated: return "fraction truncated";
    case kGetOutOfRange: return "out of range";
    case kGetNotSupported: return "not supported";
    case kGetNotConvertible: return "not convertible";
    case kGetDateTimeOverflow: return "datetime overflow";
    default: return "?";
    }
}

// The C value as text, so that expected values read.
std::string Show(int16_t cType, const uint8_t* b, int32_t size)
{
    // Large enough for the longest form printed through it, a timestamp with nine fraction digits,
    // 29 characters and the zero.
    char text[80] = {};
    YSqlTimestampStruct ts{};
    // Date and time structures are only 6 bytes, shorter than a timestamp. Copying just the size
    // of the C type reads nothing past the value, and the rest of ts stays zero.
    if (cType == kCDate || cType == kCTime || cType == kCTimeStamp)
        std::memcpy(&ts, b, size_t(YCTypeSize(cType)));
    switch (cType) {
    // Reads up to the closing zero and ignores size, so the call under test must have ended the
    // text.
    case kCChar: return std::string(reinterpret_cast<const char*>(b));
    case kCBinary: {
        std::string hex;
        // Binary data has no closing zero, so size alone says how many bytes to show: C1 and C2
        // give "C1C2".
        for (int32_t i = 0; i < size; ++i) {
            std::snprintf(text, sizeof text, "%02X", b[i]);
            hex += text;
        }
        return hex;
    }
    case kCSBigInt: return std::to_string(*reinterpret_cast<const int64_t*>(b));
    case kCUBigInt: return std::to_string(*reinterpret_cast<const uint64_t*>(b));
    case kCSLong: return std::to_string(*reinterpret_cast<const int32_t*>(b));
    case kCULong: return std::to_string(*reinterpret_cast<const uint32_t*>(b));
    case kCSShort: return std::to_string(*reinterpret_cast<const int16_t*>(b));
    case kCUShort: return std::to_string(*reinterpret_cast<const uint16_t*>(b));
    case kCSTinyInt: return std::to_string(*reinterpret_cast<const int8_t*>(b));
    case kCUTinyInt:
    case kCBit: return std::to_string(*b);
    // %g keeps six significant digits, which is why 12345.67 as a float is expected as 12345.7;
    // the double below keeps ten and shows 12345.67.
    case kCFloat: std::snprintf(text, sizeof text, "%g", double(*reinterpret_cast<const float*>(b))); return text;
    case kCDouble: std::snprintf(text, sizeof text, "%.10g", *reinterpret_cast<const double*>(b)); return text;
    case kCDate: std::snprintf(text, sizeof text, "%04d-%02u-%02u", ts.year, ts.month, ts.day); return text;
    // A time's hour, minute and second are three 16-bit values that land where a timestamp has
    // year, month and day, so 13:45:30 is read back from those members.
    case kCTime: std::snprintf(text, sizeof text, "%02d:%02u:%02u", ts.year, ts.month, ts.day); return text;
    case kCTimeStamp:
        std::snprintf(text, sizeof text, "%04d-%02u-%02u %02u:%02u:%02u.%09u", ts.year, ts.month, ts.day, ts.hour,
                      ts.minute, ts.second, ts.fraction);
        return text;
    default: return "?";
    }
}

// One conversion: a host value, the C type and buffer size asked for, and the outcome expected.
struct Case {
    const char* type;
    const char* value;
    int16_t cType;
    int32_t bufferLength;
    const char* result;
    // When this is empty the buffer is not compared, only the result and the length.
    const char* shown;  // the C value, for results that deliver one
    // The length reported for the whole value, not for what fitted: "Hello world" into 6 bytes
    // delivers "Hello" and reports 11. kCNoTotal stands where a number or date does not fit as
    // text.
    int32_t length;
};

// Each row runs on a field of its own with one call, so the rows do not depend on their order.
TEST(CData, EveryHostTypeIntoEveryCType)
{
    // Numbers and dates as text may lose a fraction but nothing before it. 12345.67 fits 20 bytes;
    // 7 bytes give "12345." and the zero, truncated; 5 bytes cannot hold the whole digits, so the
    // result is out of range. A timestamp likewise needs 20 bytes for its 19 characters up to the
    // seconds and the zero. The 64-bit rows use 9007199254740993, which is 2^53 + 1 and would
    // become ...992 by way of a double, and 9223372036854775808, which is 2^63 and fits only the
    // unsigned type.
    const Case cases[] = {
        {"VARCHAR", "Hello world", kCChar, 40, "ok", "Hello world", 11},
        {"VARCHAR", "Hello world", kCChar, 6, "truncated", "Hello", 11},
        {"VARCHAR", "NULL", kCChar, 10, "ok", "NULL", 4}, // a text, never a null
        {"VARCHAR", "AB", kCBinary, 10, "ok", "C1C2", 2},  // the host's bytes
        {"VARCHAR", " 17 ", kCSLong, 4, "ok", "17", 4},
        {"VARCHAR", "12.75", kCSLong, 4, "fraction truncated", "12", 4},
        {"VARCHAR", "abc", kCSLong, 4, "not convertible", "", 0},
        {"VARCHAR", "300", kCUTinyInt, 1, "out of range", "", 0},
        {"VARCHAR", "-1", kCUShort, 2, "out of range", "", 0},
        {"VARCHAR", "2.5e3", kCDouble, 8, "ok", "2500", 8},
        {"VARCHAR", "0", kCBit, 1, "ok", "0", 1},
        {"VARCHAR", "2024-02-29", kCDate, 6, "ok", "2024-02-29", 6},
        {"VARCHAR", "2023-02-29", kCDate, 6, "datetime overflow", "", 0},
        {"VARCHAR", "2024-02-29 13:45:30.5", kCDate, 6, "fraction truncated", "2024-02-29", 6},
        {"VARCHAR", "2024-02-29-13.45.30.500000", kCTimeStamp, 16, "ok", "2024-02-29 13:45:30.500000000", 16},
        {"VARCHAR", "13.45.30", kCTime, 6, "ok", "13:45:30", 6},
        {"VARCHAR", "13:45:30", kCDate, 6, "not supported", "", 0},
        {"VARCHAR", "yesterday", kCTimeStamp, 16, "not convertible", "", 0},
        {"CHAR(8)", "AB", kCChar, 20, "ok", "AB      ", 8},
        {"DECIMAL(7,2)", "12345.67", kCChar, 20, "ok", "12345.67", 8},
        {"DECIMAL(7,2)", "12345.67", kCChar, 7, "truncated", "12345.", 8},
        {"DECIMAL(7,2)", "12345.67", kCChar, 5, "out of range", "", kCNoTotal},
        {"DECIMAL(7,2)", "12345.67", kCSLong, 4, "fraction truncated", "12345", 4},
        {"DECIMAL(7,2)", "-0.5", kCSShort, 2, "fraction truncated", "0", 2},
        {"DECIMAL(7,2)", "12345.67", kCDouble, 8, "ok", "12345.67", 8},
        {"DECIMAL(7,2)", "12345.67", kCFloat, 4, "ok", "12345.7", 4},
        {"DECIMAL(7,2)", "12345.67", kCDate, 6, "not supported", "", 0},
        {"NUMERIC(5,0)", "40000", kCSShort, 2, "out of range", "", 0},
        {"NUMERIC(5,0)", "40000", kCUShort, 2, "ok", "40000", 2},
        {"NUMERIC(5,0)", "-99", kCSTinyInt, 1, "ok", "-99", 1},
        {"INTEGER", "2147483647", kCSLong, 4, "ok", "2147483647", 4},
        {"INTEGER", "2147483647", kCSShort, 2, "out of range", "", 0},
        {"INTEGER", "2147483647", kCChar, 4, "out of range", "", kCNoTotal},
        {"INTEGER", "-5", kCULong, 4, "out of range", "", 0},
        {"INTEGER", "7", kCBit, 1, "ok", "1", 1},
        {"INTEGER", "7", kCDefault, 4, "ok", "7", 4},
        {"INTEGER", "7", kCBinary, 8, "ok", "00000007", 4},
        {"SMALLINT", "-32768", kCSShort, 2, "ok", "-32768", 2},
        {"SMALLINT", "-32768", kCChar, 10, "ok", "-32768", 6},
        {"DOUBLE", "1e300", kCFloat, 4, "out of range", "", 0},
        {"DOUBLE", "3.75", kCSLong, 4, "fraction truncated", "3", 4},
        {"DOUBLE", "3.75", kCTime, 6, "not supported", "", 0},
        {"REAL", "0.5", kCDouble, 8, "ok", "0.5", 8},
        {"DATE", "2024-02-29", kCDate, 6, "ok", "2024-02-29", 6},
        {"DATE", "2024-02-29", kCTimeStamp, 16, "ok", "2024-02-29 00:00:00.000000000", 16},
        {"DATE", "2024-02-29", kCTime, 6, "not supported", "", 0},
        {"DATE", "2024-02-29", kCChar, 11, "ok", "2024-02-29", 10},
        {"DATE", "2024-02-29", kCChar, 10, "out of range", "", kCNoTotal},
        {"DATE", "2024-02-29", kCSLong, 4, "not supported", "", 0},
        {"TIME", "13:45:30", kCTime, 6, "ok", "13:45:30", 6},
        {"TIME", "13:45:30", kCDate, 6, "not supported", "", 0},
        {"TIMESTAMP", "2024-02-29 13:45:30.250000", kCTimeStamp, 16, "ok", "2024-02-29 13:45:30.250000000", 16},
        {"TIMESTAMP", "2024-02-29 13:45:30.250000", kCDate, 6, "fraction truncated", "2024-02-29", 6},
        {"TIMESTAMP", "2024-02-29 13:45:30.250000", kCTime, 6, "fraction truncated", "13:45:30", 6},
        {"TIMESTAMP", "2024-02-29 13:45:30.250000", kCChar, 20, "truncated", "2024-02-29 13:45:30", 26},
        {"TIMESTAMP", "2024-02-29 13:45:30.250000", kCChar, 19, "out of range", "", kCNoTotal},
        // 64-bit integers keep every digit, also past the 53 bits of a double.
        {"DECIMAL(19,0)", "9007199254740993", kCSBigInt, 8, "ok", "9007199254740993", 8},
        {"DECIMAL(19,0)", "-9223372036854775808", kCSBigInt, 8, "ok", "-9223372036854775808", 8},
        {"DECIMAL(19,0)", "9223372036854775808", kCSBigInt, 8, "out of range", "", 0},
        {"DECIMAL(19,0)", "9223372036854775808", kCUBigInt, 8, "ok", "9223372036854775808", 8},
        {"DECIMAL(19,0)", "-1", kCUBigInt, 8, "out of range", "", 0},
        {"DECIMAL(7,2)", "-12345.67", kCSBigInt, 8, "fraction truncated", "-12345", 8},
        {"VARCHAR", "9007199254740993", kCSBigInt, 8, "ok", "9007199254740993", 8},
        {"VARCHAR", "1e19", kCSBigInt, 8, "out of range", "", 0},
        {"VARCHAR", "abc", kCSBigInt, 8, "not convertible", "", 0},
        {"INTEGER", "-2147483647", kCSBigInt, 8, "ok", "-2147483647", 8},
        {"INTEGER", "-5", kCUBigInt, 8, "out of range", "", 0},
        {"DOUBLE", "1e18", kCSBigInt, 8, "ok", "1000000000000000000", 8},
        {"DATE", "2024-02-29", kCSBigInt, 8, "not supported", "", 0},
        {"BINARY", "AB", kCChar, 10, "ok", "414200", 6},
        {"BINARY", "AB", kCBinary, 10, "ok", "414200", 3},
        {"BINARY", "AB", kCSLong, 4, "not supported", "", 0},
        {"BINARY", "AB", 123, 4, "not supported", "", 0},
    };
    for (const Case& c : cases) {
        FieldPtr field = Host(c.type, c.value);
        uint8_t buffer[64] = {};
        // The position counts from 1, so this asks for the value from its start.
        int32_t offset = 1, length = 0;
        YCDataRequest request{c.cType, buffer, c.bufferLength, &offset, 0};
        int result = YGetCData(*field, request, &length);
        // Names the row in a failure message, since the loop gives all rows the same source line.
        std::string where = std::string(c.type) + " '" + c.value + "' as C type " + std::to_string(c.cType);
        EXPECT_STREQ(ResultName(result), c.result) << where;
        EXPECT_EQ(length, c.length) << where;
        if (*c.shown) {
            // kCDefault leaves the choice of C type to the field. The only row that uses it is an
            // INTEGER, so the buffer is read as a signed 32-bit number; a default row of another
            // host type would need its own mapping here.
            int16_t shownType = c.cType == kCDefault || c.cType == kCLong ? int16_t(kCSLong) : c.cType;
            // A cut binary value reports its full length, which may exceed the buffer, so the
            // smaller of the two is shown. The other C types do not use the size.
            EXPECT_EQ(Show(shownType, buffer, c.cType == kCBinary ? std::min(length, c.bufferLength) : 0), c.shown)
                << where;
        }
    }
}

// Wide text: UTF-16 pieces of whole units with a zero unit, lengths in bytes.
TEST(CData, WideTextArrivesInPiecesOfWholeUnits)
{
    // The text has 12 characters, three of them accented, each a single UTF-16 unit.
    FieldPtr field = Host("VARCHAR", "Crème brûlée");
    int32_t offset = 1, length = 0;
    const std::u16string pieces[] = {u"Crème", u" brûl", u"ée"};
    // What was left before each call, in bytes: 12 units are 24, after five delivered 7 units are
    // 14, and the last 2 units are 4.
    const int32_t lengths[] = {24, 14, 4};
    for (int i = 0; i < 3; ++i) {
        // Filled with x so that the zero unit ending each piece must come from the call.
        char16_t buffer[7] = {u'x', u'x', u'x', u'x', u'x', u'x', u'x'};
        YCDataRequest request{kCWChar, buffer, 13, &offset, 0};  // an odd size holds five units and the zero
        EXPECT_STREQ(ResultName(YGetCData(*field, request, &length)), i < 2 ? "truncated" : "ok") << i;
        EXPECT_EQ(length, lengths[i]) << i;
        EXPECT_EQ(std::u16string(buffer), pieces[i]) << i;
    }
    // The position now stands past the last piece, so a fourth call finds nothing.
    char16_t buffer[4] = {};
    YCDataRequest request{kCWChar, buffer, sizeof buffer, &offset, 0};
    EXPECT_STREQ(ResultName(YGetCData(*field, request, &length)), "no more data");
    // A number arrives as its text.
    FieldPtr number = Host("DECIMAL(7,2)", "-12.5");
    // The position still belongs to the text above; a new field has to start again at 1.
    offset = 1;
    YCDataRequest whole{kCWChar, buffer, sizeof buffer, &offset, 0};
    EXPECT_STREQ(ResultName(YGetCData(*number, whole, &length)), "truncated");
    // With its two decimals the number reads -12.50, six units or 12 bytes. The 8 bytes of buffer
    // hold three units and the zero, so only the fraction is lost and the result is truncated, not
    // out of range.
    EXPECT_EQ(length, 12);
    EXPECT_EQ(std::u16string(buffer), u"-12");
}

// The statement's piece position goes on between calls, a maximum length
// cuts the value first, and the call after the last piece finds no data.
TEST(CData, CharacterAndBinaryDataArriveInPieces)
{
    // A value read in consecutive calls, with the piece and the remaining length expected of each.
    struct PieceCase {
        const char* type;
        int16_t cType;
        // 0 sets no limit. With 7 the ten letters count as "ABCDEFG": the lengths are 7 and 3, and
        // the second piece is already the last, so it ends with ok.
        int32_t maxLength;
        std::vector<std::string> pieces;
        // With room for 5 bytes a character piece holds 4 and the zero, so 10 goes to 6 and 2,
        // while a binary piece uses all 5. Bytes shown as hex take two digits each, so "616263"
        // splits after two whole bytes.
        std::vector<int32_t> lengths;
    } cases[] = {
        {"VARCHAR", kCChar, 0, {"ABCD", "EFGH", "IJ"}, {10, 6, 2}},
        {"VARCHAR", kCChar, 7, {"ABCD", "EFG"}, {7, 3}},
        {"VARCHAR", kCBinary, 0, {"C1C2C3C4C5", "C6C7C8C9D1"}, {10, 5}},
        {"BINARY", kCChar, 0, {"6162", "63"}, {6, 2}},
    };
    for (const PieceCase& c : cases) {
        FieldPtr field = Host(c.type, "ABCDEFGHIJ");
        // Replaces the bytes Host stored with 61 62 63.
        if (std::string(c.type) == "BINARY")
            field->SetData(3, "abc", false);
        // Declared outside the piece loop because the call moves the position on, and the next
        // call continues from there.
        int32_t offset = 1, length = 0;
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            uint8_t buffer[8] = {};
            int32_t room = 5;
            YCDataRequest request{c.cType, buffer, room, &offset, c.maxLength};
            int result = YGetCData(*field, request, &length);
            // Only the piece that finishes the value reports ok; those before it report truncated.
            bool last = i + 1 == c.pieces.size();
            EXPECT_STREQ(ResultName(result), last ? "ok" : "truncated") << c.type << " piece " << i;
            EXPECT_EQ(length, c.lengths[i]) << c.type << " piece " << i;
            // The length counts what remained before the call, 10 for the first binary piece,
            // though only 5 bytes arrived.
            int32_t shown = c.cType == kCBinary ? std::min(length, room) : 0;
            EXPECT_EQ(Show(c.cType, buffer, shown), c.pieces[i]) << c.type << " piece " << i;
        }
        uint8_t buffer[8] = {};
        YCDataRequest request{c.cType, buffer, 5, &offset, c.maxLength};
        EXPECT_STREQ(ResultName(YGetCData(*field, request, &length)), "no more data") << c.type;
    }

    // An empty text is delivered once, then there is no more.
    FieldPtr empty = Host("VARCHAR", "");
    // The "x" here and the 9 below are marks that the call has to overwrite with an empty text and
    // a length of 0.
    char buffer[4] = "x";
    int32_t offset = 1, length = 9;
    YCDataRequest request{kCChar, buffer, sizeof buffer, &offset, 0};
    EXPECT_EQ(YGetCData(*empty, request, &length), kGetOk);
    EXPECT_EQ(length, 0);
    EXPECT_STREQ(buffer, "");
    // The first call delivered no character, yet it must have moved the position, or a caller
    // reading until no more data would never finish.
    EXPECT_EQ(YGetCData(*empty, request, &length), kGetNoMoreData);
}

// A null counts as a successful read, and only the length tells it from a value.
TEST(CData, NullArrivesByIndicatorWithAClearedBufferAndAFreshPosition)
{
    FieldPtr field = Host("DECIMAL(7,2)", "1.5");
    field->SetNull(true);
    // A 32-bit number, a text and a structure: each has a different number of bytes to clear.
    for (int16_t cType : {kCSLong, kCChar, kCTimeStamp}) {
        uint8_t buffer[16];
        // A fill that is not zero shows which bytes the call cleared and which it left alone.
        std::memset(buffer, 0x7F, sizeof buffer);
        // Starts as if pieces had already been read; the null must put the position back to 1.
        int32_t offset = 5, length = 0;
        YCDataRequest request{cType, buffer, sizeof buffer, &offset, 0};
        EXPECT_EQ(YGetCData(*field, request, &length), kGetOk);
        EXPECT_EQ(length, kCNullData);
        EXPECT_EQ(offset, 1);
        // A text is cleared by its closing zero alone, and YCTypeSize gives 0 for it, hence the
        // separate case. The timestamp's 16 bytes are the whole buffer.
        int32_t cleared = cType == kCChar ? 1 : YCTypeSize(cType);
        for (int32_t i = 0; i < int32_t(sizeof buffer); ++i)
            EXPECT_EQ(buffer[i], i < cleared ? 0 : 0x7F) << cType << " byte " << i;
    }
}

// Ties each result to its message number and to whether it is a warning, that is, whether a value
// was still delivered.
TEST(CData, EachResultRaisesItsMessage)
{
    struct {
        int result;
        // 0 means that no message is raised, as for a plain success and for the end of the data.
        // Both kinds of truncation share one number.
        int32_t message;
        bool warning;
    } cases[] = {
        {kGetOk, 0, false},
        {kGetNoMoreData, 0, false},
        {kGetTruncated, 2004, true},        // 01004
        {kGetFractionTruncated, 2004, true},
        {kGetOutOfRange, 2036, false},      // 22003
        {kGetNotSupported, 2190, false},    // 07006
        {kGetNotConvertible, 2038, false},  // 22005
        {kGetDateTimeOverflow, 2040, false}, // 22008
    };
    for (const auto& c : cases) {
        EXPECT_EQ(YCDataMessage(c.result), c.message) << ResultName(c.result);
        EXPECT_EQ(YCDataIsWarning(c.result), c.warning) << ResultName(c.result);
    }
    EXPECT_EQ(YCTypeSize(kCTimeStamp), 16);
    // 0 marks a type without a fixed size, where the caller's buffer length decides; -1 marks a C
    // type that is not known.
    EXPECT_EQ(YCTypeSize(kCChar), 0);
    EXPECT_EQ(YCTypeSize(55), -1);
}

} // namespace
