/*
 * Answers cell, column and page-break queries by passing them to the data container the report
 * points at. The constructor, UpdateData and SetData set that pointer. RowExists accepts a report
 * without data, but the cell and type queries use the pointer directly and need a container first.
 */
#include "DulReport.h"

#include <DulString.h>

IMPLEMENT_SERIAL(DulReport, CObject, 1)

DulReport::DulReport(DulDataContainer* data) : fData(data) {}

// The copy points at the same container, so just one of the reports may call DeleteResults. The
// lock count is not copied and starts at 0.
DulReport::DulReport(const DulReport& source) : CObject(), fData(source.fData) {}

DulReport::~DulReport() = default;

DulReport& DulReport::operator=(const DulReport& source)
{
    VirtualAssignOp(&source);
    return *this;
}

CObject* DulReport::VirtualCopyCtor() const
{
    return new DulReport(*this);
}

void DulReport::VirtualAssignOp(const void* source)
{
    fData = static_cast<const DulReport*>(source)->fData;
}

void DulReport::Serialize(CArchive&) {}

void DulReport::UpdateData(DulDataContainer* data, int)
{
    // The previous container is not deleted; whoever calls this still has to account for it.
    fData = data;
}

void DulReport::DeleteResults()
{
    delete fData;
    fData = nullptr;
}

long DulReport::GetColumnLength(int c) const
{
    SqlDataType type = fData->ColumnDataType(c);
    return type == SqlDouble || type == SqlReal ? 33 : static_cast<long>(fData->ColumnDisplaySize(c));
}

BOOL DulReport::RowExists(long row) const
{
    return fData && fData->RowExists(row, 1) == DulDataContainer::kRowExists;
}

int DulReport::CellTypeCategory(int c, long)
{
    return fData->ColumnDataTypeCategory(c);
}

BOOL DulReport::ValueFitsInDouble(int c, long row) const
{
    return fData->ValueFitsInDouble(c, row);
}

DulData::DataErrorStatus DulReport::GetDataAt(int c, long row, char*& buffer, short size, int& isNull)
{
    return fData->GetValueAt(c, row, buffer, size, isNull);
}

DulData::DataErrorStatus DulReport::GetDataAt(int c, long row, double& value, int& isNull)
{
    return fData->GetValueAt(c, row, value, isNull);
}

DulData::DataErrorStatus DulReport::GetDataAt(int c, long row, int& value, int& isNull)
{
    return fData->GetValueAt(c, row, value, isNull);
}

DulData::DataErrorStatus DulReport::GetDataAt(int c, long row, DulString& value, DulEditMask* mask)
{
    int isNull = 0;
    DulData::DataErrorStatus status = fData->GetValueAt(c, row, value, isNull, mask, -1);
    // With a mask, value keeps whatever the container produced for the null cell.
    if (isNull && !mask)
        value.SetNull(TRUE);
    return status;
}

void DulReport::AddPageBreak(CDWordArray& breaks, long row)
{
    if (row == 0)
        return;
    // Only the last entry is compared, so duplicates are caught when rows arrive in ascending
    // order.
    if (breaks.GetSize() > 0 && breaks[breaks.GetSize() - 1] == static_cast<DWORD>(row))
        return;
    breaks.Add(static_cast<DWORD>(row));
}

void DulReport::CalculatePageBreaks(long first, long last, CDWordArray& breaks, long rowsPerPage) const
{
    if (rowsPerPage < 1) // the page count would never fall
        return;
    // The row last is exclusive. With first 0, last 25 and 10 rows per page, pages is 2.5 and the
    // loop visits 0, 10 and 20; AddPageBreak drops 0, leaving 10 and 20. With last 20 the only
    // break is 10.
    double pages = static_cast<double>(last - first) / static_cast<double>(rowsPerPage);
    for (long row = first; pages > 0; row += rowsPerPage, pages -= 1)
        AddPageBreak(breaks, row);
}
