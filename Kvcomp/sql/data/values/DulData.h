// DulData: the abstract base of the typed result columns. One object is one
// column of row-indexed cells of one SQL type, kept in a pair of cell buffers
// (fixed-size cells, variable-length texts) that it owns or shares with a
// container, with the typed operations to set, read, convert and summarise.
#pragma once

#include "DulMemoryBuffer.h"
#include "KvsqlExport.h"
#include "SqlDataType.h"

#include <mfc/CObject.h>
#include <mfc/CString.h>
#include <sqltypes.h>

#include <cstring>

class CArchive;
class DulHugeMemFile;
class DulEditMask;
class DulTimeStampData;
class DulTimeData;
class DulDateData;
class DulFloatData;
class DulRealData;
class DulBigIntData;
class DulIntegerData;
class DulSmallIntData;
class DulTinyIntData;
class DulBitData;
class DulDecimalData;
class DulLongVarCharData;
class DulVarCharData;
class DulCharData;
class DulDoubleData;

// The single-value assignments every column class has: each sets row 0.
#define DUL_DATA_ASSIGNMENTS(class_name)                                                    \
    class_name(const class_name& source) = default;                                         \
    class_name& operator=(const class_name& source)                                         \
    {                                                                                       \
        DulData::operator=(source);                                                         \
        return *this;                                                                       \
    }                                                                                       \
    class_name& operator=(const short& value) { SetValueAt(value, 0); return *this; }       \
    class_name& operator=(const long& value) { SetValueAt(value, 0); return *this; }        \
    class_name& operator=(const double& value) { SetValueAt(value, 0); return *this; }      \
    class_name& operator=(const char* value) { SetValueAt(value, 0); return *this; }

class KVSQL_EXPORT DulData : public CObject {
    DECLARE_DYNAMIC(DulData)
public:
    enum DataErrorStatus {
        DataOk = 0,
        DataTargetFull = 1,
        DataTruncated = 2,
        DataTooManyDigits = 4,
        DataTooManyDecimals = 5,
        DataInvalid = 6,
        DataUnavailable = 7
    };
    enum CategoryOfDataType {
        CategoryNumeric = 0,
        CategoryDate = 3,
        CategoryTime = 4,
        CategoryTimeStamp = 5,
        CategoryCharacter = 6
    };
    // Every cell begins with one of these 16-bit indicators.
    static constexpr unsigned short kValueIndicator = 17;
    static constexpr unsigned short kNullIndicator = 20;

    DulData(const DulData& source);
    ~DulData() override;
    DulData& operator=(const DulData& source);
    // Attributes, and the cells when the column owns its buffers; a damaged
    // archive is refused with an archive exception.
    void Serialize(CArchive& ar) override;
    // Every cell within the buffers, with a known indicator and a text
    // reference inside the variable buffer (for a container that attaches
    // loaded buffers).
    BOOL CellsAreSound() const;

    DulData* CopySharedObject(long columnOffset, const long* rowWidth, DulMemoryBuffer* data,
                              DulMemoryBuffer* variable) const;
    void SetBufferInfo(long columnOffset, const long* rowWidth, DulMemoryBuffer* data,
                       DulMemoryBuffer* variable);

    unsigned short GetScale() const { return fScale; }
    unsigned long GetPrecision() const { return fPrecision; }
    unsigned long GetLength() const { return fLength; }
    unsigned long GetDisplaySize() const { return fDisplaySize; }
    BOOL IsNullCapable() const { return (fFlags & kNullCapableFlag) != 0; }
    long GetRowCount() const { return fRowCount; }
    void SetRowCount(long rowCount) { fRowCount = rowCount; }
    // Where this column's cell starts within a row record.
    long GetColumnOffset() const { return fColumnOffset; }
    // A container takes in only columns that share its buffers.
    BOOL OwnsBuffers() const { return BufferIsOwned(); }
    unsigned long GetStorageLength() const;
    DataErrorStatus RemoveRows(long rowCount);
    // False for a column that takes no nulls; rows never written read as null.
    BOOL IsNull(long row) const;

