/*
 * Copies a template in one pass from token to token, escaping each value before it goes in; values
 * are not searched for tokens again.
 */
#include "KvlTagSection.h"

CString KvlEscapeTagValue(const CString& value)
{
    CString escaped;
    for (int i = 0; i < value.GetLength(); ++i) {
        const char c = value[i];
        if (c == '(')
            escaped += "'('";
        else if (c == ')')
            escaped += "')'";
        else if (c == '&' || c == '\t')
            escaped += ' ';
        else
            escaped += c;
    }
    return escaped;
}

CString KvlCopySection(const CString& text, const KvlTokenResolver& resolve, std::vector<CString>& unknown)
{
    CString out;
    int current = 0;
    int begin = text.Find("(*", current);
    while (begin >= 0) {
        // Copies up to and including the "(", which stays in the output while the token starts at
        // the "*".
        out += text.Mid(current, begin + 1 - current);
        const int end = text.Find(')', begin + 1);
        const CString token = end >= 0 ? text.Mid(begin + 1, end - begin - 1) : text.Mid(begin + 1);
        CString value;
        if (end >= 0 && resolve(token, value))
            out += KvlEscapeTagValue(value);
        else
            unknown.push_back(token);
        if (end < 0)
            return out;
        // Resuming at the ")" keeps it for the next piece: with X as 5, "A (*X) B" gives "A (5)
        // B".
        current = end;
        begin = text.Find("(*", current);
    }
    return out + text.Mid(current);
}
