// The character column types CHAR, VARCHAR and LONG VARCHAR: texts held in
// the variable buffer, read back whole, cut to a buffer or as numbers.
#pragma once

#include "DulData.h"

// What the types held as text share (the character types here, DECIMAL,
// NUMERIC and BIGINT); not a column type of its own.
class KVSQL_EXPORT DulTextColumn : public DulData {
public:
    DataErrorStatus SetValueAt(const char* text, long row) override;
    DataErrorStatus SetValueAt(const double& value, long row) override;
    DataErrorStatus SetValueAt(const long& value, long row) override;
    DataErrorStatus SetValueAt(const short& value, long row) override;
    // Into a buffer trailing blanks are removed; as a whole text they stay.
    DataErrorStatus GetCData(char* buffer, short bufferSize, int& isNull, long row) const override;
    DataErrorStatus GetCData(CString& text, int& isNull, long row, DulEditMask* mask,
                             short width) const override;
    DataErrorStatus GetCData(double& value, int& isNull, long row) const override;
    DataErrorStatus GetCData(long& value, int& isNull, long row) const override;
    DataErrorStatus GetCData(short& value, int& isNull, long row) const override;
    using DulData::GetCData;
    DataErrorStatus GetData(DulCharData& target, long row) const override;
    DataErrorStatus GetData(DulVarCharData& target, long row) const override;
    DataErrorStatus GetData(DulLongVarCharData& target, long row) const override;
    // Into the numeric columns the text is read as a number; the target's
    // own range checks are not applied.
    DataErrorStatus GetData(DulFloatData& target, long row) const override;
    DataErrorStatus GetData(DulRealData& target, long row) const override;
    DataErrorStatus GetData(DulIntegerData& target, long row) const override;
    DataErrorStatus GetData(DulSmallIntData& target, long row) const override;
    DataErrorStatus GetData(DulTinyIntData& target, long row) const override;
    using DulData::GetData;
    CategoryOfDataType DataTypeCategory() const override { return CategoryCharacter; }
    BOOL ValueFitsInDouble(long) const override { return FALSE; }

protected:
    DulTextColumn() = default;
    DulTextColumn(const DulTextColumn& source) = default;
    DulTextColumn(unsigned long length, int nullCapable, int ownBuffer);
};

class KVSQL_EXPORT DulCharData : public DulTextColumn {
    DECLARE_SERIAL(DulCharData)
public:
    DulCharData(unsigned long length, int nullCapable, int ownBuffer);
    DUL_DATA_ASSIGNMENTS(DulCharData)

    DataErrorStatus AppendData(const DulData& source, long firstRow, long reserved,
                               long count) override;
    DulData* CopyObject() const override { return new DulCharData(*this); }
    SqlDataType GetSqlDataType() const override { return SqlChar; }
    // Trailing blanks are not kept: a text of blanks becomes the empty text.
    DataErrorStatus SetData(const void* data, unsigned long length, int isNull, long row) override;
    // A null leaves the buffer as it was; values are not trimmed on reading.
    DataErrorStatus GetCData(char* buffer, short bufferSize, int& isNull, long row) const override;
    using DulTextColumn::GetCData;
    void CalculateColumnSummaries(long firstRow, long endRow, DulData*& minimum,
                                  DulData*& maximum, long& nullCount,
                                  DulDoubleData*& sum) const override;

protected:
    DulCharData() = default;
};

class KVSQL_EXPORT DulVarCharData : public DulTextColumn {
    DECLARE_SERIAL(DulVarCharData)
public:
    DulVarCharData(unsigned long length, int nullCapable, int ownBuffer);
    DUL_DATA_ASSIGNMENTS(DulVarCharData)

    DataErrorStatus AppendData(const DulData& source, long firstRow, long reserved,
                               long count) override;
    DulData* CopyObject() const override { return new DulVarCharData(*this); }
    SqlDataType GetSqlDataType() const override { return SqlVarChar; }
    BOOL IsLengthVariable() const override { return TRUE; }
    void CalculateColumnSummaries(long firstRow, long endRow, DulData*& minimum,
                                  DulData*& maximum, long& nullCount,
                                  DulDoubleData*& sum) const override;

protected:
    DulVarCharData() = default;
};

class KVSQL_EXPORT DulLongVarCharData : public DulTextColumn {
    DECLARE_SERIAL(DulLongVarCharData)
public:
    DulLongVarCharData(unsigned long length, int nullCapable, int ownBuffer);
    DUL_DATA_ASSIGNMENTS(DulLongVarCharData)

    DataErrorStatus AppendData(const DulData& source, long firstRow, long reserved,
                               long count) override;
    DulData* CopyObject() const override { return new DulLongVarCharData(*this); }
    SqlDataType GetSqlDataType() const override { return SqlLongVarChar; }
    BOOL IsLengthVariable() const override { return TRUE; }
    // Long texts are not read as a short.
    DataErrorStatus GetCData(short& value, int& isNull, long row) const override;
    using DulTextColumn::GetCData;
    void CalculateColumnSummaries(long firstRow, long endRow, DulData*& minimum,
                                  DulData*& maximum, long& nullCount,
                                  DulDoubleData*& sum) const override;

protected:
    DulLongVarCharData() = default;
};
