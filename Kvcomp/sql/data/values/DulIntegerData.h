// The binary integer column types BIT, TINYINT, SMALLINT and INTEGER: the
// value in the cell, range-checked when set, read back as numbers or text.
#pragma once

#include "DulFixedColumn.h"

// What BIT, TINYINT and SMALLINT share: every reading goes through a short.
class KVSQL_EXPORT DulShortValuedColumn : public DulFixedColumn {
public:
    // The text of the value with the scale's implied decimals; a null cell
    // gives the text of 0 with the null flag set.
    DataErrorStatus GetCData(char* buffer, short bufferSize, int& isNull, long row) const override;
    DataErrorStatus GetCData(double& value, int& isNull, long row) const override;
    DataErrorStatus GetCData(long& value, int& isNull, long row) const override;
    DataErrorStatus GetCData(short& value, int& isNull, long row) const override;
    using DulData::GetCData;
    // A value outside the type's range is refused (status 6), never cut.
    DataErrorStatus SetValueAt(const char* text, long row) override;
    DataErrorStatus SetValueAt(const double& value, long row) override;
    DataErrorStatus SetValueAt(const long& value, long row) override;
    DataErrorStatus SetValueAt(const short& value, long row) override;
    using DulData::SetValueAt;
    DataErrorStatus GetData(DulFloatData& target, long row) const override;
    DataErrorStatus GetData(DulRealData& target, long row) const override;
    DataErrorStatus GetData(DulIntegerData& target, long row) const override;
    DataErrorStatus GetData(DulSmallIntData& target, long row) const override;
    DataErrorStatus GetData(DulTinyIntData& target, long row) const override;
    using DulData::GetData;

protected:
    using DulFixedColumn::DulFixedColumn;
    DulShortValuedColumn(const DulShortValuedColumn& source) = default;
    // The value of row; false (and 0) for a null cell.
    virtual bool ReadShort(short& value, long row) const = 0;
    // The type's values: at most digits digits, from low to high.
    struct ShortRange {
        short digits, low, high;
    };
    virtual ShortRange ValueRange() const = 0;
    // Stores a value already checked against the range.
    virtual DataErrorStatus StoreShort(short value, long row) = 0;
    // The byte a TINYINT target gets: the low byte unless a wider type says more.
    virtual unsigned char TinyIntByte(short value) const;
    int CompareValues(long row1, long row2) const override;
    template <class T>
    void MakeSummaries(T* lowest, T* highest, long firstRow, long endRow, DulData*& minimum,
                       DulData*& maximum, long& nullCount, DulDoubleData*& sum) const;
};

class KVSQL_EXPORT DulBitData : public DulShortValuedColumn {
    DECLARE_SERIAL(DulBitData)
public:
    DulBitData(int nullCapable, int ownBuffer);
    DUL_DATA_ASSIGNMENTS(DulBitData)

    DataErrorStatus AppendData(const DulData& source, long firstRow, long reserved,
                               long count) override;
    DulData* CopyObject() const override { return new DulBitData(*this); }
    SqlDataType GetSqlDataType() const override { return SqlBit; }
    DataErrorStatus GetCData(int& value, int& isNull, long row) const override;
    using DulShortValuedColumn::GetCData;
    DataErrorStatus GetData(DulBitData& target, long row) const override;
    using DulShortValuedColumn::GetData;
    void CalculateColumnSummaries(long firstRow, long endRow, DulData*& minimum,
                                  DulData*& maximum, long& nullCount,
                                  DulDoubleData*& sum) const override;

protected:
    DulBitData() = default;
    bool ReadShort(short& value, long row) const override;
    ShortRange ValueRange() const override { return {1, 0, 1}; }
    DataErrorStatus StoreShort(short value, long row) override;
};

