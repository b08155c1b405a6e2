// The decimal conversion routines of the typed data, the worksheet readers
// and the variables beyond the number texts of DulNumberText.h: the float
// check, doubles, the host's zoned and packed decimals, and byte and text
// helpers. Statuses: 0 done, -1 no field, -4 digits lost, -6 out of range,
// -7 not a number (a field with a bad digit, zone or sign nibble too), -8 a
// zoned target shorter than its source.
#pragma once

#include "DulNumberText.h"
#include "KvsqlExport.h"

// A decimal or floating number (exponent after E, e, D, d or a blank); the
// digits and decimals it needs go to precision and scale when given.
KVSQL_EXPORT bool ScanFltStr(const char* text, short* precision, short* scale);

KVSQL_EXPORT short ftor(double value, float* out);
KVSQL_EXPORT double ftof(double value, short precision, short scale);

// Zoned fields hold precision bytes, packed fields precision / 2 + 1.
KVSQL_EXPORT short stoz(short value, short precision, short scale, unsigned char* zoned);
KVSQL_EXPORT short ltoz(long value, short precision, short scale, unsigned char* zoned);
KVSQL_EXPORT short stop(short value, short precision, short scale, unsigned char* packed);
KVSQL_EXPORT short ltop(long value, short precision, short scale, unsigned char* packed);
KVSQL_EXPORT short ftoz(double value, short precision, short scale, unsigned char* zoned);
KVSQL_EXPORT short ftop(double value, short precision, short scale, unsigned char* packed);
KVSQL_EXPORT short atoz(const char* text, short precision, short scale, unsigned char* zoned);
KVSQL_EXPORT short atop(const char* text, short precision, short scale, unsigned char* packed);

// The integer part of a field; -6 (and 0) beyond +-32767 or +-2147483647.
KVSQL_EXPORT short ztos(const unsigned char* zoned, short precision, short scale, short* out);
KVSQL_EXPORT short ztol(const unsigned char* zoned, short precision, short scale, long* out);
KVSQL_EXPORT short ptos(const unsigned char* packed, short precision, short scale, short* out);
KVSQL_EXPORT short ptol(const unsigned char* packed, short precision, short scale, long* out);
// The text of a field (out holds precision + 4 bytes); empty for a field with
// a bad nibble, which the double forms read as 0.
KVSQL_EXPORT char* ztoa(const unsigned char* zoned, short precision, short scale, char* out);
KVSQL_EXPORT char* ptoa(const unsigned char* packed, short precision, short scale, char* out);
KVSQL_EXPORT double* ztof(const unsigned char* zoned, short precision, short scale, double* out);
KVSQL_EXPORT double* ptof(const unsigned char* packed, short precision, short scale, double* out);

KVSQL_EXPORT short ztop(const unsigned char* zoned, short zp, short zs, unsigned char* packed, short qp, short qs);
KVSQL_EXPORT short ptoz(const unsigned char* packed, short qp, short qs, unsigned char* zoned, short zp, short zs);
KVSQL_EXPORT short ztoz(const unsigned char* source, short sp, short ss, unsigned char* target, short tp, short ts);

KVSQL_EXPORT short lmemtrm(const unsigned char* bytes, unsigned char c, short last);
KVSQL_EXPORT short lmemscan(const unsigned char* bytes, unsigned char c, short start, unsigned short end);
KVSQL_EXPORT void lmemrev(unsigned char* bytes, short count);
// The first count bytes, or the whole text for a negative count.
KVSQL_EXPORT void uppercase(char* text, short count);
KVSQL_EXPORT void lowercase(char* text, short count);
// Every &N or &P marker with the blanks after it becomes c (is removed for 0).
KVSQL_EXPORT char* TranslateMsgNewLines(char* text, char c);
