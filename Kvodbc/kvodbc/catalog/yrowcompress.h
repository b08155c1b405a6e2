// Run-length compression of a catalog cache row image: chunks of at most 63
// bytes, each led by a control byte (1..0x3F literal bytes follow; 0x40 + n
// zero bytes; 0x80 + n blanks; 0xC0 + n the next byte repeated).
#pragma once

#include <cstdint>
#include <vector>

// Appends the compressed form of the row image to out.
void YCompressRow(const uint8_t* image, uint32_t size, std::vector<uint8_t>& out);
// Decodes a compressed row into the image; false when the bytes are damaged:
// an unknown control byte, a chunk past either end, or an image not filled exactly.
bool YExpandRow(const uint8_t* compressed, uint32_t length, uint8_t* image, uint32_t size);
