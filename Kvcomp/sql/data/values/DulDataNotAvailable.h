// DulDataNotAvailable: the column a container puts where a column's values
// are not available. It holds no cells, remembers the type the values would
// have had, and answers reads with status 7 and the null flag.
#pragma once

#include "DulData.h"

class KVSQL_EXPORT DulDataNotAvailable : public DulData {
    DECLARE_SERIAL(DulDataNotAvailable)
public:
    DulDataNotAvailable(SqlDataType type, long precision, short scale);
    DulDataNotAvailable(const DulDataNotAvailable& source) = default;
    DulDataNotAvailable& operator=(const DulDataNotAvailable& source);
    // Writing a placeholder is a caller's error: these throw
    // CNotSupportedException.
    DulDataNotAvailable& operator=(const short& value);
    DulDataNotAvailable& operator=(const long& value);
    DulDataNotAvailable& operator=(const double& value);
    DulDataNotAvailable& operator=(const char* value);

    SqlDataType MissingType() const { return fType; }
    DataErrorStatus AppendData(const DulData& source, long firstRow, long reserved,
                               long count) override;
    DataErrorStatus SetNullValueAt(int isNull, long row) override;
    // An empty owning column of the class of the remembered type.
    DulData* CopyObject() const override;
    SqlDataType GetSqlDataType() const override { return SqlAllTypes; }
    long GetActualLength(long) const override { return 0; }
    DataErrorStatus SetValueAt(const char* text, long row) override;
    DataErrorStatus SetValueAt(const double& value, long row) override;
    DataErrorStatus SetValueAt(const long& value, long row) override;
    DataErrorStatus SetValueAt(const short& value, long row) override;
    using DulData::SetValueAt;
    DataErrorStatus GetCData(CString& text, int& isNull, long row, DulEditMask* mask,
                             short width) const override;
    DataErrorStatus GetCData(char* buffer, short bufferSize, int& isNull, long row) const override;
    DataErrorStatus GetCData(double& value, int& isNull, long row) const override;
    DataErrorStatus GetCData(long& value, int& isNull, long row) const override;
    DataErrorStatus GetCData(short& value, int& isNull, long row) const override;
    using DulData::GetCData;
    DataErrorStatus GetData(DulFloatData& target, long row) const override;
    DataErrorStatus GetData(DulRealData& target, long row) const override;
    DataErrorStatus GetData(DulSmallIntData& target, long row) const override;
    DataErrorStatus GetData(DulTinyIntData& target, long row) const override;
    using DulData::GetData;
    virtual DataErrorStatus GetData(DulDataNotAvailable& target, long row) const;
    DataErrorStatus SetData(const void* data, unsigned long length, int isNull, long row) override;
    long GetDataValueLength() const override { return 0; }
    int DataCellsEqual(long, long) const override { return 0; }
    void CalculateColumnSummaries(long firstRow, long endRow, DulData*& minimum,
                                  DulData*& maximum, long& nullCount,
                                  DulDoubleData*& sum) const override;

protected:
    DulDataNotAvailable();

private:
    // Marks row of target null where it takes nulls; always status 7.
    static DataErrorStatus MarkUnavailable(DulData& target, long row);

    SqlDataType fType = SqlAllTypes;
    unsigned short fScale = 0;
    long fPrecision = 0;
};
