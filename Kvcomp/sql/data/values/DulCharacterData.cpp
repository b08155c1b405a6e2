/*
 * Keeps column values as text and converts them on the way in and out. Numbers being set are
 * written out as text and passed to SetTextValue; number reads fetch the text with GetNumberText
 * and parse it. The GetData forms copy the text unchanged into another character column, or read
 * it as a number for a numeric one. The concrete types add their own trimming, refusals and
 * factories for the summary columns on top of this shared path.
 */
#include "DulCharacterData.h"

#include "DulApproximateData.h"
#include "DulIntegerData.h"
#include "DulNumberText.h"

#include <algorithm>
#include <cstdint>

// The base named here is DulData, because DulTextColumn has no run-time class of its own. IsKindOf
// can therefore test for DulData or a concrete type, but not for the shared text class.
IMPLEMENT_SERIAL(DulCharData, DulData, 1)
IMPLEMENT_SERIAL(DulVarCharData, DulData, 1)
IMPLEMENT_SERIAL(DulLongVarCharData, DulData, 1)

namespace {

// The fixed cell does not grow with the declared length, since the text itself lies in the
// variable buffer.
constexpr long kTextCellWidth = 10;

// Precisions above what the readers take are as good as unlimited.
short ReaderPrecision(unsigned long precision)
{
    // The limit comes before the cast because a large precision would not survive it: 40000 would
    // turn into -25536 as a 16-bit short, whereas here it becomes 999.
    return static_cast<short>(std::min<unsigned long>(precision, 999));
}

} // namespace

// The length also serves as precision and display size, and the scale is 0; the long and short
// readers below get their precision from this.
DulTextColumn::DulTextColumn(unsigned long length, int nullCapable, int ownBuffer)
    : DulData(0, length, length, length, nullCapable, ownBuffer, kTextCellWidth)
{
}

DulData::DataErrorStatus DulTextColumn::SetValueAt(const char* text, long row)
{
    return SetTextValue(text, row);
}

DulData::DataErrorStatus DulTextColumn::SetValueAt(const double& value, long row)
{
    char text[40];
    return SetTextValue(ftoa(value, 15, text), row);
}

DulData::DataErrorStatus DulTextColumn::SetValueAt(const long& value, long row)
{
    // The sign and 19 digits of the lowest 64-bit long need 21 bytes with the terminator.
    char text[24];
    return SetTextValue(ltda(value, 0, text), row);
}

DulData::DataErrorStatus DulTextColumn::SetValueAt(const short& value, long row)
{
    char text[24];
    return SetTextValue(stda(value, 0, text), row);
}

DulData::DataErrorStatus DulTextColumn::GetCData(char* buffer, short bufferSize,
                                                      int& isNull, long row) const
{
    return GetTrimmedText(buffer, bufferSize, isNull, row);
}

DulData::DataErrorStatus DulTextColumn::GetCData(CString& text, int& isNull, long row,
                                                      DulEditMask* mask, short width) const
{
    // Formatting by an edit mask is left to the base class; the direct path below ignores the
    // width.
    if (mask)
        return DulData::GetCData(text, isNull, row, mask, width);
    // One more than the text length, for the terminator.
    unsigned long size = static_cast<unsigned long>(GetActualLength(row)) + 1;
    unsigned long copied = 0;
    char* buffer = text.GetBuffer(static_cast<int>(size));
    // ReleaseBuffer without a length measures the string by its terminator. Ending the buffer here
    // first makes the result the empty text if the read writes nothing.
    buffer[0] = '\0';
    GetActualData(buffer, size, copied, isNull, row);
    text.ReleaseBuffer();
    return DataOk;
}

// The number readers leave the value as they made it, whether or not the text
// was a number of their form.
DulData::DataErrorStatus DulTextColumn::GetCData(double& value, int& isNull, long row) const
{
    char text[36];
    // Set before the read, so a null yields 0 with isNull set. The caller must look at isNull to
    // tell it from a stored 0.
    value = 0.0;
    GetNumberText(text, isNull, row);
    if (!isNull)
        atod(text, &value);
    return DataOk;
}

DulData::DataErrorStatus DulTextColumn::GetCData(long& value, int& isNull, long row) const
{
    char text[36];
    value = 0;
    GetNumberText(text, isNull, row);
    // Unlike the double form, the integer readers are also given the column's precision and scale.
    if (!isNull)
        atdl(text, ReaderPrecision(GetPrecision()), GetScale(), &value);
    return DataOk;
}

DulData::DataErrorStatus DulTextColumn::GetCData(short& value, int& isNull, long row) const
{
    char text[36];
    value = 0;
    GetNumberText(text, isNull, row);
    if (!isNull)
        atds(text, ReaderPrecision(GetPrecision()), GetScale(), &value);
    return DataOk;
}

DulData::DataErrorStatus DulTextColumn::GetData(DulCharData& target, long row) const
{
    // The text goes over as it is, with no detour through a number or through the trimming of the
    // buffer form of GetCData.
    return CopyActualData(target, row);
}

