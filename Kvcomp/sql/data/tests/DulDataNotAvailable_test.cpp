/*
 * Exercises a column that holds no data but remembers an SQL type, length and scale. Reads answer
 * DataUnavailable with the null flag set, most writes throw CNotSupportedException, and appending
 * it to a real column leaves a null behind. Copying turns it into an ordinary empty column of a
 * matching type, while summaries treat its rows as nulls.
 */
#include "DulApproximateData.h"
#include "DulCharacterData.h"
#include "DulDataNotAvailable.h"
#include "DulIntegerData.h"

#include <mfc/CException.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(DulDataNotAvailable, ReadsReportUnavailableAsNull)
{
    DulDataNotAvailable missing(SqlInteger, 10, 0);
    // Seeded with a value no read would produce, so an untouched output can be told from one set
    // to zero.
    double value = 4.5;
    int isNull = 0;
    EXPECT_EQ(DulData::DataUnavailable, missing.GetCData(value, isNull, 0));
    EXPECT_TRUE(isNull);
    EXPECT_EQ(4.5, value); // the output is left alone
    CString text;
    // Cleared again because the read above set it; a stale 1 would let the next check pass by
    // itself.
    isNull = 0;
    EXPECT_EQ(DulData::DataUnavailable, missing.GetCData(text, isNull, 3, nullptr, -1));
    EXPECT_TRUE(isNull);
    EXPECT_EQ(0, missing.DataCellsEqual(0, 1));
    EXPECT_EQ(SqlAllTypes, missing.GetSqlDataType());
}

TEST(DulDataNotAvailable, AppendingMarksTheFirstRowNullAndStops)
{
    DulDataNotAvailable missing(SqlSmallInt, 5, 0);
    DulSmallIntData small(TRUE, TRUE);
    // Three rows are asked for, but the row count of 1 shows that copying ends after the first
    // null.
    EXPECT_EQ(DulData::DataUnavailable, small.AppendData(missing, 0, 0, 3));
    EXPECT_EQ(1, small.GetRowCount());
    EXPECT_TRUE(small.IsNull(0));
    // A small-integer source is refused by an integer column with DataInvalid, so the remembered
    // type still counts although there is no data.
    DulIntegerData integer(TRUE, TRUE);
    EXPECT_EQ(DulData::DataInvalid, integer.AppendData(missing, 0, 0, 1));
}

// MFC exceptions are thrown by pointer, so the catcher must call Delete. Another exception type
// passes through and fails the test.
template <class Write>
bool RefusedAsNotSupported(Write write)
{
    try {
        write();
    } catch (CNotSupportedException* e) {
        e->Delete();
        return true;
    }
    return false;
}

TEST(DulDataNotAvailable, WritesAreRefused)
{
    DulDataNotAvailable missing(SqlChar, 5, 0);
    EXPECT_TRUE(RefusedAsNotSupported([&] { missing.SetValueAt("x", 0); }));
    EXPECT_TRUE(RefusedAsNotSupported([&] { missing.SetNullValueAt(1, 0); }));
    EXPECT_TRUE(RefusedAsNotSupported([&] { missing = 5L; }));
    TIMESTAMP_STRUCT stamp{};
    EXPECT_EQ(DulData::DataInvalid, missing.SetValueAt(stamp, 0));
}

TEST(DulDataNotAvailable, CopiesBecomeEmptyColumnsOfTheRememberedType)
{
    struct Case {
        SqlDataType type;
        SqlDataType copied;
    } cases[] = {
        {SqlBinary, SqlVarChar},   {SqlWChar, SqlChar},     {SqlDecimal, SqlDecimal},
        {SqlDouble, SqlDouble},    {SqlTimeStamp, SqlTimeStamp}, {SqlWLongVarChar, SqlLongVarChar},
    };
    for (const Case& c : cases) {
        DulDataNotAvailable missing(c.type, 12, 2);
        std::unique_ptr<DulData> copy(missing.CopyObject());
        EXPECT_EQ(c.copied, copy->GetSqlDataType()) << c.type;
        EXPECT_EQ(0, copy->GetRowCount());
        EXPECT_TRUE(copy->IsNullCapable());
    }
    // For a binary source the declared length of 12 must survive the change to SqlVarChar.
    DulDataNotAvailable binary(SqlBinary, 12, 0);
    std::unique_ptr<DulData> copy(binary.CopyObject());
    EXPECT_EQ(12u, copy->GetLength());
}

TEST(DulDataNotAvailable, SummariesCountEveryRowNull)
{
    DulDataNotAvailable missing(SqlFloat, 15, 0);
    DulData* minimum = nullptr;
    DulData* maximum = nullptr;
    long nullCount = 0;
    DulDoubleData sumColumn(TRUE, TRUE);
    DulDoubleData* sum = &sumColumn;
    // The end row is exclusive: 2 to 7 covers five rows. The minimum and maximum come back as
    // objects the caller must delete.
    missing.CalculateColumnSummaries(2, 7, minimum, maximum, nullCount, sum);
    std::unique_ptr<DulData> low(minimum), high(maximum);
    EXPECT_EQ(5, nullCount);
    EXPECT_TRUE(sumColumn.IsNull(0));
    EXPECT_EQ(SqlFloat, static_cast<DulDataNotAvailable&>(*low).MissingType());
}

} // namespace
