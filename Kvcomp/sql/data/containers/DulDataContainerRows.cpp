// The rows of a container: existence, removal, the row count after appends.
#include "DulDataContainer.h"

// Answers whether a row exists and keeps the container's row count, the columns' own counts and
// the change counter in step when rows are removed or their number is set.
int DulDataContainer::RowExists(long row, int) const
{
    bool exists = row < fRowCount || (row == 0x7FFFFFFF && fRowCount > 0);
    return row >= 0 && exists ? kRowExists : kRowDoesNotExist;
}

void DulDataContainer::SetCellBufferSize(long blockSize)
{
    fData.SetBufferSize(blockSize);
    fVariable.SetBufferSize(blockSize);
}

void DulDataContainer::RemoveAllDataRows()
{
    ++fChanges;
    fData.ClearBuffer();
    fVariable.ClearBuffer();
    for (auto& column : fColumns)
        column->SetRowCount(0);
    fRowCount = 0;
}

void DulDataContainer::SetNumberOfRows(long rowCount)
{
    ++fChanges;
    // Only larger counts are cut: with rowCount 5, columns holding 7 and 3 rows end at 5 and 3.
    for (auto& column : fColumns)
        if (column->GetRowCount() > rowCount)
            column->SetRowCount(rowCount);
    fRowCount = rowCount;
}

DulData::DataErrorStatus DulDataContainer::SetValueAt(int c, const DulData& source, long sourceRow)
{
    // The value is appended to column c; no existing cell is addressed.
    return Appended(c, fColumns[c]->AppendData(source, sourceRow, 0, 1));
}
