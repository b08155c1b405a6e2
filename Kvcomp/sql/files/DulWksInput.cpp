/*
 * Recognises worksheet files by their start record and decodes their records one at a time for the
 * base class. Each Decode answers with the kind of record it met: the end, a cell, a range passed
 * on through SetRange, one to pass over, or a bad one that is too short for its fields. Field
 * lengths are tested before the fields are read, since the accessors of DulSheetRecord do not test
 * them. The WK3 reader can settle its code page only at the start record, so that record has to
 * come before the labels.
 */
#include "DulWksInputFile.h"

#include <mfc/CFile.h>

#include <cmath>

namespace {

// Worksheet labels hold at most 512 bytes, a character of the DOS code
// page taking up to three bytes of UTF-8.
constexpr long kColumnLength = 1536;
constexpr unsigned kEndOpcode = 0x0001;

unsigned U16At(const unsigned char* bytes, size_t at)
{
    return bytes[at] | bytes[at + 1] << 8;
}

// The start record of the file has version at offset 4 (and 4 at offset 6
// when size is 30).
int HasStart(CFile* file, unsigned version, UINT size)
{
    unsigned char bytes[30];
    file->Seek(0, CFile::begin);
    // The file must hold more than the start record alone: 6 bytes are a header and a version, 30
    // the whole WK3 record.
    if (file->Read(bytes, size) != size || file->GetLength() <= size || U16At(bytes, 0) != 0)
        return 0;
    return U16At(bytes, 4) == version && (size < 30 || U16At(bytes, 6) == 4);
}

// The label's text after its prefix, up to its terminating zero; false
// when the record holds no zero.
bool LabelText(const DulSheetRecord& record, size_t prefixAt, std::string& text)
{
    if (!record.Has(prefixAt, 1))
        return false;
    // The search starts behind the prefix character, so an empty label, a prefix followed at once
    // by zero, gives an empty text and not a failure.
    size_t end = record.body.find('\0', prefixAt + 1);
    if (end == std::string::npos)
        return false;
    text = record.body.substr(prefixAt + 1, end - prefixAt - 1);
    return true;
}

} // namespace

DulWksInputFile::DulWksInputFile(CFile* file, DulDataContainer* container, ReadOptions options)
    : DulSheetInputFile(file, container, options), fCodePage(DulSheetCodePage::WorksheetCodePageName())
{
}

DulWksInputFile::~DulWksInputFile() = default;

int DulWksInputFile::IsFileFormat(CFile* file)
{
    return HasStart(file, 0x0404, 6);
}

int DulWk1InputFile::IsFileFormat(CFile* file)
{
    return HasStart(file, 0x0406, 6);
}

DulSheetInputFile::Decoded DulWksInputFile::Decode(const DulSheetRecord& record, Cell& cell)
{
    if (record.number == kEndOpcode)
        return kEnd;
    // The record stores column before row, while SetRange takes both rows first and then both
    // columns.
    if (record.number == 0x0006)
        return record.Has(0, 8) ? SetRange(record.U16(2), record.U16(6), record.U16(0), record.U16(4), kColumnLength)
                                : kBad;
    if (record.number < 0x000C || record.number > 0x000F)
        return kOther;
    if (!record.Has(0, 5))
        return kBad;
    // Clears what the previous record left, so a blank cell carries no old value. The five bytes
    // checked above are a format byte, which is not used, the column and the row; values start at
    // offset 5.
    cell = Cell();
    cell.column = record.U16(1);
    cell.row = record.U16(3);
    switch (record.number) {
    case 0x000C:
        return kCell;
    case 0x000D:
        if (!record.Has(5, 2))
            return kBad;
        cell.kind = Cell::kInteger;
        // The cast restores the sign: 0xFFFF reads as -1.
        cell.integer = static_cast<int16_t>(record.U16(5));
        return kCell;
    case 0x000E:
        if (!record.Has(5, 8))
            return kBad;
        cell.kind = Cell::kDouble;
        cell.number = record.Double(5);
        return kCell;
    default: {
        std::string text;
        if (!LabelText(record, 5, text))
            return kBad;
        cell.kind = Cell::kText;
        cell.text = fCodePage.ToUtf8(text.data(), text.size());
        return kCell;
    }
    }
}

