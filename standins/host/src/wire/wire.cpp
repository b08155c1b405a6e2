/*
 * Moves big-endian fields between raw buffers and numbers. Reads pass through take, which checks
 * the bytes left before the position moves. A failure sticks and later reads yield zero or empty,
 * so a caller can read several fields and check failed() once. Counted writes and patches share
 * checkedLength, whose flag is likewise never reset.
 */
#include "wire.h"

namespace kvhost {

uint16_t getU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

void putU16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

bool WireReader::take(size_t n)
{
    // Subtracting keeps a huge n from wrapping, as pos_ + n could; pos_ never passes size_.
    if (failed_ || size_ - pos_ < n) {
        failed_ = true;
        return false;
    }
    return true;
}

uint16_t WireReader::u16()
{
    if (!take(2))
        return 0;
    uint16_t v = getU16(data_ + pos_);
    pos_ += 2;
    return v;
}

uint32_t WireReader::u32()
{
    if (!take(4))
        return 0;
    const uint8_t* p = data_ + pos_;
    pos_ += 4;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

double WireReader::f64()
{
    if (!take(8))
        return 0;
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = bits << 8 | data_[pos_ + i];
    pos_ += 8;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

std::vector<uint8_t> WireReader::bytes(size_t n)
{
    if (!take(n))
        return {};
    std::vector<uint8_t> v(data_ + pos_, data_ + pos_ + n);
    pos_ += n;
    return v;
}

std::vector<uint8_t> WireReader::counted()
{
    uint16_t n = u16();
    return bytes(n);
}

void WireReader::skip(size_t n)
{
    if (take(n))
        pos_ += n;
}

void WireWriter::f64(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    uint8_t b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    bytes(b, 8);
}

void WireWriter::fixed(const std::vector<uint8_t>& v, size_t width, uint8_t pad)
{
    size_t n = v.size() < width ? v.size() : width;
    bytes(v.data(), n);
    fill(width - n, pad);
}

uint16_t WireWriter::checkedLength(size_t v)
{
    if (v > 0xFFFF)
        lengthsFit_ = false;
    // 70000 comes out as 4464, its low 16 bits, with the flag already cleared.
    return static_cast<uint16_t>(v);
}

void WireWriter::counted(const std::vector<uint8_t>& v)
{
    u16(checkedLength(v.size()));
    bytes(v);
}

// The two bytes at `at` must already exist, since this overwrites and never grows the vector.
void WireWriter::patch16(size_t at, size_t v) { putU16(out_.data() + at, checkedLength(v)); }

} // namespace kvhost
