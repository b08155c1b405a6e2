// Looks at the raw bytes of an XML file before the parser does: whether the
// text is 16-bit, where a NUL character stands, and where the root begins.
#pragma once

#include <mfc/CFile.h>

// "<?" in UTF-16 of either byte order, with or without a byte-order mark.
bool IsWideText(const unsigned char* bytes, unsigned int length, bool& bigEndian);
// Offset of the first NUL character (a zero 16-bit unit in wide text); length
// when there is none.
unsigned int FindNul(const unsigned char* bytes, unsigned int length, bool wide);
// Whether the bytes and the rest of the file are all zero, as in a file
// padded after its end; reads the file to its end.
bool OnlyZerosFollow(const unsigned char* bytes, unsigned int length, CFile& file);
// Offset of the first "<" that does not open a "<?"; length when there is none.
unsigned int RootStart(const unsigned char* bytes, unsigned int length, bool wide, bool bigEndian);
