/*
 * Recognises BIFF2, BIFF3 and BIFF4 worksheets by their BOF and turns their records into a cell
 * range and cell values. Decoding is shared by the three versions, because the record number
 * itself tells which layout a record has. Decode sorts out dimensions, code page and end of file,
 * and passes the rest to DecodeCell, which reads the position and leaves the value to DecodeValue
 * and its helpers. Texts are converted with fCodePage, which is state kept between records, so a
 * code page record affects the texts decoded after it.
 */
#include "DulBiffInputFile.h"

#include <mfc/CFile.h>

#include <algorithm>
#include <iterator>

namespace {

constexpr long kColumnLength = 32767;
constexpr unsigned kEof = 0x000A;
constexpr unsigned kCodePage = 0x0042;

// An unknown code gives an empty text, while the cell is still marked as an error by the callers.
const char* ErrorText(unsigned code)
{
    switch (code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2A: return "#N/A";
    default: return "";
    }
}

// The first record of the file is a BOF of number with version.
int HasBof(CFile* file, unsigned number, unsigned version, UINT size)
{
    // Room for the largest size passed in, 10: four bytes of record number and length, then a body
    // of up to six.
    unsigned char bytes[10];
    file->Seek(0, CFile::begin);
    // A file that ends with its BOF is refused too, as there must be something after it.
    if (file->Read(bytes, size) != size || file->GetLength() <= size)
        return 0;
    // Both values are little-endian. The version is at offset 4, just after the record number and
    // length.
    return static_cast<unsigned>(bytes[0] | bytes[1] << 8) == number && static_cast<unsigned>(bytes[4] | bytes[5] << 8) == version;
}

} // namespace

DulBiff2InputFile::DulBiff2InputFile(CFile* file, DulDataContainer* container, ReadOptions options)
    : DulSheetInputFile(file, container, options), fCodePage(new DulSheetCodePage("CP1252"))
{
}

DulBiff2InputFile::~DulBiff2InputFile() = default;

int DulBiff2InputFile::IsFileFormat(CFile* file)
{
    return HasBof(file, 0x0009, 7, 8);
}

// BIFF3 and BIFF4 are told apart by the record number of the BOF; the version field must be 0 for
// both.
int DulBiff3InputFile::IsFileFormat(CFile* file)
{
    return HasBof(file, 0x0209, 0, 10);
}

int DulBiff4InputFile::IsFileFormat(CFile* file)
{
    return HasBof(file, 0x0409, 0, 10);
}

DulSheetInputFile::Decoded DulBiff2InputFile::Decode(const DulSheetRecord& record, Cell& cell)
{
    switch (record.number) {
    case 0x0000:
    case 0x0200:
        return DecodeDimensions(record);
    case kEof:
        return kEnd;
    case kCodePage:
        if (!record.Has(0, 2))
            return kBad;
        // Replaces the page set up by the constructor; texts already decoded are not touched.
        fCodePage.reset(new DulSheetCodePage(DulSheetCodePage::BiffCodePageName(record.U16(0))));
        return kOther;
    default:
        return DecodeCell(record, cell);
    }
}

DulSheetInputFile::Decoded DulBiff2InputFile::DecodeDimensions(const DulSheetRecord& record)
{
    // The ends are stored one past the last row and column, so a 0 would wrap below zero in the
    // subtraction that follows. An empty sheet is therefore kBad.
    if (!record.Has(0, 8) || record.U16(2) == 0 || record.U16(6) == 0)
        return kBad;
    return SetRange(record.U16(0), record.U16(2) - 1, record.U16(4), record.U16(6) - 1, kColumnLength);
}

DulSheetInputFile::Decoded DulBiff2InputFile::DecodeCell(const DulSheetRecord& record, Cell& cell)
{
    static const unsigned kCells[] = {0x0001, 0x0201, 0x0002, 0x0003, 0x0203, 0x0004, 0x0204,
                                      0x0005, 0x0205, 0x0006, 0x0206, 0x0406, 0x027E};
    // Checked before the length, so that a short record of a kind not read here is passed over as
    // kOther and not reported as kBad.
    if (std::find(std::begin(kCells), std::end(kCells), record.number) == std::end(kCells))
        return kOther;
    if (!record.Has(0, 4))
        return kBad;
    // Clears what the previous record left in the cell; a blank record then needs nothing more
    // than its position.
    cell = Cell();
    cell.row = record.U16(0);
    cell.column = record.U16(2);
    return DecodeValue(record, cell);
}

