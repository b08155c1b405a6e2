/*
 * Pins down what the numeric column types accept, how they convert and how they read back.
 * CheckWrites drives tables of single writes, each into a fresh copy of a column, and AsLong reads
 * the stored cell for comparison. The later tests cover column-to-column appends, reads into C
 * types and text, summaries and cell ordering. Direct writes refuse values outside a type's range,
 * whereas appending from another column may saturate or wrap them, so the two paths have separate
 * expectations.
 */
#include "DulApproximateData.h"
#include "DulCharacterData.h"
#include "DulIntegerData.h"
#include "ValueText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Status = DulData::DataErrorStatus;
constexpr Status kOk = DulData::DataOk;
constexpr Status kInvalid = DulData::DataInvalid;

// The status is dropped. The start value -99 would remain visible if GetCData left the argument
// untouched, and it differs from the values expected in this file.
long AsLong(const DulData& column, long row)
{
    long value = -99;
    int isNull = 0;
    column.GetCData(value, isNull, row);
    return value;
}

// One write into a fresh column: its status and, when stored, the value read
// back as long.
struct WriteCase {
    const char* name;
    std::function<Status(DulData&)> write;
    Status status;
    // Compared only when status is kOk; refused cases carry 0 here as filler.
    long stored;
};

void CheckWrites(DulData& column, const std::vector<WriteCase>& cases)
{
    for (const WriteCase& c : cases) {
        // A new copy for each case keeps an earlier write from affecting the row count: one row
        // after an accepted write, none after a refused one.
        std::unique_ptr<DulData> fresh(column.CopyObject());
        EXPECT_EQ(c.status, c.write(*fresh)) << c.name;
        EXPECT_EQ(c.status == kOk ? 1 : 0, fresh->GetRowCount()) << c.name;
        if (c.status == kOk) {
            EXPECT_EQ(c.stored, AsLong(*fresh, 0)) << c.name;
        }
    }
}

// The type of value selects the SetValueAt overload, which is why callers write short(1), 0L or
// 2.0. A string literal arrives as const char*, and capturing that pointer is enough because
// literals last for the whole program.
template <class V>
std::function<Status(DulData&)> Set(V value)
{
    return [value](DulData& column) { return column.SetValueAt(value, 0); };
}

TEST(DulIntegerData, BitTakesOnlyZeroAndOne)
{
    DulBitData bit(TRUE, TRUE);
    // Doubles are cut towards zero before the check, so 0.9 is stored as 0. The value 256.0
    // matters because its low byte is 0: narrowing it to a byte before checking would make it look
    // valid.
    CheckWrites(bit, {
                         {"short 1", Set(short(1)), kOk, 1},
                         {"long 0", Set(0L), kOk, 0},
                         {"short 2", Set(short(2)), kInvalid, 0},
                         {"long -1", Set(-1L), kInvalid, 0},
                         {"double 2.0", Set(2.0), kInvalid, 0},
                         {"double 0.9", Set(0.9), kOk, 0},
                         {"double 256.0", Set(256.0), kInvalid, 0},
                         {"text 1", Set("1"), kOk, 1},
                         {"text 2", Set("2"), kInvalid, 0},
                         {"text x", Set("x"), kInvalid, 0},
                     });
}

TEST(DulIntegerData, TinyIntTakesMinus127To127)
{
    DulTinyIntData tiny(TRUE, TRUE);
    // The range is symmetric, so -128 is refused although a signed byte could hold it. Fractions
    // are dropped first, which lets 127.9 in as 127 and keeps 128.0 out.
    CheckWrites(tiny, {
                          {"short -127", Set(short(-127)), kOk, -127},
                          {"long 127", Set(127L), kOk, 127},
                          {"short -128", Set(short(-128)), kInvalid, 0},
                          {"long 128", Set(128L), kInvalid, 0},
                          {"long 200", Set(200L), kInvalid, 0},
                          {"double 127.9", Set(127.9), kOk, 127},
                          {"double -127.9", Set(-127.9), kOk, -127},
                          {"double 128.0", Set(128.0), kInvalid, 0},
                          {"text -12", Set("-12"), kOk, -12},
                          {"text 200", Set("200"), kInvalid, 0},
                          {"text abc", Set("abc"), kInvalid, 0},
                      });
}

