/*
 * Checks text bytes as a stream: the state of an open sequence and of a Ctrl-Z already seen stays
 * in the object between blocks, so each file needs an object of its own.
 */
#include "DulTextChecks.h"

bool DulUtf8TextCheck::TakeLead(unsigned char b)
{
    fLow = 0x80;
    fHigh = 0xBF;
    if (b < 0x80)
        return b >= 32 || b == '\t' || b == '\r' || b == '\n';
    if (b >= 0xC2 && b <= 0xDF) {
        fPending = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
        fPending = 2;
        // The range of the second byte is narrowed: after 0xE0 it starts at 0xA0, since lower ones
        // encode characters that fit two bytes, and after 0xED it ends at 0x9F, which keeps
        // surrogates out.
        fLow = b == 0xE0 ? 0xA0 : 0x80;
        fHigh = b == 0xED ? 0x9F : 0xBF;
    } else if (b >= 0xF0 && b <= 0xF4) {
        fPending = 3;
        fLow = b == 0xF0 ? 0x90 : 0x80;
        // 0xF4 0x8F starts the last characters of Unicode, up to U+10FFFF.
        fHigh = b == 0xF4 ? 0x8F : 0xBF;
    } else {
        return false;
    }
    return true;
}

bool DulUtf8TextCheck::Take(const char* bytes, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (fEnded)
            return false;
        if (fPending > 0) {
            if (b < fLow || b > fHigh)
                return false;
            --fPending;
            fLow = 0x80;
            fHigh = 0xBF;
        } else if (b == 26) {
            fEnded = true;
        } else if (!TakeLead(b)) {
            return false;
        }
    }
    return true;
}

bool DulCodePageTextCheck::Take(const char* bytes, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (fEnded || (b < 32 && b != '\t' && b != '\r' && b != '\n' && b != 26))
            return false;
        fEnded = b == 26;
    }
    return true;
}

size_t DulUtf8Cut(const std::string& text, size_t limit)
{
    if (text.size() <= limit)
        return text.size();
    size_t cut = limit;
    // text[cut] is the first byte left out. For the bytes C3 A9 and a limit of 1 it is A9, a
    // continuation byte, so the cut moves back to 0.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}
