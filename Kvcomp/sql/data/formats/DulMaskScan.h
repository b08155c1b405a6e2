// Scanning steps shared by every reader of a mask text; none reads past the
// end of the text, whatever text came from outside.
#pragma once

#include "DulCharLength.h"

#include <mfc/CString.h>

// The index after the quoted run that opens at i (the end when unterminated).
inline int DulSkipQuoted(const CString& text, int i)
{
    int length = text.GetLength();
    int j = i + 1;
    while (j < length && text[j] != '"')
        ++j;
    return j < length ? j + 1 : length;
}

// The length of the whole character at i.
inline int DulCharAt(const CString& text, int i)
{
    return DulCharLength(static_cast<const char*>(text) + i, text.GetLength() - i);
}

// The index after a character and its follower ("\x", "_x", "*x").
inline int DulSkipPair(const CString& text, int i)
{
    return i + 1 < text.GetLength() ? i + 1 + DulCharAt(text, i + 1) : text.GetLength();
}

// The whole character at i as a text (empty at the end).
inline CString DulCharText(const CString& text, int i)
{
    return i < text.GetLength() ? text.Mid(i, DulCharAt(text, i)) : CString();
}

// The characters the final layout pass gives a meaning; any other stands
// for itself there.
constexpr const char* kDulLayoutCharacters = "\"#?_$\\*";

inline bool DulIsLayoutCharacter(char c)
{
    for (const char* p = kDulLayoutCharacters; *p; ++p)
        if (*p == c)
            return true;
    return false;
}