TEST(DulIntegerData, SmallIntAndIntegerRanges)
{
    DulSmallIntData small(TRUE, TRUE);
    // Commas in text are skipped, so "1,234" is stored as 1234, but a trailing letter makes the
    // whole text invalid.
    CheckWrites(small, {
                           {"short -32768", Set(short(-32768)), kOk, -32768},
                           {"long 32768", Set(32768L), kInvalid, 0},
                           {"double 32767.9", Set(32767.9), kOk, 32767},
                           {"double -32769.0", Set(-32769.0), kInvalid, 0},
                           {"text 1,234", Set("1,234"), kOk, 1234},
                           {"text 40000", Set("40000"), kInvalid, 0},
                           {"text -32768", Set("-32768"), kOk, -32768},
                           {"text -32769", Set("-32769"), kInvalid, 0},
                           {"text 1x", Set("1x"), kInvalid, 0},
                       });
    DulIntegerData integer(TRUE, TRUE);
    // 4294967296 is 2 to the power 32, whose low 32 bits are zero, so it would turn into 0 if
    // narrowed before the range check. NaN compares false with both limits and so needs a check
    // that does not merely look for values outside them. A fraction is cut from a double, as in
    // -2.9 giving -2, but makes a text such as "12.5" invalid.
    CheckWrites(integer, {
                             {"short -5", Set(short(-5)), kOk, -5},
                             {"long max", Set(2147483647L), kOk, 2147483647L},
                             {"long past 32 bits", Set(4294967296L), kInvalid, 0},
                             {"double -2.9", Set(-2.9), kOk, -2},
                             {"double 3e9", Set(3000000000.0), kInvalid, 0},
                             {"double -3e9", Set(-3000000000.0), kInvalid, 0},
                             {"double 2147483647.9", Set(2147483647.9), kOk, 2147483647L},
                             {"double -2147483648.9", Set(-2147483648.9), kOk, -2147483647L - 1},
                             {"double -2147483649.0", Set(-2147483649.0), kInvalid, 0},
                             {"double NaN", Set(std::nan("")), kInvalid, 0},
                             {"double infinity", Set(HUGE_VAL), kInvalid, 0},
                             {"text -2147483647", Set("-2147483647"), kOk, -2147483647L},
                             {"text 3000000000", Set("3000000000"), kInvalid, 0},
                             {"text -2147483648", Set("-2147483648"), kOk, -2147483647L - 1},
                             {"text -2147483649", Set("-2147483649"), kInvalid, 0},
                             {"text 12.5", Set("12.5"), kInvalid, 0},
                         });
}

TEST(DulIntegerData, EmptyTextIsNullOnlyWhereNullsAreAllowed)
{
    // The first constructor argument is what differs here: TRUE lets the column hold nulls, FALSE
    // does not.
    DulSmallIntData nullable(TRUE, TRUE);
    DulIntegerData required(FALSE, TRUE);
    EXPECT_EQ(kOk, nullable.SetValueAt("", 0));
    EXPECT_TRUE(nullable.IsNull(0));
    EXPECT_EQ(kInvalid, required.SetValueAt("", 0));
}

TEST(DulIntegerData, NullCellsReadIntoBuffers)
{
    DulBitData bit(TRUE, TRUE);
    DulIntegerData integer(TRUE, TRUE);
    // Row -1 appends, so the null lands in row 0 of the empty column.
    bit.SetNullValueAt(1, -1);
    integer.SetNullValueAt(1, -1);
    char buffer[12] = "keep";
    int isNull = 0;
    bit.GetCData(buffer, sizeof buffer, isNull, 0);
    EXPECT_TRUE(isNull);
    EXPECT_STREQ("0", buffer);
    // The buffer is refilled because the two types differ on a null cell: BIT writes "0" into it,
    // INTEGER leaves the caller's text alone.
    std::strcpy(buffer, "keep");
    integer.GetCData(buffer, sizeof buffer, isNull, 0);
    EXPECT_TRUE(isNull);
    EXPECT_STREQ("keep", buffer);
}

