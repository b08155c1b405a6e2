/*
 * Answers questions about an XML buffer from its raw bytes. IsWideText settles the unit width and
 * byte order, which FindNul and RootStart take as parameters, so it has to run first. Offsets
 * count bytes in both widths.
 */
#include "XmlInputBytes.h"

#include <algorithm>
#include <cstring>

// bigEndian is set only when the result is true; otherwise the caller's value stays.
bool IsWideText(const unsigned char* bytes, unsigned int length, bool& bigEndian)
{
    auto startsWith = [&](const char* pattern, unsigned int size) {
        return length >= size && std::memcmp(bytes, pattern, size) == 0;
    };
    // The patterns contain zero bytes, so their sizes are passed explicitly.
    if (startsWith("\xFF\xFE\x3C\x00\x3F\x00", 6) || startsWith("\x3C\x00\x3F\x00", 4)) {
        bigEndian = false;
        return true;
    }
    if (startsWith("\xFE\xFF\x00\x3C\x00\x3F", 6) || startsWith("\x00\x3C\x00\x3F", 4)) {
        bigEndian = true;
        return true;
    }
    return false;
}

unsigned int FindNul(const unsigned char* bytes, unsigned int length, bool wide)
{
    if (!wide) {
        const void* nul = std::memchr(bytes, 0, length);
        return nul ? static_cast<unsigned int>(static_cast<const unsigned char*>(nul) - bytes) : length;
    }
    // Stepping by whole units keeps zeros of two neighbours from passing for a NUL: 41 00 | 00 01
    // has none.
    for (unsigned int i = 0; i + 1 < length; i += 2) {
        if (bytes[i] == 0 && bytes[i + 1] == 0)
            return i;
    }
    return length;
}

bool OnlyZerosFollow(const unsigned char* bytes, unsigned int length, CFile& file)
{
    auto zero = [](const unsigned char* from, unsigned int count) {
        return std::all_of(from, from + count, [](unsigned char b) { return b == 0; });
    };
    // A non-zero byte here answers before the file position moves.
    if (!zero(bytes, length))
        return false;
    unsigned char rest[4096];
    for (unsigned int n; (n = file.Read(rest, sizeof rest)) > 0;) {
        if (!zero(rest, n))
            return false;
    }
    return true;
}

unsigned int RootStart(const unsigned char* bytes, unsigned int length, bool wide, bool bigEndian)
{
    if (!wide) {
        for (unsigned int i = 0; i < length; ++i) {
            // A "<" that ends the buffer counts as the root, since no "?" is seen after it.
            if (bytes[i] == '<' && (i + 1 >= length || bytes[i + 1] != '?'))
                return i;
        }
        return length;
    }
    auto unit = [&](unsigned int i) {
        return bigEndian ? (bytes[i] << 8 | bytes[i + 1]) : (bytes[i + 1] << 8 | bytes[i]);
    };
    for (unsigned int i = 0; i + 1 < length; i += 2) {
        if (unit(i) == '<' && (i + 3 >= length || unit(i + 2) != '?'))
            return i;
    }
    return length;
}
