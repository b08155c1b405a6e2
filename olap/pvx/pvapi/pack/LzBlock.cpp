/*
 * Packs and unpacks one block. A control word holds one flag for each of up to 16 items, highest
 * bit first: 0 for a literal byte, 1 for a run of equal bytes or a copy of earlier output.
 * PackBlock reserves the word's two bytes, lets CodeItem append items and fills the word in
 * afterwards; UnpackBlock reads the word first and then its items. The block's first byte tells
 * coded from stored.
 */
#include "LzBlock.h"

#include <cstring>

namespace pvapi {

namespace {

// A run stores its length less 16, at most 4079 or 0x0FEF, so the high nibble of its second byte
// stays 0, as Item needs.
constexpr size_t kMinRun = 16, kMaxRun = 4095;
// A copy fits two bytes: 12 bits of distance and 4 bits of length less 3.
constexpr size_t kMinCopy = 3, kMaxCopy = 18, kMaxDistance = 4095;
constexpr size_t kTableSize = 4096;
constexpr size_t kItemsPerWord = 16;

// The coder's state while it writes one block.
struct Coder {
    const uint8_t* in = nullptr;
    size_t length = 0;
    uint8_t* out = nullptr;
    size_t at = 0;       // input position
    // Byte 0 is the block's kind and bytes 1 and 2 are the first control word.
    size_t op = 3;       // output position
    size_t control = 1;  // where the current control word goes
    unsigned bits = 0;
    size_t items = 0;
    int table[kTableSize] = {};
};

void PutWord(uint8_t* at, unsigned word)
{
    at[0] = static_cast<uint8_t>(word >> 8);
    at[1] = static_cast<uint8_t>(word);
}

// Bytes past the input's end count as zeros: they only steer the guess.
size_t Hash(const Coder& c)
{
    const unsigned b0 = c.in[c.at];
    const unsigned b1 = c.at + 1 < c.length ? c.in[c.at + 1] : 0;
    const unsigned b2 = c.at + 2 < c.length ? c.in[c.at + 2] : 0;
    return (((b0 * 16) ^ b1 ^ (b2 >> 4)) * 40543u) % kTableSize;
}

size_t RunLength(const Coder& c)
{
    size_t n = 1;
    while (n < kMaxRun && c.at + n < c.length && c.in[c.at + n] == c.in[c.at])
        ++n;
    return n;
}

// The length of the copy from the hashed earlier position; 0 without one.
size_t CopyLength(Coder& c, size_t& distance)
{
    const size_t slot = Hash(c);
    const int candidate = c.table[slot];
    c.table[slot] = static_cast<int>(c.at);
    if (candidate < 0 || c.at - candidate > kMaxDistance)
        return 0;
    size_t n = 0;
    // The match may overlap the current position: in abcabcabc, position 3 matches position 0 for
    // 6 bytes at distance 3.
    while (n < kMaxCopy && c.at + n < c.length && c.in[candidate + n] == c.in[c.at + n])
        ++n;
    distance = c.at - candidate;
    return n >= kMinCopy ? n : 0;
}

void CodeItem(Coder& c)
{
    const size_t run = RunLength(c);
    size_t distance = 0;
    if (run >= kMinRun) {
        const size_t extra = run - kMinRun;
        // A run of 300 has extra 284, or 0x011C, and is written as 00 01 1C and the repeated byte.
        const uint8_t item[4] = {0, static_cast<uint8_t>(extra >> 8), static_cast<uint8_t>(extra), c.in[c.at]};
        std::memcpy(c.out + c.op, item, 4);
        c.op += 4;
        c.at += run;
        c.bits = c.bits << 1 | 1;
    } else if (const size_t copy = CopyLength(c, distance)) {
        // Distance 100 with length 5 gives the bytes 06 42. The distance is at least 1, so the
        // pair cannot look like a run.
        c.out[c.op++] = static_cast<uint8_t>(distance >> 4);
        c.out[c.op++] = static_cast<uint8_t>((distance & 0x0F) << 4 | (copy - kMinCopy));
        c.at += copy;
        c.bits = c.bits << 1 | 1;
    } else {
        c.out[c.op++] = c.in[c.at++];
        c.bits <<= 1;
    }
    ++c.items;
}

} // namespace

size_t PackBlock(const uint8_t* input, size_t length, uint8_t* output)
{
    Coder c;
    c.in = input;
    c.length = length;
    c.out = output;
    // Bytes of 0xFF make each int -1, the mark of an empty slot; 0 would be a real position.
    std::memset(c.table, 0xFF, sizeof c.table);
    output[0] = kLzCoded;
    // Coding stops once the output passes the input's length. One round adds at most a 2-byte word
    // and a 4-byte item, so op ends no higher than length + 6, within kLzBufferSize.
    while (c.at < length && c.op <= length) {
        if (c.items == kItemsPerWord) {
            PutWord(output + c.control, c.bits);
            c.control = c.op;
            c.op += 2;
            c.items = 0;
            c.bits = 0;
        }
        CodeItem(c);
    }
    // The reader takes flags from the top, so a part-filled word is shifted up: flags 1, 0, 1 move
    // by 13 bits to 0xA000.
    PutWord(output + c.control, c.bits << (kItemsPerWord - c.items));
    if (c.op <= length)
        return c.op;
    output[0] = kLzStored;
    std::memcpy(output + 1, input, length);
    return length + 1;
}

namespace {

// The reader's state over one block; every read is checked against its end.
struct Decoder {
    const uint8_t* block;
    size_t length;
    uint8_t* out;
    size_t at = 3;
    size_t op = 0;
    unsigned control = 0;
    size_t items = 0;
};

bool Room(const Decoder& d, size_t bytes)
{
    return d.at + bytes <= d.length;
}

bool Run(Decoder& d)
{
    if (!Room(d, 4))
        return false;
    const size_t count = (size_t(d.block[d.at + 1]) << 8 | d.block[d.at + 2]) + kMinRun;
    if (d.op + count > kLzBlockSize)
        return false;
    std::memset(d.out + d.op, d.block[d.at + 3], count);
    d.op += count;
    d.at += 4;
    return true;
}

// One byte at a time: the source may overlap the bytes being written.
bool Copy(Decoder& d)
{
    const size_t distance = size_t(d.block[d.at]) << 4 | d.block[d.at + 1] >> 4;
    const size_t count = (d.block[d.at + 1] & 0x0F) + kMinCopy;
    if (distance > d.op || d.op + count > kLzBlockSize)
        return false;
    for (size_t i = 0; i < count; ++i, ++d.op)
        d.out[d.op] = d.out[d.op - distance];
    d.at += 2;
    return true;
}

bool Item(Decoder& d)
{
    const bool flagged = (d.control & 0x8000) != 0;
    d.control = (d.control << 1) & 0xFFFF;
    if (!flagged) {
        if (d.op == kLzBlockSize)
            return false;
        // The loop in UnpackBlock has already checked that one byte is left.
        d.out[d.op++] = d.block[d.at++];
        return true;
    }
    if (!Room(d, 2))
        return false;
    // Twelve zero bits where a copy has its distance mark a run.
    return d.block[d.at] == 0 && (d.block[d.at + 1] & 0xF0) == 0 ? Run(d) : Copy(d);
}

} // namespace

long UnpackBlock(const uint8_t* block, size_t length, uint8_t* output)
{
    if (length == 0 || length > kLzBlockSize + 1)
        return -1;
    if (block[0] == kLzStored) {
        std::memcpy(output, block + 1, length - 1);
        return static_cast<long>(length - 1);
    }
    if (length < 3)
        return -1;
    Decoder d{block, length, output};
    d.control = unsigned(block[1]) << 8 | block[2];
    while (d.at < length) {
        if (d.items == kItemsPerWord) {
            if (!Room(d, 2))
                return -1;
            d.control = unsigned(block[d.at]) << 8 | block[d.at + 1];
            d.at += 2;
            d.items = 0;
            // A control word at the very end governs nothing.
            continue;
        }
        if (!Item(d))
            return -1;
        ++d.items;
    }
    return static_cast<long>(d.op);
}

} // namespace pvapi
