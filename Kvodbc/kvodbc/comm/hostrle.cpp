#include "hostrle.h"

#include <algorithm>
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

// Expands `runs` runs with no bound checks: the caller has made sure that
// many fit. Each control byte gives the next run's place, so the loop
// waits on one load per run. A literal of 0x00-0x3F is its own length (no
// masking on that wait), and the byte after a blank run is read with the
// blank's control byte, so a blank and the literal after it share one wait.
inline void WideRuns(const uint8_t*& in, uint8_t*& out, size_t runs)
{
    while (runs-- > 0) {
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
            if (c < 0x40 && runs > 0) {
                --runs;
                CopyPieces(out, in + 1, c);
                in += 1 + c;
                out += c;
            }
        } else {
            FillPieces(out, *in++, c - 0xC0);
            out += c - 0xC0;
        }
    }
}

void ExpandWide(Cursor& k)
{
    if (size_t(k.inEnd - k.in) <= kWideRun || size_t(k.outEnd - k.out) < kWideRun)
        return;
    const uint8_t* in = k.in;
    const uint8_t* const inLimit = k.inEnd - kWideRun;
    uint8_t* out = k.out;
    uint8_t* const outLimit = k.outEnd - kWideRun;
    // A run reads at most 64 coded bytes and writes at most 63, so this many
    // runs keep within both limits; the bounds are checked once per batch.
    while (in < inLimit && out <= outLimit) {
        size_t runs = std::min(size_t(inLimit - in - 1) / kWideRun, size_t(outLimit - out) / (kWideRun - 1));
        WideRuns(in, out, runs + 1);
    }
    k.in = in;
    k.out = out;
}

// Expands the next run when it fits the target and the coded bytes hold it.
bool ExpandRun(Cursor& k)
{
    uint8_t c = k.in[0];
    size_t n = c & 0x3F;
    size_t operand = (c & 0x80) == 0 ? n : (c & 0x40) ? 1 : 0;
    if (n > size_t(k.outEnd - k.out) || operand >= size_t(k.inEnd - k.in))
        return false;
    if ((c & 0x80) == 0)
        std::memcpy(k.out, k.in + 1, n);
    else
        std::memset(k.out, (c & 0x40) ? k.in[1] : 0x40, n);
    k.in += 1 + operand;
    k.out += n;
    return true;
}

// Expands whole runs while each fits; stops before the first run that
// does not fit the target or is cut off by the end of the coded bytes.
void ExpandFitting(Cursor& k)
{
    while (k.in < k.inEnd && ExpandRun(k)) {
    }
}

} // namespace

bool HostRleExpand(const uint8_t* coded, size_t codedLength, uint8_t* target, size_t targetSize,
                   size_t* expandedLength)
{
    Cursor k{coded, coded + codedLength, target, target + targetSize};
    ExpandWide(k);
    ExpandFitting(k);
    if (k.in != k.inEnd)
        return false;
    *expandedLength = size_t(k.out - target);
    return true;
}

size_t HostRleExpandPart(const uint8_t* coded, size_t codedLength, uint8_t* target, size_t targetSize,
                         size_t* expandedLength)
{
    Cursor k{coded, coded + codedLength, target, target + targetSize};
    ExpandWide(k);
    ExpandFitting(k);
    *expandedLength = size_t(k.out - target);
    return size_t(k.in - coded);
}

size_t HostRleExpandRun(const uint8_t* coded, size_t codedLength, uint8_t* target, size_t targetSize,
                        size_t* expandedLength)
{
    Cursor k{coded, coded + codedLength, target, target + targetSize};
    if (codedLength == 0 || !ExpandRun(k))
        return 0;
    *expandedLength = size_t(k.out - target);
    return size_t(k.in - coded);
}
