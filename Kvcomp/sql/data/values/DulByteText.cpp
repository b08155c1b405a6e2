// The byte and text helpers of DulDecimalRoutines.h.
#include "DulDecimalRoutines.h"

#include <algorithm>
#include <cctype>
#include <cstring>

// Takes the index of the last byte, not a count, and returns the length left without the trailing
// c bytes: "ab" plus two blanks with last 3 gives 2, and a run of nothing but c gives 0.
short lmemtrm(const unsigned char* bytes, unsigned char c, short last)
{
    if (!bytes || last < 0)
        return 0;
    short length = static_cast<short>(last + 1);
    while (length > 0 && bytes[length - 1] == c)
        --length;
    return length;
}

// The end is exclusive. Without a match the result is the larger of start and end, so a scan from
// 2 to 5 returns 5.
short lmemscan(const unsigned char* bytes, unsigned char c, short start, unsigned short end)
{
    if (!bytes || start < 0)
        return 0;
    for (unsigned short i = static_cast<unsigned short>(start); i < end; ++i)
        if (bytes[i] == c)
            return static_cast<short>(i);
    return static_cast<short>(std::max<int>(start, end));
}

void lmemrev(unsigned char* bytes, short count)
{
    if (bytes && count > 1)
        std::reverse(bytes, bytes + count);
}

static void MapBytes(char* text, short count, int (*map)(int))
{
    // A negative count means up to the terminator. The unsigned char cast below is needed because
    // toupper and tolower are undefined for negative char values.
    size_t n = count < 0 ? std::strlen(text) : static_cast<size_t>(count);
    for (size_t i = 0; i < n; ++i)
        text[i] = static_cast<char>(map(static_cast<unsigned char>(text[i])));
}

void uppercase(char* text, short count) { MapBytes(text, count, ::toupper); }
void lowercase(char* text, short count) { MapBytes(text, count, ::tolower); }

// Replaces &N or &P, together with the blanks after it, by c, or drops it when c is 0. Working in
// place is possible because out never overtakes in.
char* TranslateMsgNewLines(char* text, char c)
{
    char* out = text;
    for (const char* in = text; *in;) {
        if (in[0] == '&' && (in[1] == 'N' || in[1] == 'P')) {
            for (in += 2; *in == ' ';)
                ++in;
            if (c)
                *out++ = c;
        } else {
            *out++ = *in++;
        }
    }
    *out = '\0';
    return text;
}
