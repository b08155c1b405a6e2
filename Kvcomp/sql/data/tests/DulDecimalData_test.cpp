/*
 * Tests decimal columns, which keep their numbers as text, and 64-bit integer columns. Input is
 * checked against precision and scale, or against the signed 64-bit range, and a refused value
 * stores no row. SumDecimals and Factor10 work directly on digit strings, so they are tested with
 * numbers longer than a double can hold exactly. The summaries are read through a double column
 * that the caller supplies.
 */
#include "DulApproximateData.h"
#include "DulDecimalData.h"
#include "DulIntegerData.h"
#include "ValueText.h"

#include <DulString.h>

#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>

namespace {

using Status = DulData::DataErrorStatus;

TEST(DulDecimalData, TextsAreCheckedAgainstPrecisionAndScale)
{
    // With precision 5 and scale 2, three digits are left before the point. Leading zeros count:
    // 007.50 fits, but 0007.5 has four digits there and is refused. Exponents and trailing blanks
    // are invalid rather than ignored.
    struct Case {
        const char* text;
        Status status;
    } cases[] = {
        {"123.45", DulData::DataOk},
        {"-123.45", DulData::DataOk},
        {"+1", DulData::DataOk},
        {".5", DulData::DataOk},
        {"007.50", DulData::DataOk},
        {"0007.5", DulData::DataTooManyDigits},
        {"1234.5", DulData::DataTooManyDigits},
        {"12.345", DulData::DataTooManyDecimals},
        {"1.2.3", DulData::DataInvalid},
        {"-", DulData::DataInvalid},
        {".", DulData::DataInvalid},
        {"1e5", DulData::DataInvalid},
        {"12 ", DulData::DataInvalid},
    };
    for (const Case& c : cases) {
        // The scale comes first and the precision second, the reverse of the usual SQL order.
        DulDecimalData column(2, 5, TRUE, TRUE);
        EXPECT_EQ(c.status, column.SetValueAt(c.text, 0)) << c.text;
        if (c.status == DulData::DataOk) {
            EXPECT_EQ(c.text, ValueText(column, 0)); // stored exactly as given
        } else {
            EXPECT_EQ(0, column.GetRowCount()) << c.text;
        }
    }
}

TEST(DulDecimalData, NumbersAreWrittenInFixedFormAndChecked)
{
    // Doubles are rounded to the scale and padded, so 12.345 becomes 12.35 and -0.5 becomes -0.50.
    // Too many integer digits are refused, not cut: 1234567.891 has seven where three fit.
    struct Case {
        double value;
        Status status;
        const char* text;
    } cases[] = {
        {12.345, DulData::DataOk, "12.35"},
        {-0.5, DulData::DataOk, "-0.50"},
        {999.99, DulData::DataOk, "999.99"},
        {1234567.891, DulData::DataTooManyDigits, nullptr},
        {1e20, DulData::DataTooManyDigits, nullptr},
    };
    // A decimal comma in the process's locale changes nothing (it made every
    // value with decimals invalid).
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    // The earlier locale name is held in a std::string because later setlocale calls may overwrite
    // the buffer it came from. A locale that is not installed is skipped.
    for (const char* locale : {"C", "de_DE.utf8"}) {
        if (!std::setlocale(LC_NUMERIC, locale))
            continue;
        for (const Case& c : cases) {
            DulDecimalData column(2, 5, TRUE, TRUE);
            EXPECT_EQ(c.status, column.SetValueAt(c.value, 0)) << locale << " " << c.value;
            if (c.text) {
                EXPECT_EQ(c.text, ValueText(column, 0)) << locale << " " << c.value;
            }
        }
    }
    // The locale belongs to the whole process, so it must go back before other tests run.
    std::setlocale(LC_NUMERIC, before.c_str());
    DulDecimalData column(2, 5, TRUE, TRUE);
    EXPECT_EQ(DulData::DataTooManyDigits, column.SetValueAt(123456L, 0));
    EXPECT_EQ(DulData::DataOk, column.SetValueAt(short(-7), 0));
    EXPECT_EQ("-7.00", ValueText(column, 0));
}

TEST(DulDecimalData, AttributesFollowPrecisionAndScale)
{
    // Five digits and a sign make 6. A point makes 7, and when all the digits are decimals a zero
    // before the point makes 8.
    DulDecimalData whole(0, 5, TRUE, TRUE), part(2, 5, TRUE, TRUE), fraction(5, 5, TRUE, TRUE);
    EXPECT_EQ(6u, whole.GetLength());
    EXPECT_EQ(7u, part.GetLength());
    EXPECT_EQ(8u, fraction.GetLength());
    EXPECT_EQ(8u, part.GetStorageLength());
    // Precision 32 is the last one reported as fitting in a double; 33 is the first that does not.
    EXPECT_TRUE(DulNumericData(2, 32, TRUE, TRUE).ValueFitsInDouble(0));
    EXPECT_FALSE(DulNumericData(2, 33, TRUE, TRUE).ValueFitsInDouble(0));
    EXPECT_EQ(SqlNumeric, DulNumericData(2, 5, TRUE, TRUE).GetSqlDataType());
}

TEST(DulDecimalData, SumDecimalsAddsExactlyAtAnyLength)
{
    // Sums come back in their shortest form: 0.10 plus 0.90 is 1, without point or zeros. Opposite
    // signs subtract, and a total of zero has no sign.
    struct Case {
        const char* total;
        const char* addend;
        const char* expected;
    } cases[] = {
        {"0.10", "0.90", "1"},
        {"-5.5", "2.25", "-3.25"},
        {"5", "-5", "0"},
        {"-1", "-2.5", "-3.5"},
        {"99.99", "0.01", "100"},
        {"0", "+7", "7"},
        {"0.1", "-0.25", "-0.15"},
        // Far beyond 52 digits: grows instead of overflowing.
        {"99999999999999999999999999999999999999999999999999999999999999.5",
         "0.5", "100000000000000000000000000000000000000000000000000000000000000"},
        {"1", "0.000000000000000000000000000000000000000000000000000000000001",
         "1.000000000000000000000000000000000000000000000000000000000001"},
    };
    for (const Case& c : cases) {
        // The total is both input and output, so each case needs its own copy.
        CString total = c.total;
        DulDecimalData::SumDecimals(total, c.addend);
        EXPECT_STREQ(c.expected, total) << c.total << " + " << c.addend;
    }
}

TEST(DulDecimalData, Factor10MovesThePoint)
{
    // A positive power moves the point right and a negative one left, adding zeros where digits
    // run out: 1.5 with -2 is 0.015. Power 0 still tidies the text, dropping blanks, leading zeros
    // and trailing decimal zeros.
    struct Case {
        const char* text;
        int power;
        const char* expected;
    } cases[] = {
        {"1.5", 2, "150"},  {"1.5", -2, "0.015"}, {"-1.5", -2, "-0.015"},
        {"5", -1, "0.5"},   {" 12 ", 0, "12"},    {"1.50", 0, "1.5"},
        {"0.25", 1, "2.5"}, {"007", 0, "7"},      {"1.00", 0, "1"},
    };
    for (const Case& c : cases) {
        DulString text = c.text;
        DulDecimalData::Factor10(text, c.power);
        EXPECT_STREQ(c.expected, text) << c.text << " x 10^" << c.power;
    }
}

TEST(DulDecimalData, SummariesAddExactly)
{
    DulDecimalData column(2, 10, TRUE, TRUE);
    for (const char* text : {"0.10", "-5.25", "12.00", "0.90"})
        column.SetValueAt(text, -1);
    column.SetNullValueAt(1, -1);
    DulData* minimum = nullptr;
    DulData* maximum = nullptr;
    long nullCount = 0;
    DulDoubleData sumColumn(TRUE, TRUE);
    DulDoubleData* sum = &sumColumn;
    // Five rows are covered, one of them null. The null is counted but left out of the sum, and
    // 0.10 - 5.25 + 12.00 + 0.90 is 7.75.
    column.CalculateColumnSummaries(0, 5, minimum, maximum, nullCount, sum);
    std::unique_ptr<DulData> low(minimum), high(maximum);
    EXPECT_EQ(1, nullCount);
    EXPECT_EQ("-5.25", ValueText(*low, 0));
    EXPECT_EQ("12.00", ValueText(*high, 0));
    EXPECT_EQ(SqlDecimal, low->GetSqlDataType());
    double total = 0;
    int isNull = 0;
    sumColumn.GetCData(total, isNull, 0);
    EXPECT_DOUBLE_EQ(7.75, total);
}

TEST(DulBigIntData, TextsOfTheSigned64BitRangeAndSummaries)
{
    // Both ends of the range are accepted and the next value below the minimum is refused, so the
    // range check must be exact to the last digit.
    struct Case {
        const char* text;
        Status status;
    } cases[] = {
        {"12345678901234567890123", DulData::DataInvalid},
        {"9223372036854775807", DulData::DataOk},
        {"-9223372036854775808", DulData::DataOk},
        {"-9223372036854775809", DulData::DataInvalid},
        {"-42", DulData::DataOk},
        {"+7", DulData::DataOk},
        {"+", DulData::DataInvalid},
        {"1.5", DulData::DataInvalid},
        {"12a", DulData::DataInvalid},
    };
    for (const Case& c : cases) {
        DulBigIntData column(TRUE, TRUE);
        EXPECT_EQ(c.status, column.SetValueAt(c.text, 0)) << c.text;
    }
    DulBigIntData column(TRUE, TRUE);
    // The decimals are cut, not rounded; rounding would give 5000000001.
    EXPECT_EQ(DulData::DataOk, column.SetValueAt(5000000000.7, -1));
    EXPECT_EQ("5000000000", ValueText(column, 0));
    // 1e19 is above the largest 64-bit value, about 9.22e18. The refusal adds no row, so the two
    // writes of -3 land in rows 1 and 2.
    EXPECT_EQ(DulData::DataInvalid, column.SetValueAt(1e19, -1));
    column.SetValueAt(-3L, -1);
    column.SetValueAt("-3", -1);
    DulData* minimum = nullptr;
    DulData* maximum = nullptr;
    long nullCount = 0;
    DulDoubleData sumColumn(TRUE, TRUE);
    DulDoubleData* sum = &sumColumn;
    column.CalculateColumnSummaries(0, 3, minimum, maximum, nullCount, sum);
    std::unique_ptr<DulData> low(minimum), high(maximum);
    EXPECT_EQ("-3", ValueText(*low, 0));
    EXPECT_EQ("5000000000", ValueText(*high, 0));
    double total = 0;
    int isNull = 0;
    sumColumn.GetCData(total, isNull, 0);
    // 5000000000 less 3 twice.
    EXPECT_EQ(4999999994.0, total);

    DulIntegerData integer(TRUE, TRUE);
    // Takes source row 1, the -3. Row 0 holds 5000000000, which is too large for a 32-bit integer.
    EXPECT_EQ(DulData::DataOk, integer.AppendData(column, 1, 0, 1));
    EXPECT_EQ("-3", ValueText(integer, 0));
    DulBigIntData fromTiny(TRUE, TRUE);
    DulTinyIntData tiny(TRUE, TRUE);
    tiny = short(1);
    EXPECT_EQ(DulData::DataInvalid, fromTiny.AppendData(tiny, 0, 0, 1));
}

} // namespace
