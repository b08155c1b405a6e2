// The exact numeric column types held as text: DECIMAL and NUMERIC (checked
// decimal texts) and BIGINT (integer texts), with the exact decimal text
// arithmetic their summaries and the numeric masks use.
#pragma once

#include "DulCharacterData.h"

class DulString;

class KVSQL_EXPORT DulDecimalData : public DulTextColumn {
    DECLARE_SERIAL(DulDecimalData)
public:
    DulDecimalData(unsigned short scale, unsigned long precision, int nullCapable, int ownBuffer);
    DUL_DATA_ASSIGNMENTS(DulDecimalData)

    DataErrorStatus AppendData(const DulData& source, long firstRow, long reserved,
                               long count) override;
    DulData* CopyObject() const override { return new DulDecimalData(*this); }
    SqlDataType GetSqlDataType() const override { return SqlDecimal; }
    CategoryOfDataType DataTypeCategory() const override { return CategoryNumeric; }
    BOOL ValueFitsInDouble(long) const override { return GetPrecision() < 33; }
    // A sign, digits and at most one point: 4 for more digits than the
    // precision, 5 for more decimals than the scale, 6 for anything else.
    DataErrorStatus SetValueAt(const char* text, long row) override;
    // Numbers are written in fixed form with the scale's decimals and checked
    // like a text.
    DataErrorStatus SetValueAt(const double& value, long row) override;
    DataErrorStatus SetValueAt(const long& value, long row) override;
    DataErrorStatus SetValueAt(const short& value, long row) override;
    using DulData::SetValueAt;
    DataErrorStatus GetData(DulDecimalData& target, long row) const override;
    using DulTextColumn::GetData;
    void CalculateColumnSummaries(long firstRow, long endRow, DulData*& minimum,
                                  DulData*& maximum, long& nullCount,
                                  DulDoubleData*& sum) const override;

    // total becomes total + addend, exactly, for decimal texts of any length.
    static void SumDecimals(CString& total, const CString& addend);
    // Moves the decimal point of text by power places.
    static void Factor10(DulString& text, int power);

protected:
    DulDecimalData() = default;
    // The status a decimal text would get in this column; length receives
    // the text's length once it is read to its end.
    DataErrorStatus CheckDecimalText(const char* text, size_t& length) const;
};

class KVSQL_EXPORT DulNumericData : public DulDecimalData {
    DECLARE_SERIAL(DulNumericData)
public:
    DulNumericData(unsigned short scale, unsigned long precision, int nullCapable, int ownBuffer);
    DUL_DATA_ASSIGNMENTS(DulNumericData)

    DulData* CopyObject() const override { return new DulNumericData(*this); }
    SqlDataType GetSqlDataType() const override { return SqlNumeric; }

protected:
    DulNumericData() = default;
};

class KVSQL_EXPORT DulBigIntData : public DulTextColumn {
    DECLARE_SERIAL(DulBigIntData)
public:
    DulBigIntData(int nullCapable, int ownBuffer);
    DUL_DATA_ASSIGNMENTS(DulBigIntData)

    DataErrorStatus AppendData(const DulData& source, long firstRow, long reserved,
                               long count) override;
    DulData* CopyObject() const override { return new DulBigIntData(*this); }
    SqlDataType GetSqlDataType() const override { return SqlBigInt; }
    CategoryOfDataType DataTypeCategory() const override { return CategoryNumeric; }
    // An optional sign followed only by digits.
    DataErrorStatus SetValueAt(const char* text, long row) override;
    // A double beyond the 64-bit range is refused, never cut.
    DataErrorStatus SetValueAt(const double& value, long row) override;
    using DulTextColumn::SetValueAt;
    DataErrorStatus GetData(DulBigIntData& target, long row) const override;
    using DulTextColumn::GetData;
    void CalculateColumnSummaries(long firstRow, long endRow, DulData*& minimum,
                                  DulData*& maximum, long& nullCount,
                                  DulDoubleData*& sum) const override;

protected:
    DulBigIntData() = default;
};
