/*
 * Checks how character columns store, read, convert, compare, copy and summarize their cells. A
 * column grows by writing: row -1 appends, another row number writes there, and each cell carries
 * its own null state. Text, numbers and character buffers go in and out through overloads chosen
 * by the argument's type, each returning a status, while null comes back in a separate flag. The
 * last test places two columns side by side in the rows of one shared buffer, where each has to
 * stay within its own bytes.
 */
#include "DulCharacterData.h"
#include "DulMemoryBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace {

using Status = DulData::DataErrorStatus;

// Reads a cell whole and expects success for a null cell too. A null can read as an empty text, so
// a caller that must tell them apart passes isNull.
std::string Text(const DulData& column, long row, int* isNull = nullptr)
{
    CString text;
    int null = 0;
    EXPECT_EQ(DulData::DataOk, column.GetCData(text, null, row, nullptr, -1));
    if (isNull)
        *isNull = null;
    return std::string(text);
}

TEST(DulData, RowsFollowTheWritesAndUnwrittenRowsReadAsNull)
{
    DulVarCharData column(10, TRUE, TRUE);
    EXPECT_EQ(DulData::DataOk, column.SetValueAt("first", -1));
    EXPECT_EQ(1, column.GetRowCount());
    // Writing row 9 when only row 0 exists makes ten rows; rows 1 to 8 come into being as nulls.
    EXPECT_EQ(DulData::DataOk, column.SetValueAt("tenth", 9));
    EXPECT_EQ(10, column.GetRowCount());
    EXPECT_EQ("first", Text(column, 0));
    EXPECT_EQ("tenth", Text(column, 9));
    int isNull = 0;
    EXPECT_EQ("", Text(column, 5, &isNull));
    EXPECT_TRUE(isNull);
    // Asking about a row past the end is no error: it counts as null.
    EXPECT_TRUE(column.IsNull(12));
    // The argument is the first row to go, so rows 0 to 2 stay.
    column.RemoveRows(3);
    EXPECT_EQ(3, column.GetRowCount());
    EXPECT_TRUE(column.IsNull(9));
}

TEST(DulData, EmptyTextIsNullOnlyWhereNullsAreAllowed)
{
    DulVarCharData nullable(5, TRUE, TRUE);
    DulVarCharData required(5, FALSE, TRUE);
    EXPECT_EQ(DulData::DataOk, nullable.SetValueAt("", 0));
    EXPECT_TRUE(nullable.IsNull(0));
    // A refused write adds no row, as the count below shows.
    EXPECT_EQ(DulData::DataInvalid, required.SetValueAt("", 0));
    EXPECT_EQ(0, required.GetRowCount());
    // A column that takes no nulls never reports one, whatever its cell says.
    required.SetNullValueAt(1, 0);
    EXPECT_FALSE(required.IsNull(0));
}

TEST(DulData, SettingASingleValueAgainReplacesIt)
{
    DulVarCharData value(20, TRUE, TRUE);
    value = "a longer first text";
    // Assignment writes row 0 each time instead of appending. The length has to follow as well: 5
    // now, not the 19 characters of the first text.
    value = "short";
    EXPECT_EQ(1, value.GetRowCount());
    EXPECT_EQ("short", Text(value, 0));
    EXPECT_EQ(5, value.GetActualLength(0));
}

TEST(DulCharacterData, CharDropsTrailingBlanksVarCharKeepsThemUntilRead)
{
    DulCharData fixed(10, TRUE, TRUE);
    DulVarCharData varying(10, TRUE, TRUE);
    fixed.SetValueAt("ab  ", -1);
    fixed.SetValueAt("   ", -1);
    varying.SetValueAt("ab  ", -1);
    EXPECT_EQ("ab", Text(fixed, 0));
    int isNull = 1;
    // A text of blanks only loses them all but stays a value. An empty text given to SetValueAt
    // would become null in a nullable column.
    EXPECT_EQ("", Text(fixed, 1, &isNull));
    EXPECT_FALSE(isNull);
    EXPECT_EQ("ab  ", Text(varying, 0));
    char buffer[10];
    // Reading into a character buffer drops the trailing blanks, while the CString read above
    // returns them.
    EXPECT_EQ(DulData::DataOk, varying.GetCData(buffer, sizeof buffer, isNull, 0));
    EXPECT_STREQ("ab", buffer);
}

TEST(DulCharacterData, ReadingIntoASmallBufferCutsTheText)
{
    DulVarCharData column(5, TRUE, TRUE);
    column.SetValueAt("0123456789", -1); // longer than declared: kept whole
    EXPECT_EQ("0123456789", Text(column, 0));
    char buffer[5];
    int isNull = 0;
    // Four characters and the terminator fill the five bytes. The status stays DataOk, so a caller
    // cannot learn from it that the text was cut.
    EXPECT_EQ(DulData::DataOk, column.GetCData(buffer, sizeof buffer, isNull, 0));
    EXPECT_STREQ("0123", buffer);
}

