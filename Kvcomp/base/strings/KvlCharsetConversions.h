// Conversions between the local multibyte code page (UTF-8 here), UTF-16 and
// UTF-8 as the XML and cipher code uses them.
#pragma once

#include <mfc/CString.h>

// Local <-> UTF-16 for terminated texts. Sizes count the terminator; out is
// set to the empty text first, and the result is the count written with the
// terminator, or 0 when in is null or the result does not fit in outSize.
unsigned long WideCharToLocal(char* out, const unsigned short* in, unsigned long outSize);
unsigned long LocalToWideChar(unsigned short* out, const char* in, unsigned long outSize);
unsigned long SizeOfWideFromLocal(const char* in);
unsigned long SizeOfLocalFromWide(const unsigned short* in);

// UTF-8 of one to three bytes per unit <-> UTF-16, unit by unit, over
// ranges. A four-byte sequence, a stray continuation byte or a cut sequence
// is invalid input.
unsigned long UTF8toUNICODESize(const char* begin, const char* end);
unsigned long UNICODEtoUTF8Size(const unsigned short* begin, const unsigned short* end);
int UTF8toUNICODE(const char* begin, const char* end, unsigned short* out, unsigned short* outEnd);
int UNICODEtoUTF8(const unsigned short* begin, const unsigned short* end, char* out, char* outEnd);

// The local text of UTF-8; empty for empty or invalid input.
CString UTF8toMBCS(const char* utf8);
// The UTF-8 form of a local text, with its terminating zero byte counted in
// the length; empty when the local text cannot be converted.
CString MBCStoUTF8(const char* local);
