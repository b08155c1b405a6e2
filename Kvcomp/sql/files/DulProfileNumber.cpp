/*
 * Rewrites a number's text for the profile, commas to the list separator and points to the decimal
 * separator, except points that begin a word.
 */
#include "DulProfileNumber.h"

#include "DulProfileInfo.h"

// A point before a letter is part of a word, not a decimal point.
static bool BeforeWord(char next)
{
    unsigned char c = static_cast<unsigned char>(next);
    if (c == '"' || c == '#' || c == '$' || c == '&')
        return true;
    return c >= 64 && c <= 127 && CString("[\\]^`{|}~").Find(static_cast<char>(c)) < 0;
}

CString DulNumberWithProfileSeparators(const CString& number)
{
    char decimal = DulProfileInfo::DecimalSeparator()[0];
    char list = DulProfileInfo::ListSeparator()[0];
    if (decimal == '.' && list == ',')
        return number;
    CString out = number;
    // With ',' for decimals and ';' for lists, 1,234.5 becomes 1;234,5. A single pass keeps the
    // new comma from being replaced again.
    for (int i = 0; i < out.GetLength(); ++i) {
        if (out[i] == ',')
            out.SetAt(i, list);
        else if (out[i] == '.' && !BeforeWord(i + 1 < out.GetLength() ? out[i + 1] : '\0'))
            out.SetAt(i, decimal);
    }
    return out;
}
