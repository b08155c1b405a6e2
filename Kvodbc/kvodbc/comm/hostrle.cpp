#include "hostrle.h"

#include <cstring>

namespace {

// Runs are at most 63 bytes. While 64 bytes fit on both sides no run can
// break a bound, so each is copied in fixed 32-byte pieces with no checks;
// only the last runs of a block take the checked path.
constexpr size_t kWideRun = 64;
constexpr size_t kPiece = 32;

struct Cursor {
    const uint8_t* in;
    const uint8_t* inEnd;
    uint8_t* out;
    uint8_t* outEnd;
};

inline void CopyPieces(uint8_t* out, const uint8_t* in, size_t n)
{
    std::memcpy(out, in, kPiece);
    if (n > kPiece)
        std::memcpy(out + kPiece, in + kPiece, kPiece);
}

inline void FillPieces(uint8_t* out, uint8_t byte, size_t n)
{
    std::memset(out, byte, kPiece);
    if (n > kPiece)
        std::memset(out + kPiece, byte, kPiece);
}

// Each control byte gives the next run's place, so the loop waits on one
// load per run. A literal of 0x00-0x3F is its own length (no masking on
// that wait), and the byte after a blank run is read with the blank's
// control byte, so a blank and the literal after it share one wait.
void ExpandWide(Cursor& k)
{
    if (size_t(k.inEnd - k.in) <= kWideRun || size_t(k.outEnd - k.out) < kWideRun)
        return;
    const uint8_t* in = k.in;
    const uint8_t* const inLimit = k.inEnd - kWideRun;
    uint8_t* out = k.out;
    uint8_t* const outLimit = k.outEnd - kWideRun;
    while (in < inLimit && out <= outLimit) {
        size_t c = *in++;
        if (c < 0x40) {
            CopyPieces(out, in, c);
            in += c;
            out += c;
        } else if (c < 0x80) {
            // The other literal form, which hosts rarely send: an exact copy.
            std::memcpy(out, in, c - 0x40);
            in += c - 0x40;
            out += c - 0x40;
        } else if (c < 0xC0) {
            FillPieces(out, 0x40, c - 0x80);
            out += c - 0x80;
            c = *in;
            if (c < 0x40 && in < inLimit && out <= outLimit) {
                CopyPieces(out, in + 1, c);
                in += 1 + c;
                out += c;
            }
        } else {
            FillPieces(out, *in++, c - 0xC0);
            out += c - 0xC0;
        }
    }
    k.in = in;
    k.out = out;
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