class KVSQL_EXPORT DulTinyIntData : public DulShortValuedColumn {
    DECLARE_SERIAL(DulTinyIntData)
public:
    DulTinyIntData(int nullCapable, int ownBuffer);
    DUL_DATA_ASSIGNMENTS(DulTinyIntData)

    DataErrorStatus AppendData(const DulData& source, long firstRow, long reserved,
                               long count) override;
    DulData* CopyObject() const override { return new DulTinyIntData(*this); }
    SqlDataType GetSqlDataType() const override { return SqlTinyInt; }
    void CalculateColumnSummaries(long firstRow, long endRow, DulData*& minimum,
                                  DulData*& maximum, long& nullCount,
                                  DulDoubleData*& sum) const override;

protected:
    DulTinyIntData() = default;
    bool ReadShort(short& value, long row) const override;
    ShortRange ValueRange() const override { return {3, -127, 127}; }
    DataErrorStatus StoreShort(short value, long row) override;
};

class KVSQL_EXPORT DulSmallIntData : public DulShortValuedColumn {
    DECLARE_SERIAL(DulSmallIntData)
public:
    DulSmallIntData(int nullCapable, int ownBuffer);
    DUL_DATA_ASSIGNMENTS(DulSmallIntData)

    DataErrorStatus AppendData(const DulData& source, long firstRow, long reserved,
                               long count) override;
    DulData* CopyObject() const override { return new DulSmallIntData(*this); }
    SqlDataType GetSqlDataType() const override { return SqlSmallInt; }
    void CalculateColumnSummaries(long firstRow, long endRow, DulData*& minimum,
                                  DulData*& maximum, long& nullCount,
                                  DulDoubleData*& sum) const override;

protected:
    DulSmallIntData() = default;
    bool ReadShort(short& value, long row) const override;
    ShortRange ValueRange() const override { return {5, -32768, 32767}; }
    DataErrorStatus StoreShort(short value, long row) override;
    unsigned char TinyIntByte(short value) const override;
};

class KVSQL_EXPORT DulIntegerData : public DulFixedColumn {
    DECLARE_SERIAL(DulIntegerData)
public:
    DulIntegerData(int nullCapable, int ownBuffer);
    DUL_DATA_ASSIGNMENTS(DulIntegerData)

    DataErrorStatus AppendData(const DulData& source, long firstRow, long reserved,
                               long count) override;
    DulData* CopyObject() const override { return new DulIntegerData(*this); }
    SqlDataType GetSqlDataType() const override { return SqlInteger; }
    DataErrorStatus SetValueAt(const char* text, long row) override;
    // A double whose whole part is outside the 32-bit range is refused
    // (status 6), as a long or a text is.
    DataErrorStatus SetValueAt(const double& value, long row) override;
    DataErrorStatus SetValueAt(const long& value, long row) override;
    DataErrorStatus SetValueAt(const short& value, long row) override;
    using DulData::SetValueAt;
    // A null cell leaves the buffer as it was.
    DataErrorStatus GetCData(char* buffer, short bufferSize, int& isNull, long row) const override;
    DataErrorStatus GetCData(double& value, int& isNull, long row) const override;
    DataErrorStatus GetCData(long& value, int& isNull, long row) const override;
    DataErrorStatus GetCData(short& value, int& isNull, long row) const override;
    using DulData::GetCData;
    DataErrorStatus GetData(DulFloatData& target, long row) const override;
    DataErrorStatus GetData(DulRealData& target, long row) const override;
    DataErrorStatus GetData(DulIntegerData& target, long row) const override;
    DataErrorStatus GetData(DulSmallIntData& target, long row) const override;
    DataErrorStatus GetData(DulTinyIntData& target, long row) const override;
    using DulData::GetData;
    void CalculateColumnSummaries(long firstRow, long endRow, DulData*& minimum,
                                  DulData*& maximum, long& nullCount,
                                  DulDoubleData*& sum) const override;

protected:
    DulIntegerData() = default;
    int CompareValues(long row1, long row2) const override;
};