    virtual BOOL IsEqual(const DulData& other) const;
    virtual DataErrorStatus AppendData(const DulData& source, long firstRow, long reserved,
                                       long count) = 0;
    virtual DataErrorStatus SetNullValueAt(int isNull, long row);
    virtual DulData* CopyObject() const = 0;
    virtual SqlDataType GetSqlDataType() const = 0;
    virtual BOOL IsLengthVariable() const { return FALSE; }
    virtual CategoryOfDataType DataTypeCategory() const { return CategoryNumeric; }
    virtual long GetActualLength(long row) const;
    virtual BOOL ValueFitsInDouble(long row) const;
    virtual DataErrorStatus SetValueAt(const DATE_STRUCT& value, long row);
    virtual DataErrorStatus SetValueAt(const TIME_STRUCT& value, long row);
    virtual DataErrorStatus SetValueAt(const TIMESTAMP_STRUCT& value, long row);
    virtual DataErrorStatus SetValueAt(const char* text, long row);
    virtual DataErrorStatus SetValueAt(const double& value, long row);
    virtual DataErrorStatus SetValueAt(const long& value, long row);
    virtual DataErrorStatus SetValueAt(const short& value, long row);
    virtual DataErrorStatus GetCData(TIMESTAMP_STRUCT& value, int& isNull, long row) const;
    virtual DataErrorStatus GetCData(CString& text, int& isNull, long row, DulEditMask* mask,
                                     short width) const;
    virtual DataErrorStatus GetCData(char* buffer, short bufferSize, int& isNull, long row) const;
    virtual DataErrorStatus GetCData(int& value, int& isNull, long row) const;
    virtual DataErrorStatus GetCData(double& value, int& isNull, long row) const;
    virtual DataErrorStatus GetCData(long& value, int& isNull, long row) const;
    virtual DataErrorStatus GetCData(short& value, int& isNull, long row) const;
    virtual DataErrorStatus GetData(DulTimeStampData& target, long row) const;
    virtual DataErrorStatus GetData(DulTimeData& target, long row) const;
    virtual DataErrorStatus GetData(DulDateData& target, long row) const;
    virtual DataErrorStatus GetData(DulFloatData& target, long row) const;
    virtual DataErrorStatus GetData(DulRealData& target, long row) const;
    virtual DataErrorStatus GetData(DulBigIntData& target, long row) const;
    virtual DataErrorStatus GetData(DulIntegerData& target, long row) const;
    virtual DataErrorStatus GetData(DulSmallIntData& target, long row) const;
    virtual DataErrorStatus GetData(DulTinyIntData& target, long row) const;
    virtual DataErrorStatus GetData(DulBitData& target, long row) const;
    virtual DataErrorStatus GetData(DulDecimalData& target, long row) const;
    virtual DataErrorStatus GetData(DulLongVarCharData& target, long row) const;
    virtual DataErrorStatus GetData(DulVarCharData& target, long row) const;
    virtual DataErrorStatus GetData(DulCharData& target, long row) const;
    virtual DataErrorStatus SetData(const void* data, unsigned long length, int isNull, long row);
    virtual long GetDataValueLength() const { return fCellWidth; }
    virtual int DataCellsEqual(long row1, long row2) const;
    virtual void CalculateColumnSummaries(long firstRow, long endRow, DulData*& minimum,
                                          DulData*& maximum, long& nullCount,
                                          DulDoubleData*& sum) const;

protected:
    DulData();
    DulData(unsigned short scale, unsigned long precision, unsigned long length,
            unsigned long displaySize, int nullCapable, int ownBuffer, long cellWidth);

    void SetScale(unsigned short scale) { fScale = scale; }
    void SetPrecision(unsigned long precision) { fPrecision = precision; }
    void SetLength(unsigned long length) { fLength = length; }
    void SetDisplaySize(unsigned long size) { fDisplaySize = size; }
    void SetNullCapable(int nullCapable);
    BOOL BufferIsOwned() const { return (fFlags & kOwnBufferFlag) != 0; }
    // The older form, read from an archive registered with KvlOrvel30Mgr.
    void SerializeLoadOld(CArchive& ar);