TEST(DulCharacterData, NullCellsReadIntoBuffers)
{
    DulCharData fixed(4, TRUE, TRUE);
    DulVarCharData varying(4, TRUE, TRUE);
    // The first argument is the null flag, the second the row, where -1 appends.
    fixed.SetNullValueAt(1, -1);
    varying.SetNullValueAt(1, -1);
    char buffer[8] = "keep";
    int isNull = 0;
    fixed.GetCData(buffer, sizeof buffer, isNull, 0);
    EXPECT_TRUE(isNull);
    EXPECT_STREQ("keep", buffer); // CHAR leaves the buffer as it was
    varying.GetCData(buffer, sizeof buffer, isNull, 0);
    EXPECT_STREQ("", buffer);
}

TEST(DulCharacterData, NumbersAreStoredAsTheirText)
{
    // Fifteen significant digits are kept. A small or large magnitude takes the exponent form,
    // with the point kept after a whole mantissa and three exponent digits: 0.05 becomes
    // "5.e-002".
    struct Case {
        const char* name;
        double value;
        const char* text;
    } doubles[] = {
        {"one third", 1.0 / 3.0, "0.333333333333333"},
        {"fraction digits", 1234567.891, "1234567.891"},
        {"negative", -2.5, "-2.5"},
        {"round hundred", 100.0, "100"},
        {"zero", 0.0, "0"},
        {"tiny", 0.05, "5.e-002"},
        {"huge", 1e20, "1.e+020"},
    };
    DulVarCharData column(30, TRUE, TRUE);
    for (const Case& c : doubles) {
        column.SetValueAt(c.value, -1);
        EXPECT_EQ(c.text, Text(column, column.GetRowCount() - 1)) << c.name;
    }
    column.SetValueAt(-42L, 0);
    EXPECT_EQ("-42", Text(column, 0));
    column.SetValueAt(short(7), 0);
    EXPECT_EQ("7", Text(column, 0));
}

TEST(DulCharacterData, TextsReadAsNumbers)
{
    // The comma in "-1,234" is skipped as a thousands separator. A text that is no number, such as
    // "12x", still reads with DataOk as a 0 that is not null, so the status does not reveal it.
    struct Case {
        const char* text;
        long asLong;
        short asShort;
        double asDouble;
    } cases[] = {
        {"123", 123, 123, 123.0},
        {"-1,234", -1234, -1234, -1234.0},
        {"40000", 40000, 32767, 40000.0}, // the short saturates
        {"12.75", 13, 13, 12.75},         // not an integer text: rounded all the same
        {"12x", 0, 0, 0.0},
    };
    DulVarCharData column(10, TRUE, TRUE);
    for (const Case& c : cases) {
        column = c.text;
        // No case expects -1, so a read that leaves its variable untouched fails the comparison.
        long asLong = -1;
        short asShort = -1;
        double asDouble = -1;
        int isNull = 1;
        EXPECT_EQ(DulData::DataOk, column.GetCData(asLong, isNull, 0)) << c.text;
        EXPECT_EQ(DulData::DataOk, column.GetCData(asShort, isNull, 0)) << c.text;
        EXPECT_EQ(DulData::DataOk, column.GetCData(asDouble, isNull, 0)) << c.text;
        EXPECT_FALSE(isNull);
        EXPECT_EQ(c.asLong, asLong) << c.text;
        EXPECT_EQ(c.asShort, asShort) << c.text;
        EXPECT_DOUBLE_EQ(c.asDouble, asDouble) << c.text;
    }
}

TEST(DulCharacterData, NumberReadingTakesTheFirst35Characters)
{
    DulVarCharData column(40, TRUE, TRUE);
    // The text has 36 characters: 34 zeros, then "1" and "2". The first 35 end with the "1", so
    // the value is 1 and not 12.
    column = (std::string(34, '0') + "12").c_str();
    double value = 0;
    int isNull = 0;
    column.GetCData(value, isNull, 0);
    EXPECT_EQ(1.0, value);
    DulLongVarCharData longText(100, TRUE, TRUE);
    longText = "5";
    short asShort = 0;
    // A long text column refuses to be read as a number, even where its text is one.
    EXPECT_EQ(DulData::DataInvalid, longText.GetCData(asShort, isNull, 0));
}

