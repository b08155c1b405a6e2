#include "DulPreParser.h"

#include "DulProfileInfo.h"

namespace {

struct Separators {
    char decimal;
    char list;
};

// A decimal separator in front of this character belongs to a name (as in
// T1.COL), not to a number, and stays as it is.
bool ContinuesName(unsigned char next)
{
    if (next == '"' || next == '#' || next == '$' || next == '&')
        return true;
    if (next < 64 || next > 127)
        return false;
    switch (next) {
    case '[': case '\\': case ']': case '^': case '`': case '{': case '|': case '}': case '~':
        return false;
    default:
        return true;
    }
}

enum class ScanState { Normal, InString, InName, AfterDecimal };

ScanState StateAfterQuote(char c, ScanState otherwise)
{
    if (c == '\'')
        return ScanState::InString;
    if (c == '"')
        return ScanState::InName;
    return otherwise;
}

// One pass over the text; every replacement keeps the length, so the copy is
// changed in place. A separator the two forms share is left alone: writing it
// would copy a text that needs no change.
CString Translate(const CString& text, Separators from, Separators to)
{
    CString out = text;
    ScanState state = ScanState::Normal;
    const int length = text.GetLength();
    for (int i = 0; i <= length; ++i) {
        const char c = i < length ? text[i] : '\0';
        switch (state) {
        case ScanState::Normal:
            if (i == length)
                return out;
            if (c == from.decimal)
                state = ScanState::AfterDecimal;
            else if (c == from.list && c != to.list)
                out.SetAt(i, to.list);
            else
                state = StateAfterQuote(c, ScanState::Normal);
            break;
        case ScanState::InString:
            if (c == '\'')
                state = ScanState::Normal;
            break;
        case ScanState::InName:
            if (c == '"')
                state = ScanState::Normal;
            break;
        case ScanState::AfterDecimal:
            if (!ContinuesName(static_cast<unsigned char>(c)) && from.decimal != to.decimal)
                out.SetAt(i - 1, to.decimal);
            state = StateAfterQuote(c, ScanState::Normal);
            break;
        }
    }
    return out;
}

} // namespace

DulPreParser::DulPreParser()
{
    // Counted as a profile user while reading, so the settings are read
    // first when no one else holds them.
    DulProfileInfo profile;
    // The profile replaces an empty or unusable separator, and keeps the
    // two apart.
    fDecimalSeparator = DulProfileInfo::DecimalSeparator()[0];
    fListSeparator = DulProfileInfo::ListSeparator()[0];
}

CString DulPreParser::RemoveInternationalSeparators(const CString& text, int reverse) const
{
    if (fDecimalSeparator == '.' && fListSeparator == ',')
        return text;
    const Separators regional{fDecimalSeparator, fListSeparator};
    const Separators sql{'.', ','};
    return reverse ? Translate(text, sql, regional) : Translate(text, regional, sql);
}

CString DulPreParser::AddInternationalSeparators(const CString& text) const
{
    return RemoveInternationalSeparators(text, 1);
}
