// The archive form of DulData: the attributes, the cells of a column that
// owns its buffers, and the checks that refuse a damaged archive.
#include "DulData.h"

#include "DulDataShape.h"
#include "DulMemoryBuffer.h"
#include "KvlOrvel30Mgr.h"

#include <mfc/CArchive.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr WORD kFormatMarker = 0xFFFE;
constexpr WORD kLongMarker = 0xFFFF;
constexpr long kSharedBlockSize = 8192;

[[noreturn]] void Damaged()
{
    AfxThrowArchiveException(CArchiveException::badSchema);
}

// Copied bytewise because a text's size and offset sit at bytes 2 and 6 of its cell, where a
// 32-bit read need not be aligned.
int32_t Int32At(const unsigned char* at)
{
    int32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

} // namespace

CArchive& operator>>(CArchive& ar, DulData*& column)
{
    // Only a column, and never one read before: the caller owns what it gets.
    column = static_cast<DulData*>(ar.ReadOwnedObject(RUNTIME_CLASS(DulData)));
    return ar;
}

void DulData::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        StoreAttributes(ar);
    else
        LoadAttributes(ar);
}

void DulData::StoreAttributes(CArchive& ar)
{
    // The casts fix each field's width in the archive, and LoadAttributes reads the same types in
    // the same order, so both must change together. The owned byte precedes the buffers because it
    // tells the loader whether they follow.
    ar << kFormatMarker << static_cast<WORD>(fScale) << static_cast<DWORD>(fPrecision)
       << static_cast<DWORD>(fLength) << static_cast<DWORD>(fDisplaySize)
       << static_cast<LONG>(fRowCount) << static_cast<BYTE>(IsNullCapable() ? 1 : 0)
       << static_cast<BYTE>(BufferIsOwned() ? 1 : 0);
    if (BufferIsOwned()) {
        fData->Serialize(ar);
        fVariable->Serialize(ar);
    }
    ar << static_cast<LONG>(fCellWidth) << static_cast<LONG>(fColumnOffset)
       << static_cast<LONG>(fRowCount);
}

void DulData::LoadAttributes(CArchive& ar)
{
    WORD marker, scale;
    DWORD precision, length, displaySize;
    LONG rowCount, cellWidth, columnOffset;
    BYTE nullCapable, owned;
    // Asked before anything is read: the older form begins with its two memory files, not with a
    // marker.
    if (IsOrvel30(&ar)) {
        SerializeLoadOld(ar);
        return;
    }
    ar >> marker;
    if (marker == kLongMarker)
        ar >> marker;
    ar >> scale >> precision >> length >> displaySize >> rowCount >> nullCapable >> owned;
    fScale = scale;
    fPrecision = precision;
    fLength = length;
    fDisplaySize = displaySize;
    SetNullCapable(nullCapable);
    if (owned)
        LoadOwnBuffers(ar);
    else
        DeleteOwnBuffers(); // its container attaches its buffers
    // This second row count replaces the one read ahead of the buffers.
    ar >> cellWidth >> columnOffset >> rowCount;
    if (cellWidth != DulCellWidthOf(GetSqlDataType()) || columnOffset < 0 || rowCount < 0 ||
        !DulShapeFits(GetSqlDataType(), {scale, precision, length, displaySize}))
        Damaged();
    // Set before the cell check below, which finds the cells through these three fields.
    fCellWidth = cellWidth;
    fColumnOffset = columnOffset;
    fRowCount = rowCount;
    // A column with shared buffers has none attached at this point, so only owned cells are
    // checked.
    if (BufferIsOwned() && !CellsAreSound())
        Damaged();
}

void DulData::LoadOwnBuffers(CArchive& ar)
{
    if (!BufferIsOwned()) {
        fData = fVariable = nullptr; // shared buffers stay their container's
        CreateOwnBuffers(kSharedBlockSize);
    }
    fData->Serialize(ar);
    fVariable->Serialize(ar);
}

// Every cell lies inside the data buffer, carries a known indicator, and a
// text it refers to lies inside the variable buffer.
BOOL DulData::CellsAreSound() const
{
    // An empty column passes even with no buffers attached.
    if (fRowCount == 0)
        return TRUE;
    if (!fData || !fVariable || fCellWidth < 2)
        return FALSE;
    // The last row needs only its own cell, not a full record: 3 rows of width 20, offset 4 and
    // cell width 10 end at 2 * 20 + 4 + 10 = 54. The 64-bit sum keeps a huge stored count from
    // wrapping past the test.
    int64_t end = int64_t(fRowCount - 1) * RowWidth() + fColumnOffset + fCellWidth;
    if (RowWidth() < fCellWidth || end > fData->GetUsedSize())
        return FALSE;
    bool textCells = GetStorageLength() != fLength;
    for (long row = 0; row < fRowCount; ++row) {
        auto* cell = static_cast<const unsigned char*>(
            fData->AddressSpace(CalculateDataBufferOffset(row), fCellWidth));
        unsigned indicator = cell[0] | (cell[1] << 8);
        // Zero is accepted because rows skipped by a later write hold no indicator and read as
        // null.
        if (indicator != 0 && indicator != kValueIndicator && indicator != kNullIndicator)
            return FALSE;
        if (textCells && indicator == kValueIndicator) {
            // The extra byte is the terminator: size 5 at offset 10 needs 16 used bytes. Null
            // cells are passed over, since their offset is -1.
            int64_t size = Int32At(cell + 2), offset = Int32At(cell + 6);
            if (size < 0 || offset < 0 || offset + size + 1 > fVariable->GetUsedSize())
                return FALSE;
        }
    }
    return TRUE;
}