TEST(DulCharacterData, ConvertsBetweenCharacterColumnsAndCopies)
{
    DulVarCharData source(10, TRUE, TRUE);
    source.SetValueAt("x  ", -1);
    source.SetNullValueAt(1, -1);
    source.SetValueAt("yz", -1);
    DulCharData fixed(10, TRUE, TRUE);
    // The cells are written by the rules of the receiving type: "x  " loses its blanks in the CHAR
    // column, and the null stays a null.
    EXPECT_EQ(DulData::DataOk, fixed.AppendData(source, 0, 0, 3));
    EXPECT_EQ(3, fixed.GetRowCount());
    EXPECT_EQ("x", Text(fixed, 0));
    EXPECT_TRUE(fixed.IsNull(1));
    EXPECT_EQ("yz", Text(fixed, 2));

    std::unique_ptr<DulData> copy(source.CopyObject());
    EXPECT_TRUE(copy->IsEqual(source));
    // Changing the copy must leave the source alone, which the last check of row 2 confirms.
    copy->SetValueAt("other", 2);
    EXPECT_FALSE(copy->IsEqual(source));
    EXPECT_FALSE(fixed.IsEqual(source)); // another type
    EXPECT_EQ("yz", Text(source, 2));
}

TEST(DulCharacterData, CellsCompareWithNullsFirst)
{
    DulVarCharData column(5, TRUE, TRUE);
    column.SetNullValueAt(1, -1);
    column.SetNullValueAt(1, -1);
    column.SetValueAt("b", -1);
    column.SetValueAt("a", -1);
    // Rows 0 and 1 are null, 2 is "b" and 3 is "a". Two nulls are equal, a null is below any text,
    // and swapping the rows swaps the sign.
    struct Case {
        long row1, row2;
        int expected;
    } cases[] = {{0, 1, 0}, {0, 2, -1}, {2, 0, 1}, {2, 3, 1}, {3, 2, -1}, {2, 2, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, column.DataCellsEqual(c.row1, c.row2)) << c.row1 << "," << c.row2;
}

TEST(DulCharacterData, SummariesGiveMinimumMaximumAndNullCount)
{
    DulVarCharData column(8, FALSE, TRUE);
    // SetData takes the length and the null flag as they are given. That stores the empty text as
    // a value, which SetValueAt refuses in a column without nulls.
    for (const char* text : {"pear", "apple", "", "zebra", "apple"})
        column.SetData(text, std::strlen(text), 0, -1);
    DulData* minimum = nullptr;
    DulData* maximum = nullptr;
    long nullCount = -1;
    DulDoubleData* sum = nullptr;
    // Minimum and maximum come back as new one-cell columns that the caller must delete; text has
    // no sum, so that pointer stays null.
    column.CalculateColumnSummaries(0, 5, minimum, maximum, nullCount, sum);
    std::unique_ptr<DulData> low(minimum), high(maximum);
    EXPECT_EQ(0, nullCount); // not null-capable: the empty text is a value
    EXPECT_EQ("", Text(*low, 0));
    EXPECT_FALSE(low->IsNull(0));
    EXPECT_EQ("zebra", Text(*high, 0));
    EXPECT_EQ(SqlVarChar, low->GetSqlDataType());
    EXPECT_EQ(nullptr, sum);

    DulCharData nulls(3, TRUE, TRUE);
    nulls.SetNullValueAt(1, -1);
    nulls.SetNullValueAt(1, -1);
    nulls.CalculateColumnSummaries(0, 2, minimum, maximum, nullCount, sum);
    // The second call has overwritten the raw pointers. Nothing is lost, because low and high
    // still held the first pair and free it here.
    low.reset(minimum);
    high.reset(maximum);
    EXPECT_EQ(2, nullCount);
    EXPECT_TRUE(low->IsNull(0));
    EXPECT_TRUE(high->IsNull(0));
}

TEST(DulData, ColumnsSharingARowRecordKeepToTheirOwnCells)
{
    DulMemoryBuffer data, variable;
    // Each row holds two cells of 10 bytes, at offsets 0 and 10, so three rows fill 60 bytes. The
    // buffers and the width are handed over by address and declared before the columns, so they
    // outlive them.
    long rowWidth = 20;
    DulVarCharData nameTemplate(10, TRUE, FALSE);
    std::unique_ptr<DulData> first(nameTemplate.CopySharedObject(0, &rowWidth, &data, &variable));
    std::unique_ptr<DulData> second(nameTemplate.CopySharedObject(10, &rowWidth, &data, &variable));
    // The columns are written in turn, and each appends by its own row count: the second write of
    // a round fills the other half of the same row.
    for (int row = 0; row < 3; ++row) {
        first->SetValueAt(("a" + std::to_string(row)).c_str(), -1);
        second->SetValueAt(("b" + std::to_string(row)).c_str(), -1);
    }
    EXPECT_EQ(60, data.GetUsedSize());
    EXPECT_EQ("a2", Text(*first, 2));
    EXPECT_EQ("b0", Text(*second, 0));
    // A copy of a shared column owns its buffers and has no cells.
    std::unique_ptr<DulData> copy(second->CopyObject());
    EXPECT_EQ(0, copy->GetRowCount());
    EXPECT_EQ(DulData::DataOk, copy->AppendData(*second, 0, 0, 3));
    EXPECT_EQ("b1", Text(*copy, 1));
}

} // namespace
