// Records of the spreadsheet files (BIFF and worksheets alike): a 16-bit
// number, a 16-bit length and the body, little-endian. DulSheetBytes builds
// a body; DulSheetRecord reads one, every field checked against its length.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

class DulSheetBytes {
public:
    DulSheetBytes& U8(unsigned value)
    {
        fBytes += static_cast<char>(value & 0xFF);
        return *this;
    }
    DulSheetBytes& U16(unsigned value) { return U8(value).U8(value >> 8); }
    DulSheetBytes& U32(uint32_t value) { return U16(value & 0xFFFF).U16(value >> 16); }
    DulSheetBytes& Double(double value)
    {
        uint64_t bits;
        memcpy(&bits, &value, sizeof bits);
        return U32(static_cast<uint32_t>(bits)).U32(static_cast<uint32_t>(bits >> 32));
    }
    DulSheetBytes& Bytes(const std::string& bytes)
    {
        fBytes += bytes;
        return *this;
    }
    const std::string& Body() const { return fBytes; }
    // The whole record: number, length and this body.
    std::string Record(unsigned number) const
    {
        return DulSheetBytes().U16(number).U16(static_cast<unsigned>(fBytes.size())).Bytes(fBytes).fBytes;
    }

private:
    std::string fBytes;
};

struct DulSheetRecord {
    unsigned number = 0;
    std::string body;

    bool Has(size_t at, size_t count) const { return at + count <= body.size(); }
    unsigned U8(size_t at) const { return static_cast<unsigned char>(body[at]); }
    unsigned U16(size_t at) const { return U8(at) | U8(at + 1) << 8; }
    uint32_t U32(size_t at) const { return U16(at) | static_cast<uint32_t>(U16(at + 2)) << 16; }
    uint64_t U64(size_t at) const { return U32(at) | static_cast<uint64_t>(U32(at + 4)) << 32; }
    double Double(size_t at) const
    {
        uint64_t bits = U64(at);
        double value;
        memcpy(&value, &bits, sizeof value);
        return value;
    }
};
