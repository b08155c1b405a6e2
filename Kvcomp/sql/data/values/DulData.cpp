/*
 * Manages the storage behind a column: a cell buffer and a variable buffer, either owned by the
 * column or lent by a container. The own-buffer flag records which, and decides whether the
 * buffers are deleted when the column is destroyed or rebound. Copying follows the same split:
 * owned buffers are duplicated, while CopySharedObject makes a column of the same type and binds
 * it to buffers the caller supplies.
 */
#include "DulData.h"

#include "DulMemoryBuffer.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(DulData, CObject)

namespace {

constexpr long kSharedCopyBlockSize = 8192;

} // namespace

DulData::DulData() = default;

DulData::DulData(unsigned short scale, unsigned long precision, unsigned long length,
                 unsigned long displaySize, int nullCapable, int ownBuffer, long cellWidth)
    : fScale(scale), fPrecision(precision), fLength(length), fDisplaySize(displaySize),
      fCellWidth(cellWidth)
{
    SetNullCapable(nullCapable);
    // Without own buffers the column has no storage until SetBufferInfo lends it some.
    if (ownBuffer)
        CreateOwnBuffers(-1);
}

DulData::DulData(const DulData& source)
    : CObject(), fScale(source.fScale), fPrecision(source.fPrecision), fLength(source.fLength),
      fDisplaySize(source.fDisplaySize), fCellWidth(source.fCellWidth),
      fColumnOffset(source.fColumnOffset), fRowCount(source.fRowCount)
{
    SetNullCapable(source.IsNullCapable());
    if (source.BufferIsOwned() && source.fData) {
        fData = new DulMemoryBuffer(*source.fData);
        fVariable = new DulMemoryBuffer(*source.fVariable);
        fFlags |= kOwnBufferFlag;
    } else {
        // The cells of a shared column belong to its container.
        CreateOwnBuffers(kSharedCopyBlockSize);
        // The new buffers are empty, so the row count taken over from the source would name rows
        // that do not exist.
        fRowCount = 0;
    }
}

DulData::~DulData()
{
    DeleteOwnBuffers();
}

DulData& DulData::operator=(const DulData& source)
{
    // The self test keeps a column from appending its own rows while reading them.
    if (this != &source)
        AppendData(source, 0, 0, source.GetRowCount());
    return *this;
}

void DulData::CreateOwnBuffers(long blockSize)
{
    // Replaces the pointers without freeing them, so the column must not own buffers at this
    // point.
    fData = new DulMemoryBuffer;
    fVariable = new DulMemoryBuffer;
    fData->SetBufferSize(blockSize);
    fVariable->SetBufferSize(blockSize);
    fFlags |= kOwnBufferFlag;
}

void DulData::DeleteOwnBuffers()
{
    if (BufferIsOwned()) {
        delete fData;
        delete fVariable;
    }
    // Lent buffers are merely forgotten. Clearing pointers and flag makes a second call harmless.
    fData = fVariable = nullptr;
    fFlags &= ~kOwnBufferFlag;
}

void DulData::SetNullCapable(int nullCapable)
{
    fFlags = nullCapable ? (fFlags | kNullCapableFlag) : (fFlags & ~kNullCapableFlag);
}

DulData* DulData::CopySharedObject(long columnOffset, const long* rowWidth, DulMemoryBuffer* data,
                                   DulMemoryBuffer* variable) const
{
    // The run-time class yields the concrete column type, whose default constructor leaves the
    // settings to be filled in below. The rows are not counted over.
    auto* copy = static_cast<DulData*>(GetRuntimeClass()->CreateObject());
    if (!copy)
        return nullptr;
    copy->SetNullCapable(IsNullCapable());
    copy->fLength = fLength;
    copy->fScale = fScale;
    copy->fPrecision = fPrecision;
    copy->fDisplaySize = fDisplaySize;
    copy->fCellWidth = GetDataValueLength();
    copy->SetBufferInfo(columnOffset, rowWidth, data, variable);
    return copy;
}

void DulData::SetBufferInfo(long columnOffset, const long* rowWidth, DulMemoryBuffer* data,
                            DulMemoryBuffer* variable)
{
    // Must come before the new pointers are stored: otherwise owned buffers would leak and the
    // flag would have the lent ones deleted later.
    DeleteOwnBuffers();
    fData = data;
    fVariable = variable;
    // Kept as a pointer, so the caller's row width must outlive its use by this column.
    fRowWidth = rowWidth;
    if (columnOffset != -1)
        fColumnOffset = columnOffset;
}

unsigned long DulData::GetStorageLength() const
{
    switch (GetSqlDataType()) {
    case SqlChar:
    case SqlVarChar:
    case SqlLongVarChar:
    case SqlBigInt:
    case SqlDecimal:
    case SqlNumeric:
        // Types held as text need a byte for the terminator: CHAR of length 10 takes 11.
        return fLength + 1;
    default:
        return fLength;
    }
}

DulData::DataErrorStatus DulData::RemoveRows(long rowCount)
{
    // The argument is the number of rows to keep. With 5 rows, 3 leaves 3, 8 changes nothing and a
    // negative number leaves 0; the buffers are not touched.
    if (rowCount < fRowCount)
        fRowCount = std::max(rowCount, 0L);
    return DataOk;
}
