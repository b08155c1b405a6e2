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

bool YExpandRow(const uint8_t* compressed, uint32_t length, uint8_t* image, uint32_t size)
{
    uint32_t in = 0, at = 0;
    while (in < length) {
        const uint8_t control = compressed[in++];
        const uint32_t n = control & 0x3F;
        if (n == 0 || n > size - at)
            return false;
        if (control < kZeros) {
            if (n > length - in)
                return false;
            std::memcpy(image + at, compressed + in, n);
            in += n;
        } else if (control < kBlanks) {
            std::memset(image + at, 0x00, n);
        } else if (control < kRepeat) {
            std::memset(image + at, 0x20, n);
        } else {
            if (in >= length)
                return false;
            std::memset(image + at, compressed[in++], n);
        }
        at += n;
    }
    return at == size;
}
