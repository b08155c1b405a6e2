// The fixed formatting trailer of WK4 files: a stream of format records,
// padding to four bytes, and directory blocks whose offsets point back into
// the file.
#include "DulWksOutputFile.h"

#include <mfc/CFile.h>

namespace {

// Size of what FormattingStream returns, 375 bytes of records and 21 closing bytes. WriteTrailer
// subtracts it to find the start of the stream, so it must change with any record or font name
// whose length changes.
constexpr unsigned kStreamLength = 396;

// The name ends in a zero byte: "Arial" makes a body of 7 bytes, 11 with the record header.
DulSheetBytes FontRecord(unsigned number, const char* name)
{
    return DulSheetBytes().U8(number).Bytes(name).U8(0);
}

std::string FormattingStream()
{
    DulSheetBytes stream;
    auto add = [&stream](unsigned opcode, const DulSheetBytes& body) { stream.Bytes(body.Record(opcode)); };
    // The length is given because the literal holds zero bytes, at which a plain conversion to a
    // string would stop.
    add(0x0000, DulSheetBytes().Bytes(std::string("\x07\x80\x04\x00\x00\x00\x00\x00\xFF\x00\xFF\x1F\x00", 13))
                    .U8(0).U8(0).U8(0).U8(1).Bytes(std::string(9, '\0')));
    add(0x008E, DulSheetBytes().U16(100));
    const unsigned single[][2] = {{0x93, 0x04}, {0x96, 0xFF}, {0x97, 0x5F}, {0x98, 0x03}, {0x99, 0xFF}};
    for (const auto& record : single)
        add(record[0], DulSheetBytes().U8(record[1]));
    add(0x009A, DulSheetBytes().U16(800));
    add(0x009B, DulSheetBytes().U16(720));
    add(0x009C, DulSheetBytes().U8(0));
    add(0x00A3, DulSheetBytes().U8(0xFF));
    const char* fonts[] = {"Arial", "Arial", "Arial", "Times New Roman", "Times New Roman", "Times New Roman",
                           "Times New Roman", "Symbol"};
    // The index is written as the font's number, and the bound must match the fonts array. The
    // records 0x00AF to 0x00B1 below hold eight values each as well.
    for (unsigned n = 0; n < 8; ++n)
        add(0x00AE, FontRecord(n, fonts[n]));
    DulSheetBytes sizes = DulSheetBytes().U16(12).U16(14).U16(18).U16(6).U16(8).U16(10).U16(12).U16(12);
    add(0x00AF, sizes);
    add(0x00B0, DulSheetBytes().U16(0).U16(0).U16(0).U16(1).U16(1).U16(1).U16(1).U16(3));
    add(0x00B1, sizes);
    add(0x00B8, DulSheetBytes().U8(1).U8(1));
    add(0x00B9, DulSheetBytes().U32(0xFFFFFFFF).U32(0).Bytes(std::string(20, '\xFF')).U16(500).U16(500).U16(500)
                    .U16(500).Bytes(std::string(37, '\0')).U16(1).U16(100).U16(0));
    add(0x00BA, DulSheetBytes().U8(0));
    add(0x00BB, DulSheetBytes().U8(0));
    add(0x0001, DulSheetBytes());
    return stream.Body() + std::string("\x00\x01\x01\x00\x00\x00\x02\x00\x00\x00\x13\x00\x00\x00\x04\x01\x00\x00"
                                       "\x00\x0D\x06",
                                       21);
}

// Turns pairs of hex digits with one space between them into bytes, so "0D 06" gives two. Where a
// literal runs over two source lines, the first part must end in a space, or the pairs after it
// are read shifted.
std::string Block(const char* hex)
{
    std::string bytes;
    // The last pair has no space behind it, so the step is 2 there and stops on the terminator.
    for (const char* at = hex; at[0] && at[1]; at += at[2] ? 3 : 2)
        bytes += static_cast<char>(std::stoi(std::string(at, 2), nullptr, 16));
    return bytes;
}

} // namespace

void DulWk4OutputFile::WriteTrailer()
{
    std::string stream = FormattingStream();
    Write(stream.data(), static_cast<unsigned>(stream.size()));
    // Directories hold absolute file offsets, so p is taken right behind the stream, and p -
    // kStreamLength is where the stream starts.
    uint32_t p = File()->GetPosition();
    uint32_t pad = p % 4;
    DulSheetBytes tail;
    // The four names start at p + pad, and the offsets 0, 4, 0x11 and 0x15 used further down are
    // the starts of the single names in that literal. 0x24 is the first byte after the names (34
    // bytes) and the 16-bit pad count. Changing a name or its place means changing these offsets.
    tail.Bytes(std::string(pad, '\xFF'))
        .Bytes(std::string("FM3\0FM3 Property\0WK3\0WK3 Property\0", 34))
        .U16(pad)
        .Bytes(Block("01 01 00 00 00 02 00 00 00 13 00 00 00 04 01 00 00 00 0D 06 00 01 00 02 03 00 00 00 13 00 00 "
                     "00 0D 00 00 01 00 02 04 00 00 00 13 00 00 00 05"))
        .U32(p + pad + 0x24)
        .Bytes(Block("F0 00 00 00 02 05 00 00 00 13 00 00 00 05 00 00 00 00 00 00 00 00 02 06 00 00 00 13 00 00 00 "
                     "0D 00 00 00 00 01 00 00 01 00 01 00 01 00 02 00 01 00 04 02 00 00 00 05 00 00 00 00"))
        .U32(p - kStreamLength)
        .Bytes(Block("01 01 00 01 00 18 00 00 00 15 00 00 00 04 01 00 00 00 05"))
        .U32(p + pad + 0x15)
        .Bytes(Block("0D 00 00 00 01 02 00 01 00 17 00 00 00 15 00 00 00 05"))
        .U32(p + pad + 0x11)
        .Bytes(Block("04 00 00 00 01 03 00 01 00 04 00 01 00 05 00 01 00 04 02 00 00 00 05"))
        .U32(p - kStreamLength)
        .Bytes(Block("8C 01 00 00 01 04 00 01 00 18 00 00 00 15 00 00 00 04 01 00 00 00 05"))
        .U32(p + pad + 4)
        .Bytes(Block("0D 00 00 00 01 05 00 01 00 17 00 00 00 15 00 00 00 05"))
        .U32(p + pad)
        .Bytes(Block("04 00 00 00 18 A4 43 4D A5 48 64 72 D7 00 00 01 00 02 00 00 00"))
        .U32(p + pad + 0x24)
        .U32(0xF0);
    Write(tail.Body().data(), static_cast<unsigned>(tail.Body().size()));
}
