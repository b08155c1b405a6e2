// The one pass over a block of rows of one fixed layout that checks, 64
// bytes at a time (AVX-512BW) and by two nibble lookups a byte, every row's
// length word and the bytes its values may hold. Rows around a byte that
// breaks them (a null's bytes, a value of zeros, or a bad one) are handed
// back for a closer look.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// What a byte of a row must be.
enum class YRowByte : uint8_t {
    Any,
    LengthHigh,       // the row's length word, as the layout's length
    LengthLow,
    IndicatorFirst,   // a null indicator: 0x0000 or 0xFFFF
    IndicatorSecond,
    PackedInner,      // two digits
    PackedLast,       // a digit and a sign
    ZonedInner,       // 0xF and a digit
    ZonedLast,        // a sign and a digit
};

// Rows first .. last - 1.
struct YRowRange {
    int32_t first;
    int32_t last;
};

// The classes a byte can meet, a bit each: the two bytes of the length
// word, an indicator's bytes of zeros and of ones, and the digits and
// signs of packed and zoned values.
enum YRowClass : uint8_t {
    kClassLengthHigh = 0x01,
    kClassLengthLow = 0x02,
    kClassZeros = 0x04,
    kClassOnes = 0x08,
    kClassPackedInner = 0x10,
    kClassPackedLast = 0x20,
    kClassZonedInner = 0x40,
    kClassZonedLast = 0x80,
};

// Per lane of one 64-byte stretch, the classes its byte may meet (any
// one will do), and by a bit per lane whether the byte is checked at all
// and whether it is an indicator's first byte (equal to the next).
struct alignas(64) YRowLanes {
    uint8_t classes[64];
    uint64_t checked = 0, indicatorFirst = 0;
};

// The lanes of the stretches in the order they meet the rows, for one
// layout: the stretches until the lanes repeat, or as many as the block
// they were built for has when that is fewer. A byte meets the classes its
// high nibble and its low nibble both allow (by nibble, the table repeated
// in each 16 bytes for the lookup). Never changed once built, so the
// blocks of a reply, which most often share a layout, share it too.
struct YRowScanPlan {
    std::vector<YRowByte> kinds;
    alignas(64) uint8_t highClasses[64], lowClasses[64];
    std::vector<YRowLanes> phases;
};

// True when this processor has the pass.
bool YRowScanAvailable();

// Checks `bytes` bytes (a whole number of rows of kinds.size() bytes).
// False, leaving the rows to the row-by-row count, when some row's length
// word is not the row length, when rows of that length need more than the
// pass keeps of them, or without the pass. Otherwise the rows holding a
// byte that is not of its kind are added to `suspects`, in order and
// without overlaps. `plan` is replaced by a fresh one when it is not for
// these kinds or has too few stretches for this block.
bool YScanFixedRows(const uint8_t* block, int32_t bytes, const std::vector<YRowByte>& kinds,
                    std::shared_ptr<const YRowScanPlan>& plan, std::vector<YRowRange>& suspects);
