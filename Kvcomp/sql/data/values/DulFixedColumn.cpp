/*
 * Stores, compares and summarises fixed-size values in a column of cells. Writes go through
 * WriteCell, which points the caller at the place for the value bytes, and reads test ReadCell for
 * a null pointer to recognise a null cell. Ordering of present values is left to the derived
 * type's CompareValues, which is called here after nulls have been ruled out.
 */
#include "DulFixedColumn.h"

#include "DulApproximateData.h"

#include <algorithm>
#include <cstring>

DulFixedColumn::DulFixedColumn(unsigned short scale, unsigned long precision,
                               unsigned long length, unsigned long displaySize, int nullCapable,
                               int ownBuffer, long cellWidth)
    : DulData(scale, precision, length, displaySize, nullCapable, ownBuffer, cellWidth)
{
}

DulData::DataErrorStatus DulFixedColumn::SetData(const void* data, unsigned long, int isNull,
                                                 long row)
{
    unsigned char* value = nullptr;
    long length = isNull ? 0 : GetActualLength(row);
    DataErrorStatus status = WriteCell(row, isNull, value, length);
    // For a null, data is not read, so the caller may pass a null pointer there.
    if (status == DataOk && !isNull)
        std::memcpy(value, data, length);
    return status;
}

DulData::DataErrorStatus DulFixedColumn::SetNullValueAt(int isNull, long row)
{
    unsigned char* value = nullptr;
    return WriteCell(row, isNull, value);
}

DulData::DataErrorStatus DulFixedColumn::StoreEmptyText(long row)
{
    return IsNullCapable() ? SetNullValueAt(1, row) : DataInvalid;
}

int DulFixedColumn::DataCellsEqual(long row1, long row2) const
{
    bool null1 = ReadCell(row1) == nullptr;
    bool null2 = ReadCell(row2) == nullptr;
    // Two nulls count as equal and a null sorts before a value, so CompareValues sees present
    // values only.
    if (null1 || null2)
        return null1 == null2 ? 0 : (null1 ? -1 : 1);
    return CompareValues(row1, row2);
}

bool DulFixedColumn::FindExtremes(long firstRow, long endRow, long& minRow, long& maxRow,
                                  long& nullCount, double& total) const
{
    nullCount = 0;
    total = 0.0;
    minRow = maxRow = -1;
    for (long row = std::max(firstRow, 0L); row < endRow; ++row) {
        double value = 0.0;
        int isNull = 0;
        // A cell that cannot be read as a double is counted with the nulls. Rows holding 5, null,
        // 2, 2 give minRow 2, maxRow 0, nullCount 1 and total 9.
        if (!ReadCell(row) || GetCData(value, isNull, row) != DataOk || isNull) {
            ++nullCount;
            continue;
        }
        total += value;
        if (minRow < 0 || CompareValues(row, minRow) < 0)
            minRow = row;
        if (maxRow < 0 || CompareValues(row, maxRow) > 0)
            maxRow = row;
    }
    return minRow >= 0;
}

void DulFixedColumn::SetSum(DulDoubleData* sum, bool found, double total)
{
    if (!sum)
        return;
    if (found)
        sum->SetValueAt(total, 0);
    else
        sum->SetNullValueAt(1, 0);
}
