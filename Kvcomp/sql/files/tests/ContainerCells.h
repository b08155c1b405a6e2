// The cells of a data container as a report shows them one to one, for the
// writers' tests; and the texts the writers and the format tables ask for.
#pragma once

#include "DulDataContainer.h"
#include "DulReportCells.h"

#include <DulString.h>
#include <mfc/KvHooks.h>

class ContainerCells : public DulReportCells {
public:
    explicit ContainerCells(DulDataContainer* data) : fData(data) {}

    long TotalDataRows() const override { return fData ? fData->TotalNumberOfRows() : 0; }
    BOOL RowExists(long row) const override
    {
        return fData && fData->RowExists(row, 1) == DulDataContainer::kRowExists;
    }
    int CellTypeCategory(int c, long) override { return fData->ColumnDataTypeCategory(c); }
    BOOL ValueFitsInDouble(int c, long row) const override { return fData->ValueFitsInDouble(c, row); }
    DulData::DataErrorStatus GetDataAt(int c, long row, DulString& value, DulEditMask* mask) override
    {
        int isNull = 0;
        DulData::DataErrorStatus status = fData->GetValueAt(c, row, value, isNull, mask, -1);
        if (isNull && !mask)
            value.SetNull(1);
        return status;
    }
    DulData::DataErrorStatus GetDataAt(int c, long row, int& value, int& isNull) override
    {
        return fData->GetValueAt(c, row, value, isNull);
    }
    DulData::DataErrorStatus GetDataAt(int c, long row, double& value, int& isNull) override
    {
        return fData->GetValueAt(c, row, value, isNull);
    }
    DulData::DataErrorStatus GetDataAt(int c, long row, char*& buffer, short size, int& isNull) override
    {
        return fData->GetValueAt(c, row, buffer, size, isNull);
    }
    unsigned long ColumnLength(int c) const override { return fData->ColumnLength(c); }
    unsigned long ColumnPrecision(int c) const override { return fData->ColumnPrecision(c); }
    unsigned short ColumnScale(int c) const override { return fData->ColumnScale(c); }
    long GetColumnLength(int c) const override
    {
        SqlDataType type = fData->ColumnDataType(c);
        return type == SqlDouble || type == SqlReal ? 33 : static_cast<long>(fData->ColumnDisplaySize(c));
    }

private:
    DulDataContainer* fData;
};

// The English texts of the data files and the SQL components, installed as
// the string loader for the life of the object.
class DataFileTextLoader {
public:
    DataFileTextLoader();
    ~DataFileTextLoader();

private:
    KvStringLoader fPrevious;
};
