// The older archive form of the columns (documents of the older query
// product): the values and their lengths in two memory files, then the
// attributes. Every length and count is checked against the files.
#include "DulData.h"

#include "DulDataShape.h"
#include "DulHugeMemFile.h"
#include "DulMemoryBuffer.h"

#include <mfc/CArchive.h>

#include <cstdint>
#include <vector>

namespace {

[[noreturn]] void Damaged()
{
    AfxThrowArchiveException(CArchiveException::badSchema);
}

// The ODBC SQL types the older form keeps as text with a terminator.
bool HeldAsText(short odbcType)
{
    switch (odbcType) {
    case 1:  // CHAR
    case 12: // VARCHAR
    case 2:  // NUMERIC
    case 3:  // DECIMAL
    case -1: // LONG VARCHAR
    case -5: // BIGINT
        return true;
    default:
        return false;
    }
}

} // namespace

void DulData::SerializeLoadOld(CArchive& ar)
{
    DulHugeMemFile values(1024, 0), lengths(1024, 0);
    values.Serialize(ar);
    lengths.Serialize(ar);
    short odbcType;
    WORD scale;
    DWORD precision, length, displaySize, skipped;
    LONG rowCount;
    BYTE nullCapable, owned;
    ar >> odbcType >> scale >> precision >> length >> displaySize >> skipped >> rowCount >> skipped
       >> nullCapable >> owned;
    if (rowCount < 0 || int64_t(rowCount) * 4 > int64_t(lengths.GetLength()) ||
        !DulShapeFits(GetSqlDataType(), {scale, precision, length, displaySize}))
        Damaged();
    fScale = scale;
    fPrecision = precision;
    fLength = length;
    fDisplaySize = displaySize;
    SetNullCapable(nullCapable);
    if (BufferIsOwned()) {
        fData->ClearBuffer();
        fVariable->ClearBuffer();
    } else {
        fData = fVariable = nullptr; // shared buffers stay their container's
        CreateOwnBuffers(8192);
    }
    fCellWidth = DulCellWidthOf(GetSqlDataType());
    fColumnOffset = 0;
    fRowCount = 0;
    // The stored type must keep its values as this class does.
    bool heldAsText = GetStorageLength() != fLength;
    if (HeldAsText(odbcType) != heldAsText)
        Damaged();
    LoadOldRows(values, lengths, rowCount, heldAsText);
}

void DulData::LoadOldRows(DulHugeMemFile& values, DulHugeMemFile& lengths, long rowCount,
                          bool heldAsText)
{
    std::vector<char> bytes;
    for (long row = 0; row < rowCount; ++row) {
        int32_t size = 0;
        lengths.Seek(4 * row, CFile::begin);
        lengths.ReadHuge(&size, sizeof size);
        if (size == -1) {
            SetNullValueAt(1, -1);
            continue;
        }
        int64_t stored = int64_t(size) + (heldAsText ? 1 : 0);
        // A fixed-size value must be the type's own size.
        if (size < 0 || stored > int64_t(values.GetLength() - values.GetPosition()) ||
            (!heldAsText && size != GetActualLength(-1)))
            Damaged();
        bytes.resize(static_cast<size_t>(stored) + 1);
        values.ReadHuge(bytes.data(), static_cast<unsigned long>(stored));
        if (SetData(bytes.data(), static_cast<unsigned long>(stored) - (heldAsText ? 1 : 0), 0, -1) !=
            DataOk)
            Damaged();
    }
}
