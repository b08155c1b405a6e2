// The cell layer of DulData: addressing rows, writing indicators, and the
// text-reference cells of the types held as text, read whole or trimmed.
#include "DulData.h"

#include "DulMemoryBuffer.h"

#include <mfc/CFileException.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// A text reference: indicator, 32-bit length, 32-bit offset into the
// variable buffer (-1 for null).
constexpr long kTextLengthAt = 2;
constexpr long kTextOffsetAt = 6;

void PutInt32(unsigned char* at, int32_t value)
{
    std::memcpy(at, &value, sizeof value);
}

int32_t GetInt32(const unsigned char* at)
{
    int32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// A full temporary disk and a bad temporary path become statuses; any other
// failure of the buffer passes on to the caller.
template <class Work>
DulData::DataErrorStatus CatchBufferFailure(Work work)
{
    try {
        work();
        return DulData::DataOk;
    } catch (CFileException* error) {
        int cause = error->m_cause;
        if (cause != CFileException::diskFull && cause != CFileException::badPath)
            throw;
        error->Delete();
        return cause == CFileException::diskFull ? DulData::DataTargetFull : DulData::DataInvalid;
    }
}

} // namespace

BOOL DulData::IsNull(long row) const
{
    return IsNullCapable() && ReadCell(row) == nullptr;
}

// Rows a write skips over may hold cells of rows removed before: they are
// zeroed, so they read as null. Past the buffer's used size all is zero.
void DulData::ClearSkippedCells(long row)
{
    for (long skipped = fRowCount; skipped < row; ++skipped) {
        long offset = skipped * RowWidth() + fColumnOffset;
        if (offset >= fData->GetUsedSize())
            break;
        std::memset(fData->AddressSpaceForWrite(offset, fCellWidth), 0, fCellWidth);
    }
}

DulData::DataErrorStatus DulData::WriteCellElsewhere(long row, int isNull, unsigned char*& value, long covered)
{
    if (!fData)
        return DataInvalid;
    long offset = CalculateDataBufferOffset(row);
    unsigned char* cell = nullptr;
    DataErrorStatus status = CatchBufferFailure([&] {
        if (row > fRowCount)
            ClearSkippedCells(row);
        cell = static_cast<unsigned char*>(fData->AddressSpaceForWrite(offset, fCellWidth));
    });
    if (status != DataOk)
        return status;
    value = FillCell(cell, isNull, covered);
    CountWrittenRow(row);
    return DataOk;
}

DulData::DataErrorStatus DulData::AllocateVariableBuffer(long length, void** address, long& offset)
{
    if (!fVariable)
        return DataInvalid;
    return CatchBufferFailure([&] { fVariable->AllocateSpace(length, *address, offset); });
}

DulData::DataErrorStatus DulData::SetData(const void* data, unsigned long length, int isNull,
                                          long row)
{
    // A single value set again must not leave its old text behind.
    if (row == 0 && fRowCount == 1 && fVariable && BufferIsOwned()) {
        fVariable->ClearBuffer();
        fRowCount = 0;
    }
    int32_t textOffset = -1;
    if (!isNull) {
        void* text = nullptr;
        long offset = 0;
        DataErrorStatus status = AllocateVariableBuffer(static_cast<long>(length) + 1, &text, offset);
        if (status != DataOk)
            return status;
        std::memcpy(text, data, length);
        static_cast<char*>(text)[length] = '\0';
        textOffset = static_cast<int32_t>(offset);
    }
    unsigned char* value = nullptr;
    DataErrorStatus status = WriteCell(row, isNull, value, kTextOffsetAt + 4 - 2);
    if (status != DataOk)
        return status;
    PutInt32(value + kTextLengthAt - 2, isNull ? 0 : static_cast<int32_t>(length));
    PutInt32(value + kTextOffsetAt - 2, textOffset);
    return DataOk;
}

DulData::DataErrorStatus DulData::SetNullValueAt(int isNull, long row)
{
    unsigned char* value = nullptr;
    DataErrorStatus status = WriteCell(row, isNull, value);
    if (status == DataOk)
        PutInt32(value + kTextOffsetAt - 2, -1);
    return status;
}

// The text of a text-reference cell; false for a null cell. A reference that
// points outside the variable buffer reads as the empty text.
static bool TextOfCell(const unsigned char* cell, DulMemoryBuffer* variable, const char*& text,
                       unsigned long& length)
{
    static const char empty[] = "";
    text = empty;
    length = 0;
    if (!cell)
        return false;
    int32_t size = GetInt32(cell + kTextLengthAt);
    int32_t offset = GetInt32(cell + kTextOffsetAt);
    if (!variable || size <= 0 || offset < 0 || offset + int64_t(size) >= variable->GetUsedSize() + 1)
        return true;
    text = static_cast<const char*>(variable->AddressSpace(offset, size + 1));
    length = static_cast<unsigned long>(size);
    return true;
}

// Copies the text cut to bufferSize - 1 bytes and ends it; gives the count
// copied with the end.
static unsigned long CopyText(const char* text, unsigned long length, void* buffer, unsigned long bufferSize)
{
    unsigned long copied = std::min(bufferSize, length + 1);
    std::memcpy(buffer, text, copied - 1);
    static_cast<char*>(buffer)[copied - 1] = '\0';
    return copied;
}

long DulData::GetActualLength(long row) const
{
    const char* text;
    unsigned long length;
    TextOfCell(ReadCell(row), fVariable, text, length);
    return static_cast<long>(length);
}

DulData::DataErrorStatus DulData::GetActualData(void* buffer, unsigned long bufferSize,
                                                unsigned long& copied, int& isNull, long row) const
{
    const char* text;
    unsigned long length;
    copied = 0;
    isNull = !TextOfCell(ReadCell(row), fVariable, text, length);
    if (isNull || bufferSize == 0)
        return DataOk;
    copied = CopyText(text, length, buffer, bufferSize);
    return DataOk;
}

DulData::DataErrorStatus DulData::GetTrimmedText(char* buffer, short size, int& isNull, long row) const
{
    if (size < 1) {
        isNull = IsNull(row);
        return DataOk;
    }
    const char* text;
    unsigned long length;
    isNull = !TextOfCell(ReadCell(row), fVariable, text, length);
    if (isNull) {
        buffer[0] = '\0';
        return DataOk;
    }
    unsigned long copied = CopyText(text, length, buffer, static_cast<unsigned long>(size));
    // Measured on the cell's own bytes: the copy just written reads back slowly.
    size_t shown = strnlen(text, copied - 1);
    while (shown > 0 && buffer[shown - 1] == ' ')
        buffer[--shown] = '\0';
    return DataOk;
}

DulData::DataErrorStatus DulData::CopyActualData(DulData& target, long row) const
{
    const char* text;
    unsigned long length;
    bool present = TextOfCell(ReadCell(row), fVariable, text, length);
    // Taken out first: the target may allocate in this very buffer.
    std::string copy(text, length);
    return target.SetData(copy.c_str(), length, !present, -1);
}