TEST(DulIntegerData, ReadsAsShortLongDoubleAndText)
{
    DulIntegerData integer(TRUE, TRUE);
    integer = 40000L;
    short asShort = 0;
    int isNull = 0;
    // 40000 is above the short maximum of 32767, so the read is refused instead of wrapping.
    EXPECT_EQ(kInvalid, integer.GetCData(asShort, isNull, 0));
    // Assigning to a column that already has a row replaces row 0, so the reads below see -1234
    // and not 40000.
    integer = -1234L;
    EXPECT_EQ(kOk, integer.GetCData(asShort, isNull, 0));
    EXPECT_EQ(-1234, asShort);
    EXPECT_EQ("-1234", ValueText(integer, 0));
    DulTinyIntData tiny(TRUE, TRUE);
    tiny = short(-100);
    double asDouble = 0;
    tiny.GetCData(asDouble, isNull, 0);
    EXPECT_EQ(-100.0, asDouble);
    EXPECT_EQ("-100", ValueText(tiny, 0));
    DulBitData bit(TRUE, TRUE);
    bit = 1L;
    int asInt = 0;
    EXPECT_EQ(kOk, bit.GetCData(asInt, isNull, 0));
    EXPECT_EQ(1, asInt);
    // The int overload serves BIT but is refused by INTEGER, even though -1234 would fit in an
    // int.
    EXPECT_EQ(kInvalid, integer.GetCData(asInt, isNull, 0));
}

TEST(DulNumericData, ConversionsIntoTinyIntSaturateOrWrap)
{
    DulVarCharData texts(5, TRUE, TRUE);
    // SetValueAt would refuse 300 and 200 for a TINYINT, but AppendData takes them. 300 is capped
    // at the byte 255, which reads as -1; 200 keeps its bits and reads as 200 - 256 = -56.
    for (const char* text : {"300", "200", "-5"})
        texts.SetValueAt(text, -1);
    texts.SetNullValueAt(1, -1);
    DulTinyIntData tiny(TRUE, TRUE);
    EXPECT_EQ(kOk, tiny.AppendData(texts, 0, 0, 4));
    EXPECT_EQ(-1, AsLong(tiny, 0)); // the byte 255, read back signed
    EXPECT_EQ(-56, AsLong(tiny, 1));
    EXPECT_EQ(-5, AsLong(tiny, 2));
    EXPECT_TRUE(tiny.IsNull(3));

    DulIntegerData integer(TRUE, TRUE);
    integer = 1000L;
    DulTinyIntData fromInteger(TRUE, TRUE);
    EXPECT_EQ(kOk, fromInteger.AppendData(integer, 0, 0, 1));
    // The source type decides the outcome: 1000 from INTEGER stops at 127, while the same number
    // from SMALLINT ends as the byte 255 and reads as -1.
    EXPECT_EQ(127, AsLong(fromInteger, 0));
    DulSmallIntData small(TRUE, TRUE);
    small = short(1000);
    DulTinyIntData fromSmall(TRUE, TRUE);
    fromSmall.AppendData(small, 0, 0, 1);
    EXPECT_EQ(-1, AsLong(fromSmall, 0));
}

TEST(DulNumericData, ConversionsBetweenNumericColumns)
{
    DulSmallIntData small(TRUE, TRUE);
    small.SetValueAt(short(-7), -1);
    small.SetNullValueAt(1, -1);
    DulFloatData floats(TRUE, TRUE);
    DulIntegerData integers(TRUE, TRUE);
    // The null in row 1 has to survive both steps, SMALLINT to FLOAT and FLOAT to INTEGER.
    EXPECT_EQ(kOk, floats.AppendData(small, 0, 0, 2));
    EXPECT_EQ(kOk, integers.AppendData(floats, 0, 0, 2));
    EXPECT_EQ(-7, AsLong(integers, 0));
    EXPECT_TRUE(integers.IsNull(1));
    DulBitData bit(TRUE, TRUE);
    EXPECT_EQ(kInvalid, bit.AppendData(small, 0, 0, 1)); // only BIT converts into BIT
    DulVarCharData texts(5, TRUE, TRUE);
    EXPECT_EQ(kInvalid, texts.AppendData(small, 0, 0, 1));

    DulFloatData big(TRUE, TRUE);
    big = 1e12;
    long asLong = 0;
    int isNull = 0;
    // 1e12 lies beyond the 32-bit range, so reading it as long is refused and not cut down.
    EXPECT_EQ(kInvalid, big.GetCData(asLong, isNull, 0));
}