DulData::DataErrorStatus DulTextColumn::GetData(DulVarCharData& target, long row) const
{
    return CopyActualData(target, row);
}

DulData::DataErrorStatus DulTextColumn::GetData(DulLongVarCharData& target, long row) const
{
    return CopyActualData(target, row);
}

DulData::DataErrorStatus DulTextColumn::GetData(DulFloatData& target, long row) const
{
    return SetDoubleInto(target, row);
}

DulData::DataErrorStatus DulTextColumn::GetData(DulRealData& target, long row) const
{
    return SetDoubleInto(target, row);
}

DulData::DataErrorStatus DulTextColumn::GetData(DulIntegerData& target, long row) const
{
    long value = 0;
    int isNull = 0;
    GetCData(value, isNull, row);
    // SetData gets the address and size of this local, so it must have the four bytes of an
    // INTEGER value; a long has eight on 64-bit Unix systems.
    int32_t stored = static_cast<int32_t>(value);
    return target.SetData(&stored, sizeof stored, isNull, -1);
}

DulData::DataErrorStatus DulTextColumn::GetData(DulSmallIntData& target, long row) const
{
    return SetShortInto(target, row);
}

DulData::DataErrorStatus DulTextColumn::GetData(DulTinyIntData& target, long row) const
{
    return SetShortInto(target, row, 255);
}

DulCharData::DulCharData(unsigned long length, int nullCapable, int ownBuffer)
    : DulTextColumn(length, nullCapable, ownBuffer)
{
}

DulData::DataErrorStatus DulCharData::AppendData(const DulData& source, long firstRow, long,
                                                 long count)
{
    // Here *this has the concrete type, which the GetData overloads name. In DulTextColumn the
    // same expression would be a plain DulTextColumn, so the concrete types repeat this call.
    return AppendRows(source, firstRow, count, *this);
}

DulData::DataErrorStatus DulCharData::SetData(const void* data, unsigned long length, int isNull,
                                              long row)
{
    const char* text = static_cast<const char*>(data);
    // The null test comes first so that the data of a null is never touched. "ab" followed by two
    // blanks is stored with length 2, and three blanks with length 0. Trimming here is what lets
    // the buffer form of GetCData read without trimming.
    while (!isNull && length > 0 && text[length - 1] == ' ')
        --length;
    return DulData::SetData(data, length, isNull, row);
}

DulData::DataErrorStatus DulCharData::GetCData(char* buffer, short bufferSize, int& isNull,
                                               long row) const
{
    unsigned long copied = 0;
    // A buffer without room for a terminator is not written, but the null state is still reported.
    // The test must precede the cast below, which would turn a negative size into a huge one.
    if (bufferSize < 1) {
        isNull = IsNull(row);
        return DataOk;
    }
    return GetActualData(buffer, static_cast<unsigned long>(bufferSize), copied, isNull, row);
}

// Factory passed to TextSummaries for the minimum and maximum columns. They are nullable, own
// their buffers and have the source's length, so a value of the source fits.
template <class T>
static DulData* MakeLike(const DulData& source)
{
    return new T(source.GetLength(), TRUE, TRUE);
}

void DulCharData::CalculateColumnSummaries(long firstRow, long endRow, DulData*& minimum,
                                           DulData*& maximum, long& nullCount,
                                           DulDoubleData*&) const
{
    // Text has no sum, so that argument stays as the caller passed it.
    TextSummaries(firstRow, endRow, minimum, maximum, nullCount, MakeLike<DulCharData>);
}

DulVarCharData::DulVarCharData(unsigned long length, int nullCapable, int ownBuffer)
    : DulTextColumn(length, nullCapable, ownBuffer)
{
}

DulData::DataErrorStatus DulVarCharData::AppendData(const DulData& source, long firstRow, long,
                                                    long count)
{
    return AppendRows(source, firstRow, count, *this);
}

void DulVarCharData::CalculateColumnSummaries(long firstRow, long endRow, DulData*& minimum,
                                              DulData*& maximum, long& nullCount,
                                              DulDoubleData*&) const
{
    TextSummaries(firstRow, endRow, minimum, maximum, nullCount, MakeLike<DulVarCharData>);
}

DulLongVarCharData::DulLongVarCharData(unsigned long length, int nullCapable, int ownBuffer)
    : DulTextColumn(length, nullCapable, ownBuffer)
{
}

DulData::DataErrorStatus DulLongVarCharData::AppendData(const DulData& source, long firstRow,
                                                        long, long count)
{
    return AppendRows(source, firstRow, count, *this);
}

DulData::DataErrorStatus DulLongVarCharData::GetCData(short&, int&, long) const
{
    // Neither argument is written, so a caller must check the status before using the value or the
    // null flag.
    return DataInvalid;
}

void DulLongVarCharData::CalculateColumnSummaries(long firstRow, long endRow, DulData*& minimum,
                                                  DulData*& maximum, long& nullCount,
                                                  DulDoubleData*&) const
{
    TextSummaries(firstRow, endRow, minimum, maximum, nullCount, MakeLike<DulLongVarCharData>);
}
