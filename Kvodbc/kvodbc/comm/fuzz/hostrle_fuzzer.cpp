// Coded blocks built from arbitrary bytes, often as one piece repeated many
// times so that the period path runs: every expander must agree with a
// plain byte-by-byte reading, whole and in parts, and stay inside its buffers.
#include "hostrle.h"
#include "hostrleshuffle.h"
#include "plain_rle_reading.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Input: repeat count, piece length, two bytes of target room (bit 6 of the
// first sets the byte permutes aside), then the piece and the tail. The
// coded block is the piece repeated, then the tail.
std::vector<uint8_t> CodedBlock(const uint8_t* data, size_t size)
{
    size_t repeats = data[0], piece = std::min<size_t>(data[1], size - 4);
    std::vector<uint8_t> coded;
    for (size_t i = 0; i < repeats && coded.size() < 40000; ++i)
        coded.insert(coded.end(), data + 4, data + 4 + piece);
    coded.insert(coded.end(), data + 4 + piece, data + size);
    return coded;
}

bool Same(const std::vector<uint8_t>& out, size_t n, const std::vector<uint8_t>& expected)
{
    return n == expected.size() && std::equal(expected.begin(), expected.end(), out.begin());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    HostRleSetShuffleAside(data[2] & 0x40);
    std::vector<uint8_t> coded = CodedBlock(data, size);
    PlainRleReading all = ReadPlainly(coded, SIZE_MAX);
    // The room is the whole expansion, or less by the hint's amount.
    size_t cut = (size_t(data[2]) << 8 | data[3]) % (all.bytes.size() + 1);
    size_t room = data[2] & 0x80 ? all.bytes.size() : all.bytes.size() - cut;
    std::vector<uint8_t> out(room + 1);  // never empty: no null target
    size_t n = 0;
    PlainRleReading fitting = ReadPlainly(coded, room);
    bool expanded = HostRleExpand(coded.data(), coded.size(), out.data(), room, &n);
    if (expanded != fitting.whole || (expanded && !Same(out, n, fitting.bytes)))
        std::abort();
    size_t part = 0;
    size_t used = HostRleExpandPart(coded.data(), coded.size(), out.data(), room, &part);
    if (used != fitting.used || !Same(out, part, fitting.bytes))
        std::abort();
    return 0;
}
