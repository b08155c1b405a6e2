// HostRle: the run-length coding of compressed reply blocks. A control byte
// c opens each run, n = c & 0x3F: 0x00/0x40 n literal bytes follow, 0x80 n
// EBCDIC blanks, 0xC0 the next byte n times.
#pragma once

#include <cstddef>
#include <cstdint>

// Expands `codedLength` bytes into `target`. False, with nothing promised
// about the target, when a run would pass `targetSize` or needs bytes past
// the coded data. Bytes past the expanded length, within `targetSize`, may
// be overwritten.
bool HostRleExpand(const uint8_t* coded, size_t codedLength, uint8_t* target, size_t targetSize,
                   size_t* expandedLength);
// Expands whole runs into `target` while each fits in `targetSize`, and
// stops before the first run that does not, or that the coded bytes cut
// off. Returns the coded bytes used; *expandedLength the bytes written.
size_t HostRleExpandPart(const uint8_t* coded, size_t codedLength, uint8_t* target, size_t targetSize,
                         size_t* expandedLength);
// Expands the first run alone; returns its coded bytes, 0 when it does not
// fit in `targetSize` or the coded bytes cut it off.
size_t HostRleExpandRun(const uint8_t* coded, size_t codedLength, uint8_t* target, size_t targetSize,
                        size_t* expandedLength);
