// Compressing and expanding catalog cache rows.
#include "yrowcompress.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kZeros = 0x40;
constexpr uint8_t kBlanks = 0x80;
constexpr uint8_t kRepeat = 0xC0;

void AppendRun(const uint8_t* image, uint32_t& p, uint32_t end, std::vector<uint8_t>& out)
{
    uint32_t i = p + 1;
    while (i < end && image[i] == image[i + 1])
        ++i;
    const uint8_t n = static_cast<uint8_t>(i - p + 1);
    const uint8_t byte = image[p];
    if (byte == 0x00) {
        out.push_back(kZeros + n);
    } else if (byte == 0x20) {
        out.push_back(kBlanks + n);
    } else {
        out.push_back(kRepeat + n);
        out.push_back(byte);
    }
    p = i + 1;
}

void AppendLiteral(const uint8_t* image, uint32_t& p, uint32_t end, std::vector<uint8_t>& out)
{
    uint32_t i = p + 1;
    while (i < end && image[i] != image[i + 1])
        ++i;
    out.push_back(static_cast<uint8_t>(i - p));
    out.insert(out.end(), image + p, image + i);
    p = i;
}

} // namespace

void YCompressRow(const uint8_t* image, uint32_t size, std::vector<uint8_t>& out)
{
    uint32_t p = 0;
    while (p < size) {
        const uint32_t end = std::min(p + 62, size - 1);
        if (p < end && image[p] == image[p + 1])
            AppendRun(image, p, end, out);
        else
            AppendLiteral(image, p, end, out);
    }
}

// While 64 bytes of the image and of the compressed bytes are left, a chunk
// (at most 63 bytes) is written as a whole 64 bytes, a fixed-size copy the
// compiler keeps inline instead of a call per chunk: the bytes past the
// chunk are written again by the chunks after it, as the image must be
// filled exactly.
constexpr uint32_t kWide = 64;

bool YExpandRow(const uint8_t* compressed, uint32_t length, uint8_t* image, uint32_t size)
{
    uint32_t in = 0, at = 0;
    while (in < length) {
        const uint8_t control = compressed[in++];
        const uint32_t n = control & 0x3F;
        if (n == 0 || n > size - at)
            return false;
        const bool wide = size - at >= kWide;
        if (control < kZeros) {
            if (n > length - in)
                return false;
            if (wide && length - in >= kWide)
                std::memcpy(image + at, compressed + in, kWide);
            else
                std::memcpy(image + at, compressed + in, n);
            in += n;
        } else {
            uint8_t byte = control < kBlanks ? 0x00 : 0x20;
            if (control >= kRepeat) {
                if (in >= length)
                    return false;
                byte = compressed[in++];
            } else {
                // Identical zero or blank chunks in a row, as wide padded
                // columns give, are filled as one.
                uint32_t total = n;
                while (in < length && compressed[in] == control && n <= size - at - total) {
                    total += n;
                    ++in;
                }
                if (total > n) {
                    std::memset(image + at, byte, total);
                    at += total;
                    continue;
                }
            }
            if (wide)
                std::memset(image + at, byte, kWide);
            else
                std::memset(image + at, byte, n);
        }
        at += n;
    }
    return at == size;
}