// CP437 holds until DecodeStart replaces the converter to suit the character set byte.
DulWk3InputFile::DulWk3InputFile(CFile* file, DulDataContainer* container, ReadOptions options)
    : DulSheetInputFile(file, container, options), fCodePage(new DulSheetCodePage("CP437"))
{
}

DulWk3InputFile::~DulWk3InputFile() = default;

int DulWk3InputFile::IsFileFormat(CFile* file)
{
    return HasStart(file, 0x1000, 30);
}

int DulWk4InputFile::IsFileFormat(CFile* file)
{
    return HasStart(file, 0x1002, 30);
}

// The range is the start record's first and last cell; character set 16
// marks texts of code page 932.
DulSheetInputFile::Decoded DulWk3InputFile::DecodeStart(const DulSheetRecord& record)
{
    // 17 bytes reach just as far as the character set at offset 16, the last field used here.
    if (!record.Has(0, 17))
        return kBad;
    fCodePage.reset(new DulSheetCodePage(record.U8(16) == 16 ? "CP932" : "CP437"));
    return SetRange(record.U16(4), record.U16(8), record.U8(7), record.U8(11), kColumnLength);
}

DulSheetInputFile::Decoded DulWk3InputFile::Decode(const DulSheetRecord& record, Cell& cell)
{
    if (record.number == kEndOpcode)
        return kEnd;
    if (record.number == 0x0000)
        return DecodeStart(record);
    if (record.number < 0x0014 || record.number > 0x0018)
        return kOther;
    if (!record.Has(0, 4))
        return kBad;
    // Here the row comes first and the column is a single byte at offset 3, so values start at
    // offset 4. The numbers 0x0014 and 0x0015 end in the default case as cells without a value.
    cell = Cell();
    cell.row = record.U16(0);
    cell.column = record.U8(3);
    std::string text;
    switch (record.number) {
    case 0x0016:
        if (!LabelText(record, 4, text))
            return kBad;
        cell.kind = Cell::kText;
        cell.text = fCodePage->ToUtf8(text.data(), text.size());
        return kCell;
    case 0x0017:
        if (!record.Has(4, 10))
            return kBad;
        cell.kind = Cell::kDouble;
        cell.number = ExtendedValue(record, 4);
        return kCell;
    case 0x0018:
        if (!record.Has(4, 2))
            return kBad;
        cell.kind = Cell::kDouble;
        cell.number = SmallNumber(record.U16(4));
        return kCell;
    default:
        return kCell;
    }
}

double DulWk3InputFile::ExtendedValue(const DulSheetRecord& record, size_t at)
{
    uint64_t mantissa = record.U64(at);
    unsigned exponent = record.U16(at + 8);
    if ((exponent & 0x7FFF) == 0x7FFF) {
        // The shift drops the integer bit: if nothing else is set the value is an infinity,
        // otherwise a NaN.
        double special = (mantissa << 1) == 0 ? HUGE_VAL : std::nan("");
        return (exponent & 0x8000) ? -special : special;
    }
    // Mantissas of 0 and 1 read as zero, which also keeps 0 away from __builtin_clzll.
    if ((mantissa >> 1) == 0)
        return 0.0;
    int highest = 63 - __builtin_clzll(mantissa);
    // A double holds 53 significant bits. The lower ones are cleared first, so the conversion cuts
    // towards zero instead of rounding; with bit 63 set these are the low 11 bits.
    if (highest > 52)
        mantissa &= ~((uint64_t(1) << (highest - 52)) - 1);
    // The mantissa counts as a whole number, hence the extra 63: for 1.0 it is 2^63 with exponent
    // 16383, and 2^63 times 2^-63 gives 1.
    double value = std::ldexp(static_cast<double>(mantissa), static_cast<int>(exponent & 0x7FFF) - 16383 - 63);
    return (exponent & 0x8000) ? -value : value;
}

double DulWk3InputFile::SmallNumber(unsigned value)
{
    static const double kFactors[] = {5000, 500, 0.05, 0.005, 0.0005, 0.00005, 0.0625, 0.015625};
    int16_t signedValue = static_cast<int16_t>(value);
    // An odd value holds a factor index in bits 1 to 3 and a signed count above them: 0x0025 has
    // index 2 and count 2, so 2 * 0.05 = 0.1. An even value is a signed integer in the upper 15
    // bits: 0xFFFE gives -1.
    if (value & 1)
        return (signedValue >> 4) * kFactors[(value >> 1) & 7];
    return signedValue >> 1;
}
