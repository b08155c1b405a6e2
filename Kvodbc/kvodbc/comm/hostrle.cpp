#include "hostrle.h"

#include <cstring>

namespace {

// Runs are at most 63 bytes. While 64 bytes fit on both sides no run can
// break a bound, so each is one fixed-size copy (a few vector stores) with
// no checks; only the last runs of a block take the checked path.
constexpr size_t kWideRun = 64;

struct Cursor {
    const uint8_t* in;
    const uint8_t* inEnd;
    uint8_t* out;
    uint8_t* outEnd;
};

void ExpandWide(Cursor& k)
{
    while (size_t(k.inEnd - k.in) > kWideRun && size_t(k.outEnd - k.out) >= kWideRun) {
        uint8_t c = *k.in;
        size_t n = c & 0x3F;
        if ((c & 0x80) == 0) {
            std::memcpy(k.out, k.in + 1, kWideRun);
            k.in += 1 + n;
        } else if ((c & 0x40) == 0) {
            std::memset(k.out, 0x40, kWideRun);
            k.in += 1;
        } else {
            std::memset(k.out, k.in[1], kWideRun);
            k.in += 2;
        }
        k.out += n;
    }
}

bool ExpandChecked(Cursor& k)
{
    while (k.in < k.inEnd) {
        uint8_t c = *k.in++;
        size_t n = c & 0x3F;
        if (n > size_t(k.outEnd - k.out))
            return false;
        if ((c & 0x80) == 0) {
            if (n > size_t(k.inEnd - k.in))
                return false;
            std::memcpy(k.out, k.in, n);
            k.in += n;
        } else if ((c & 0x40) == 0) {
            std::memset(k.out, 0x40, n);
        } else {
            if (k.in == k.inEnd)
                return false;
            std::memset(k.out, *k.in++, n);
        }
        k.out += n;
    }
    return true;
}

} // namespace

bool HostRleExpand(const uint8_t* coded, size_t codedLength, uint8_t* target, size_t targetSize,
                   size_t* expandedLength)
{
    Cursor k{coded, coded + codedLength, target, target + targetSize};
    ExpandWide(k);
    if (!ExpandChecked(k))
        return false;
    *expandedLength = size_t(k.out - target);
    return true;
}