// The value of a cell record; BIFF2 numbers have three attribute bytes
// where the later versions have a 16-bit XF index.
DulSheetInputFile::Decoded DulBiff2InputFile::DecodeValue(const DulSheetRecord& record, Cell& cell)
{
    // Row and column take four bytes, followed by three attribute bytes in BIFF2 or a 16-bit XF
    // index later. So the value of record 0x0003 starts at 7 and that of 0x0203 at 6.
    const size_t at = (record.number >> 8) == 0 ? 7 : 6;
    // The low byte is the kind of cell in all versions, so 0x0006, 0x0206 and 0x0406 are all
    // formulas.
    switch (record.number & 0xFF) {
    case 0x01:
        return kCell;
    case 0x02:
        // The integer record has just the BIFF2 layout, hence the fixed offset. The value is read
        // only if it is there; Value makes the same test again to return kBad.
        return Value(record, 7, 2, Cell::kInteger, record.Has(7, 2) ? record.U16(7) : 0, cell);
    case 0x03:
        cell.number = record.Has(at, 8) ? record.Double(at) : 0;
        return Value(record, at, 8, Cell::kDouble, 0, cell);
    case 0x04:
        return DecodeLabel(record, cell);
    case 0x05:
        if (!record.Has(at, 2))
            return kBad;
        // The second byte tells whether the first is an error code or a boolean.
        cell.text = record.U8(at + 1) ? ErrorText(record.U8(at)) : "";
        return Value(record, at, 2, record.U8(at + 1) ? Cell::kError : Cell::kBoolean, record.U8(at), cell);
    case 0x06:
        return DecodeFormula(record, at, cell);
    default:
        if (!record.Has(6, 4))
            return kBad;
        DecodeRk(record.U32(6), cell);
        return kCell;
    }
}

// kBad when the record has no count bytes at at, else a cell of kind.
DulSheetInputFile::Decoded DulBiff2InputFile::Value(const DulSheetRecord& record, size_t at, size_t count,
                                                    Cell::Kind kind, long integer, Cell& cell)
{
    if (!record.Has(at, count))
        return kBad;
    cell.kind = kind;
    cell.integer = integer;
    return kCell;
}

DulSheetInputFile::Decoded DulBiff2InputFile::Text(const DulSheetRecord& record, size_t lengthAt,
                                                   size_t lengthBytes, Cell& cell) const
{
    // Two checks are needed: first that the length field is present, then that the record holds as
    // many bytes as it claims.
    if (!record.Has(lengthAt, lengthBytes))
        return kBad;
    size_t length = lengthBytes == 1 ? record.U8(lengthAt) : record.U16(lengthAt);
    size_t at = lengthAt + lengthBytes;
    if (!record.Has(at, length))
        return kBad;
    cell.kind = Cell::kText;
    cell.text = fCodePage->ToUtf8(record.body.data() + at, length);
    return kCell;
}

DulSheetInputFile::Decoded DulBiff2InputFile::DecodeLabel(const DulSheetRecord& record, Cell& cell)
{
    // BIFF2 has a one-byte length after its attributes, the later versions a 16-bit one after the
    // XF index.
    if (record.number == 0x0004)
        return Text(record, 7, 1, cell);
    Decoded decoded = record.Has(6, 2) ? Text(record, 6, 2, cell) : kBad;
    return decoded;
}

DulSheetInputFile::Decoded DulBiff2InputFile::DecodeFormula(const DulSheetRecord& record, size_t at, Cell& cell)
{
    if (!record.Has(at, 8))
        return kBad;
    // The result is a plain double unless its top two bytes are 0xFFFF, a pattern that as a double
    // would not be a number. In that case the first byte gives the type, and the third holds the
    // boolean or error code.
    if (record.U16(at + 6) != 0xFFFF) {
        cell.kind = Cell::kDouble;
        cell.number = record.Double(at);
        return kCell;
    }
    switch (record.U8(at)) {
    case 0:
        return DecodeFormulaText(record, cell);
    case 1:
        cell.kind = Cell::kBoolean;
        cell.integer = static_cast<long>(record.U8(at + 2));
        return kCell;
    case 2:
        cell.kind = Cell::kError;
        cell.text = ErrorText(record.U8(at + 2));
        return kCell;
    default:
        return kOther;
    }
}

// The text result is the STRING record after the formula; without one, or
// with an empty one, the cell is null.
DulSheetInputFile::Decoded DulBiff2InputFile::DecodeFormulaText(const DulSheetRecord& record, Cell& cell)
{
    // Chosen by the formula's record number and not by the file's version: 0x0006 goes with STRING
    // 0x0007 and its one-byte length, the others with 0x0207 and a 16-bit length.
    const int biff2 = record.number == 0x0006;
    DulSheetRecord text;
    if (!FindRecord(biff2 ? 0x0007 : 0x0207, kEof, text))
        return kCell;
    Decoded decoded = Text(text, 0, biff2 ? 1 : 2, cell);
    if (decoded == kCell && cell.text.empty())
        cell.kind = Cell::kBlank;
    return decoded;
}

// Unpacks a number squeezed into 32 bits: bit 1 marks an integer, bit 0 a value to be divided by
// 100, and the upper 30 bits are the number.
void DulBiff2InputFile::DecodeRk(uint32_t value, Cell& cell)
{
    if (value & 2) {
        // The signed type keeps negative numbers negative in the shift. For example, 49383 is
        // 12345 shifted left by two with both flags set, and gives 123.45.
        long integer = static_cast<int32_t>(value) >> 2;
        cell.kind = (value & 1) ? Cell::kDouble : Cell::kInteger;
        cell.integer = integer;
        cell.number = integer / 100.0;
        return;
    }
    DulSheetRecord bits;
    // The 30 bits are the top of a double whose other bits are 0. In little-endian order the four
    // zero bytes come first. 0x3FF00000 gives 1.0, and 0x3FF00001 gives 0.01.
    bits.body = std::string(4, '\0') + DulSheetBytes().U32(value & ~3u).Body();
    cell.kind = Cell::kDouble;
    cell.number = (value & 1) ? bits.Double(0) / 100.0 : bits.Double(0);
}
