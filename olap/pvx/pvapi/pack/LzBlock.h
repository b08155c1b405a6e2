// The library's LZ block coder: one block of at most 16,384 input bytes
// coded as literals, runs and back copies under 16-bit control words, or
// stored when coding would not make it shorter.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pvapi {

constexpr size_t kLzBlockSize = 16384;
// A block buffer: the largest block (stored, 16,385 bytes) and the few
// bytes a coded block may pass the input's length by before it is stored.
constexpr size_t kLzBufferSize = 16391;
constexpr uint8_t kLzCoded = 0x40, kLzStored = 0x80;

// Packs length (at most kLzBlockSize) bytes into output (kLzBufferSize
// bytes); gives the block's length, at most length + 1. Never reads past
// the input.
size_t PackBlock(const uint8_t* input, size_t length, uint8_t* output);

// Unpacks a block into output (kLzBlockSize bytes); gives the output's
// length, or -1 for a block that does not read: a copy from before the
// block's start, output past kLzBlockSize, a block longer than the largest
// one, or an item or control word cut by the block's end.
long UnpackBlock(const uint8_t* block, size_t length, uint8_t* output);

} // namespace pvapi