TEST(DulApproximateData, RealReadsAsItsSevenDigitText)
{
    DulRealData real(TRUE, TRUE);
    real = 0.1;
    double value = 0;
    int isNull = 0;
    EXPECT_EQ(kOk, real.GetCData(value, isNull, 0));
    // The nearest float to 0.1 widens to about 0.100000001490116. Going through seven digits gives
    // "0.1" and so the double 0.1, which is why the plain widening must not match.
    EXPECT_EQ(0.1, value);
    EXPECT_NE(static_cast<double>(0.1f), value);
    EXPECT_EQ("0.1", ValueText(real, 0));
    // Whatever the value: the double of its seven-digit text, ties of the
    // eighth digit rounded to even as printf rounds them.
    std::vector<float> values = {1.0f / 3, -2.5e-7f, 3.4e38f, 1.17549435e-38f, 1e-45f, 123456789.0f,
                                 9999999.5f, 1234567.5f, 1234568.5f, 0.0f, -0.0f, 1e7f, 1e22f, 1e-16f};
    // Short values, whose text shows them exactly, and their neighbours.
    for (int i = -3000; i <= 3000; ++i)
        for (float scale : {1.0f / 8, 1.0f / 1024, 1e-3f, 1.0f, 4096.0f, 1e5f})
            values.insert(values.end(), {i * scale, std::nextafter(i * scale, 1e30f)});
    values.insert(values.end(), {9999999.0f, 16777216.0f, 1.1920929e-7f, 5.9604645e-8f, 0.125f, 1.5e-5f});
    const size_t chosen = values.size();
    uint32_t bits = 12345;
    // A linear congruential step, wrapping at 32 bits from a fixed start, gives the same bit
    // patterns on each run. Patterns that are infinities or NaN are skipped, so the loop goes by
    // the number kept and adds exactly 20000 values.
    while (values.size() < chosen + 20000) {
        bits = bits * 1664525u + 1013904223u;
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (std::isfinite(f))
            values.push_back(f);
    }
    for (float f : values) {
        char text[32];
        std::snprintf(text, sizeof text, "%.7g", double(f));
        real = double(f);
        ASSERT_EQ(kOk, real.GetCData(value, isNull, 0)) << text;
        ASSERT_EQ(std::strtod(text, nullptr), value) << text;
        // -0.0 and 0.0 compare equal, so the sign needs its own check.
        ASSERT_EQ(std::signbit(std::strtod(text, nullptr)), std::signbit(value)) << text;
    }
    // Infinity can be assigned to the column; it is the read that reports it as invalid.
    real = static_cast<double>(HUGE_VALF);
    EXPECT_EQ(kInvalid, real.GetCData(value, isNull, 0));
    // A decimal comma in the process's locale changes nothing (its text read 0.5 as 5).
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    // setlocale returns null when this locale is not installed, and the block is then skipped. The
    // earlier name is held in a std::string because a later setlocale call may overwrite the
    // storage its result pointed to.
    if (std::setlocale(LC_NUMERIC, "de_DE.utf8")) {
        real = 0.5;
        EXPECT_EQ(kOk, real.GetCData(value, isNull, 0));
        EXPECT_EQ(0.5, value);
        DulDoubleData text(TRUE, TRUE);
        EXPECT_EQ(kOk, text.SetValueAt("2.75", 0));
        EXPECT_EQ(kOk, text.GetCData(value, isNull, 0));
        EXPECT_EQ(2.75, value) << "the point is read whatever the locale";
        // A column's own text reads back as its value (it read 2,75 as 275).
        char shown[32] = "";
        text.GetCData(shown, sizeof shown, isNull, 0);
        EXPECT_STREQ("2.75", shown);
        // This replaces "2.75" in shown with the REAL column's text, so the DOUBLE column must
        // read 0.5 back from it.
        real.GetCData(shown, sizeof shown, isNull, 0);
        EXPECT_EQ(kOk, text.SetValueAt(shown, 0));
        EXPECT_EQ(kOk, text.GetCData(value, isNull, 0));
        EXPECT_EQ(0.5, value);
        std::setlocale(LC_NUMERIC, before.c_str());
    }
    DulFloatData floating(TRUE, TRUE);
    EXPECT_EQ(kOk, floating.SetValueAt("-1,234.5", 0));
    EXPECT_EQ("-1234.5", ValueText(floating, 0));
    // A refused text leaves the cell as it was, so the next line still sees -1234.5.
    EXPECT_EQ(kInvalid, floating.SetValueAt("12x", 0));
    EXPECT_EQ("-1234.5", ValueText(floating, 0));
}

