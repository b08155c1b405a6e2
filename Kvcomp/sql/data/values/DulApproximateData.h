// The approximate numeric column types REAL, FLOAT and DOUBLE: binary
// floating-point values in the cell, read back as numbers or as text with
// the type's significant digits.
#pragma once

#include "DulFixedColumn.h"

// What the three share; the value type of the cell is float or double.
template <class Value>
class KVSQL_EXPORT DulFloatingColumn : public DulFixedColumn {
public:
    // These setters overwrite the value of a given row; the cell holds a Value, so text and
    // integers must be converted to float or double first.
    DataErrorStatus SetValueAt(const char* text, long row) override;
    DataErrorStatus SetValueAt(const double& value, long row) override;
    DataErrorStatus SetValueAt(const long& value, long row) override;
    DataErrorStatus SetValueAt(const short& value, long row) override;
    // The GetCData forms declared here would hide the inherited ones, among them the CString form
    // with its edit mask; the using declaration below keeps those callable.
    DataErrorStatus GetCData(char* buffer, short bufferSize, int& isNull, long row) const override;
    DataErrorStatus GetCData(double& value, int& isNull, long row) const override;
    DataErrorStatus GetCData(long& value, int& isNull, long row) const override;
    DataErrorStatus GetCData(short& value, int& isNull, long row) const override;
    using DulData::GetCData;
    // The static type of the target picks the overload. A DulDoubleData also fits the DulFloatData
    // form, since it derives from that class.
    DataErrorStatus GetData(DulFloatData& target, long row) const override;
    DataErrorStatus GetData(DulRealData& target, long row) const override;
    DataErrorStatus GetData(DulIntegerData& target, long row) const override;
    DataErrorStatus GetData(DulSmallIntData& target, long row) const override;
    DataErrorStatus GetData(DulTinyIntData& target, long row) const override;
    using DulData::GetData;

protected:
    DulFloatingColumn() = default;
    DulFloatingColumn(const DulFloatingColumn& source) = default;
    DulFloatingColumn(unsigned long precision, unsigned long displaySize, int nullCapable,
                      int ownBuffer);
    int CompareValues(long row1, long row2) const override;
};

// The member bodies are not in this header. These lines keep including units from instantiating
// the template, so one source file must instantiate both forms explicitly or the link fails.
extern template class DulFloatingColumn<float>;
extern template class DulFloatingColumn<double>;

// Widening a float shows its binary error: the float nearest 0.1 becomes 0.100000001490116 as a
// double, while its 7-digit text reads back as 0.1. The double columns have no such step and so do
// not override that form.
class KVSQL_EXPORT DulRealData : public DulFloatingColumn<float> {
    DECLARE_SERIAL(DulRealData)
public:
    DulRealData(int nullCapable, int ownBuffer);
    DUL_DATA_ASSIGNMENTS(DulRealData)

    DataErrorStatus AppendData(const DulData& source, long firstRow, long reserved,
                               long count) override;
    // The caller owns the new object. The DulData copy constructor duplicates owned buffers, but
    // the copy of a column on shared buffers starts with no rows.
    DulData* CopyObject() const override { return new DulRealData(*this); }
    SqlDataType GetSqlDataType() const override { return SqlReal; }
    // The value as its 7-digit text reads, not the float's own binary value.
    DataErrorStatus GetCData(double& value, int& isNull, long row) const override;
    using DulFloatingColumn<float>::GetCData;
    // The sum is typed DulDoubleData, so the total of a REAL column is carried in double cells,
    // not float ones.
    void CalculateColumnSummaries(long firstRow, long endRow, DulData*& minimum,
                                  DulData*& maximum, long& nullCount,
                                  DulDoubleData*& sum) const override;

protected:
    // Serves the CreateObject that DECLARE_SERIAL adds; the column settings and buffers must
    // follow, as DulData::CopySharedObject supplies them.
    DulRealData() = default;
};

class KVSQL_EXPORT DulFloatData : public DulFloatingColumn<double> {
    DECLARE_SERIAL(DulFloatData)
public:
    DulFloatData(int nullCapable, int ownBuffer);
    DUL_DATA_ASSIGNMENTS(DulFloatData)

    DataErrorStatus AppendData(const DulData& source, long firstRow, long reserved,
                               long count) override;
    DulData* CopyObject() const override { return new DulFloatData(*this); }
    SqlDataType GetSqlDataType() const override { return SqlFloat; }
    void CalculateColumnSummaries(long firstRow, long endRow, DulData*& minimum,
                                  DulData*& maximum, long& nullCount,
                                  DulDoubleData*& sum) const override;

protected:
    DulFloatData() = default;
};

// Shares the double cells, AppendData and the summaries of DulFloatData; what differs is the type
// it reports and the class it copies itself to.
class KVSQL_EXPORT DulDoubleData : public DulFloatData {
    DECLARE_SERIAL(DulDoubleData)
public:
    DulDoubleData(int nullCapable, int ownBuffer);
    DUL_DATA_ASSIGNMENTS(DulDoubleData)

    DulData* CopyObject() const override { return new DulDoubleData(*this); }
    SqlDataType GetSqlDataType() const override { return SqlDouble; }

protected:
    DulDoubleData() = default;
};
