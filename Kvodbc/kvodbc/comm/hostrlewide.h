// The unchecked run-by-run expansion of HostRle coding, shared by the
// expanders: while 64 bytes fit on both sides of a run it cannot break a
// bound, so it is copied in fixed 32-byte pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The room a run needs on both sides (runs are at most 63 bytes); only the
// last runs of a block take the checked path.
constexpr size_t kHostRleWideRun = 64;
constexpr size_t kHostRlePiece = 32;

// The coded bytes of the run this control byte opens.
inline size_t HostRleCodedSize(uint8_t control)
{
    return control < 0x80 ? 1 + (control & 0x3F) : control < 0xC0 ? 1 : 2;
}

inline void HostRleCopyPieces(uint8_t* out, const uint8_t* in, size_t n)
{
    std::memcpy(out, in, kHostRlePiece);
    if (n > kHostRlePiece)
        std::memcpy(out + kHostRlePiece, in + kHostRlePiece, kHostRlePiece);
}

inline void HostRleFillPieces(uint8_t* out, uint8_t byte, size_t n)
{
    std::memset(out, byte, kHostRlePiece);
    if (n > kHostRlePiece)
        std::memset(out + kHostRlePiece, byte, kHostRlePiece);
}

// Expands `runs` runs with no bound checks: the caller has made sure that
// many fit. Each control byte gives the next run's place, so the loop
// waits on one load per run. A literal of 0x00-0x3F is its own length (no
// masking on that wait), and the byte after a blank run is read with the
// blank's control byte, so a blank and the literal after it share one wait.
// With `Note`, every control byte is also shifted into `notes`.
template <bool Note>
inline void HostRleWideRuns(const uint8_t*& in, uint8_t*& out, size_t runs, uint64_t& notes)
{
    while (runs-- > 0) {
        size_t c = *in++;
        if (Note)
            notes = (notes << 8) | c;
        if (c < 0x40) {
            HostRleCopyPieces(out, in, c);
            in += c;
            out += c;
        } else if (c < 0x80) {
            // The other literal form, which hosts rarely send: an exact copy.
            std::memcpy(out, in, c - 0x40);
            in += c - 0x40;
            out += c - 0x40;
        } else if (c < 0xC0) {
            HostRleFillPieces(out, 0x40, c - 0x80);
            out += c - 0x80;
            c = *in;
            if (c < 0x40 && runs > 0) {
                --runs;
                if (Note)
                    notes = (notes << 8) | c;
                HostRleCopyPieces(out, in + 1, c);
                in += 1 + c;
                out += c;
            }
        } else {
            HostRleFillPieces(out, *in++, c - 0xC0);
            out += c - 0xC0;
        }
    }
}