TEST(DulNumericData, SummariesOfEachType)
{
    struct Case {
        const char* name;
        std::unique_ptr<DulData> column;
        const char* minimum;
        const char* maximum;
        double sum;
    };
    std::vector<Case> cases;
    cases.push_back({"bit", std::make_unique<DulBitData>(TRUE, TRUE), "0", "1", 2});
    cases.push_back({"tinyint", std::make_unique<DulTinyIntData>(TRUE, TRUE), "-3", "9", 7});
    cases.push_back({"smallint", std::make_unique<DulSmallIntData>(TRUE, TRUE), "-3", "9", 7});
    cases.push_back({"integer", std::make_unique<DulIntegerData>(TRUE, TRUE), "-3", "9", 7});
    cases.push_back({"float", std::make_unique<DulFloatData>(TRUE, TRUE), "-3", "9", 7});
    cases.push_back({"double", std::make_unique<DulDoubleData>(TRUE, TRUE), "-3", "9", 7});
    for (Case& c : cases) {
        bool bit = c.column->GetSqlDataType() == SqlBit;
        // BIT cannot hold -3 or 9, so positive values become 1 and others 0. The rows are then 1,
        // 0, 1, 1 with sum 3, against 1, -3, 9, 1 with sum 8 for the other types.
        for (long value : {1L, -3L, 9L, 1L})
            c.column->SetValueAt(bit ? (value > 0 ? 1L : 0L) : value, -1);
        // This fifth row is counted in nullCount but must not affect the minimum, maximum or sum.
        c.column->SetNullValueAt(1, -1);
        DulData* minimum = nullptr;
        DulData* maximum = nullptr;
        long nullCount = 0;
        DulDoubleData sumColumn(TRUE, TRUE);
        DulDoubleData* sum = &sumColumn;
        c.column->CalculateColumnSummaries(0, 5, minimum, maximum, nullCount, sum);
        // The two result columns are handed over to the caller, so they are put in unique_ptrs to
        // be freed. The sum goes into the caller's own sumColumn.
        std::unique_ptr<DulData> low(minimum), high(maximum);
        EXPECT_EQ(1, nullCount) << c.name;
        EXPECT_EQ(c.minimum, ValueText(*low, 0)) << c.name;
        EXPECT_EQ(c.maximum, ValueText(*high, 0)) << c.name;
        double total = 0;
        int isNull = 0;
        sumColumn.GetCData(total, isNull, 0);
        EXPECT_EQ(bit ? 3.0 : 8.0, total) << c.name;
        // DOUBLE columns summarise into FLOAT columns.
        SqlDataType expected = c.column->GetSqlDataType() == SqlDouble
                                   ? SqlFloat
                                   : c.column->GetSqlDataType();
        EXPECT_EQ(expected, low->GetSqlDataType()) << c.name;
    }

    // With nothing but nulls in the range there is no value to report, so the minimum, maximum and
    // sum are themselves null.
    DulIntegerData nulls(TRUE, TRUE);
    nulls.SetNullValueAt(1, -1);
    DulData* minimum = nullptr;
    DulData* maximum = nullptr;
    long nullCount = 0;
    DulDoubleData sumColumn(TRUE, TRUE);
    DulDoubleData* sum = &sumColumn;
    nulls.CalculateColumnSummaries(0, 1, minimum, maximum, nullCount, sum);
    std::unique_ptr<DulData> low(minimum), high(maximum);
    EXPECT_EQ(1, nullCount);
    EXPECT_TRUE(low->IsNull(0));
    EXPECT_TRUE(high->IsNull(0));
    EXPECT_TRUE(sumColumn.IsNull(0));
}

TEST(DulNumericData, CellsCompareByValue)
{
    DulIntegerData integer(TRUE, TRUE);
    for (long value : {-5L, 3L, 3L})
        integer.SetValueAt(value, -1);
    integer.SetNullValueAt(1, -1);
    // The result is a three-way order, not a yes or no: -1 when the first row is smaller, 0 when
    // they match, 1 when it is larger. Row 3 is null and sorts below even -5.
    EXPECT_EQ(-1, integer.DataCellsEqual(0, 1));
    EXPECT_EQ(1, integer.DataCellsEqual(1, 0));
    EXPECT_EQ(0, integer.DataCellsEqual(1, 2));
    EXPECT_EQ(1, integer.DataCellsEqual(0, 3));
    EXPECT_EQ(-1, integer.DataCellsEqual(3, 0));
}

} // namespace