    // A row of -1 is the next new row; any other row is addressed where it
    // is, so a write past the end lands in its own row and the rows it skips
    // over read as null.
    long CalculateDataBufferOffset(long row) const
    {
        return (row < 0 ? fRowCount : row) * RowWidth() + fColumnOffset;
    }
    // The cell of an existing row, or null for a row at or past the row count.
    // Rows skipped over by a later write hold no indicator: they read as null.
    const unsigned char* ReadCell(long row) const
    {
        if (!fData || row < 0 || row >= fRowCount)
            return nullptr;
        auto* cell = static_cast<const unsigned char*>(fData->AddressSpace(CalculateDataBufferOffset(row), fCellWidth));
        return (cell[0] | (cell[1] << 8)) == kValueIndicator ? cell : nullptr;
    }
    // The cell of row (-1 or past the end appends) for writing, with the
    // indicator written and the value bytes past the first covered ones
    // zeroed; the row count follows the write. A cell the write window holds
    // and that skips no rows, as an append mostly is, is served inline.
    DataErrorStatus WriteCell(long row, int isNull, unsigned char*& value, long covered = 0)
    {
        unsigned char* cell = fData && row <= fRowCount
                                  ? fData->WritableInWindow(CalculateDataBufferOffset(row), fCellWidth)
                                  : nullptr;
        if (!cell)
            return WriteCellElsewhere(row, isNull, value, covered);
        value = FillCell(cell, isNull, covered);
        CountWrittenRow(row);
        return DataOk;
    }
    DataErrorStatus AllocateVariableBuffer(long length, void** address, long& offset);
    DataErrorStatus GetActualData(void* buffer, unsigned long bufferSize, unsigned long& copied,
                                  int& isNull, long row) const;
    DataErrorStatus CopyActualData(DulData& target, long row) const;
    // The row's value as GetCData reads it into a double, set into a FLOAT or
    // (narrowed) a REAL target; a failed reading still sets what it gave.
    DataErrorStatus SetDoubleInto(DulFloatData& target, long row) const;
    DataErrorStatus SetDoubleInto(DulRealData& target, long row) const;
    // The row's value as GetCData reads it into a short, set into a SMALLINT
    // or a TINYINT target (capped at ceiling); a failed reading sets nothing.
    DataErrorStatus SetShortInto(DulSmallIntData& target, long row) const;
    DataErrorStatus SetShortInto(DulTinyIntData& target, long row, unsigned char ceiling) const;
    // The text-held types (character, decimal, bigint) share these.
    DataErrorStatus SetTextValue(const char* text, long row);
    DataErrorStatus GetTrimmedText(char* buffer, short size, int& isNull, long row) const;
    // The cell's text cut to 35 characters, as the number readers take it.
    DataErrorStatus GetNumberText(char (&text)[36], int& isNull, long row) const;
    // Minimum and maximum of the texts by byte comparison, set into new
    // columns made by make.
    void TextSummaries(long firstRow, long endRow, DulData*& minimum, DulData*& maximum,
                       long& nullCount, DulData* (*make)(const DulData& source)) const;
    // Asks source to convert each of count rows into this column.
    template <class T>
    DataErrorStatus AppendRows(const DulData& source, long firstRow, long count, T& self)
    {
        if (&source == this || count < 1)
            return DataOk;
        for (long i = 0; i < count; ++i) {
            DataErrorStatus status = source.GetData(self, firstRow + i);
            if (status != DataOk)
                return status;
        }
        return DataOk;
    }

private:
    static constexpr unsigned kNullCapableFlag = 1;
    static constexpr unsigned kOwnBufferFlag = 2;

    void CreateOwnBuffers(long blockSize);
    void DeleteOwnBuffers();
    long RowWidth() const { return BufferIsOwned() || !fRowWidth ? fCellWidth : *fRowWidth; }
    void CountWrittenRow(long row)
    {
        if (row < 0 || row >= fRowCount)
            fRowCount = row < 0 ? fRowCount + 1 : row + 1;
    }
    void ClearSkippedCells(long row);
    DataErrorStatus WriteCellElsewhere(long row, int isNull, unsigned char*& value, long covered);
    // Writes the indicator, zeroes the value bytes past covered ones and
    // gives where the value goes.
    unsigned char* FillCell(unsigned char* cell, int isNull, long covered) const
    {
        unsigned short indicator = isNull ? kNullIndicator : kValueIndicator;
        cell[0] = static_cast<unsigned char>(indicator & 0xFF);
        cell[1] = static_cast<unsigned char>(indicator >> 8);
        if (covered < fCellWidth - 2)
            std::memset(cell + 2 + covered, 0, fCellWidth - 2 - covered);
        return cell + 2;
    }
    void StoreAttributes(CArchive& ar);
    void LoadAttributes(CArchive& ar);
    void LoadOwnBuffers(CArchive& ar);
    void LoadOldRows(DulHugeMemFile& values, DulHugeMemFile& lengths, long rowCount, bool heldAsText);

    DulMemoryBuffer* fData = nullptr;
    DulMemoryBuffer* fVariable = nullptr;
    unsigned fFlags = 0;
    unsigned short fScale = 0;
    unsigned long fPrecision = 0;
    unsigned long fLength = 0;
    unsigned long fDisplaySize = 0;
    const long* fRowWidth = nullptr;
    long fCellWidth = 0;
    long fColumnOffset = 0;
    long fRowCount = 0;
};

// Reads one column of any class; what is read is the caller's.
KVSQL_EXPORT CArchive& operator>>(CArchive& ar, DulData*& column);

