// The LZ packed stream: the magic (0x00 "HVB"), then per block of 16,384
// input bytes its packed length (16-bit little-endian) and packed block.
// Twice packs (or unpacks) through a private temporary file.
#pragma once

#include "ByteStreams.h"

#include <cstddef>

namespace pvapi {

// The most an unpacking gives: two passes multiply a small stream by up
// to a million, so a few bytes could otherwise ask for gigabytes.
constexpr size_t kLzMaxUnpacked = 64u << 20;

// False when the source could not be read, the target not written or a
// temporary file not made.
bool PackStream(ByteSource& source, ByteTarget& target, bool twice);

enum class LzResult {
    Unpacked,  // the source started with the magic and every block read
    NoMagic,   // copied unchanged
    Refused,   // a block, its length or an item does not read: nothing written
    TooLarge,  // the output would pass the limit: nothing written
    Failed,    // the source, the target or a temporary file failed
};

// Every block is read whole before anything goes to the target. With
// twice, the first pass's output is unpacked again (the second pass finding
// no magic copies it).
LzResult UnpackStream(ByteSource& source, ByteTarget& target, bool twice, size_t limit = kLzMaxUnpacked);

} // namespace pvapi
