// DulFixedColumn: what the column types with a fixed-size binary value in the
// cell share (the integer, floating-point, date and time types): the value
// follows the indicator, and a null cell holds zeros.
#pragma once

#include "DulData.h"

#include <cstring>

class KVSQL_EXPORT DulFixedColumn : public DulData {
public:
    // Copies the value's size of bytes from data; length is not used.
    DataErrorStatus SetData(const void* data, unsigned long length, int isNull, long row) final;
    DataErrorStatus SetNullValueAt(int isNull, long row) override;
    long GetActualLength(long) const final { return GetDataValueLength() - 2; }
    long GetDataValueLength() const final { return DulData::GetDataValueLength(); }
    int DataCellsEqual(long row1, long row2) const override;

protected:
    DulFixedColumn() = default;
    DulFixedColumn(const DulFixedColumn& source) = default;
    DulFixedColumn(unsigned short scale, unsigned long precision, unsigned long length,
                   unsigned long displaySize, int nullCapable, int ownBuffer, long cellWidth);

    // What SetData does, with the value's size known here.
    template <class T>
    DataErrorStatus StoreValue(const T& value, long row)
    {
        unsigned char* cell = nullptr;
        if (sizeof value != static_cast<size_t>(GetActualLength(row)))
            return SetData(&value, sizeof value, 0, row);
        DataErrorStatus status = WriteCell(row, 0, cell, sizeof value);
        if (status == DataOk)
            std::memcpy(cell, &value, sizeof value);
        return status;
    }
    // The value of row; false (and zero) for a null or unwritten cell.
    template <class T>
    bool LoadValue(T& value, long row) const
    {
        value = T();
        const unsigned char* cell = ReadCell(row);
        if (!cell)
            return false;
        if (sizeof value <= static_cast<size_t>(GetActualLength(row)))
            std::memcpy(&value, cell + 2, sizeof value);
        else
            std::memcpy(&value, cell + 2, static_cast<size_t>(GetActualLength(row)));
        return true;
    }
    // An empty text stores a null where nulls are allowed.
    DataErrorStatus StoreEmptyText(long row);
    // Compares two present values of this column: -1, 0 or 1.
    virtual int CompareValues(long row1, long row2) const = 0;

    // Rows of the smallest and largest values in [firstRow, endRow) (the first
    // kept on ties), the null count and the double total; false when the
    // range holds no value.
    bool FindExtremes(long firstRow, long endRow, long& minRow, long& maxRow, long& nullCount,
                      double& total) const;
    // Row 0 of a summary column: the value of row, or a null when none found.
    template <class T>
    void CopyValueTo(DulFixedColumn& target, bool found, long row) const
    {
        T value;
        if (found && LoadValue(value, row))
            target.StoreValue(value, 0);
        else
            target.SetNullValueAt(1, 0);
    }
    static void SetSum(DulDoubleData* sum, bool found, double total);
    // The summaries of [firstRow, endRow) for a column whose cell holds a T;
    // lowest and highest (new, empty columns of this type) get the extremes.
    template <class T>
    void SummarizeInto(DulFixedColumn* lowest, DulFixedColumn* highest, long firstRow,
                       long endRow, DulData*& minimum, DulData*& maximum, long& nullCount,
                       DulDoubleData*& sum) const
    {
        long low = -1, high = -1;
        double total = 0.0;
        bool found = FindExtremes(firstRow, endRow, low, high, nullCount, total);
        CopyValueTo<T>(*lowest, found, low);
        CopyValueTo<T>(*highest, found, high);
        minimum = lowest;
        maximum = highest;
        SetSum(sum, found, total);
    }
};

// The three-way comparison of two values.
template <class T>
int CompareOrdered(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}
