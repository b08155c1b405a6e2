// The length of one whole UTF-8 character (a lead byte with its trail
// bytes), never past the end of the text it stands in.
#pragma once

inline int DulCharLength(const char* text, int remaining)
{
    unsigned char lead = static_cast<unsigned char>(*text);
    int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    int taken = 1;
    // A trail byte missing or out of place ends the character early.
    while (taken < length && taken < remaining &&
           (static_cast<unsigned char>(text[taken]) & 0xC0) == 0x80)
        ++taken;
    return taken;
}
