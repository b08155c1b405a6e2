// Searching, fields, editing and quoting of DulString.
#include "DulString.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

int Clamp(int pos, int length)
{
    return std::clamp(pos, 0, length);
}

// Copies by length, so zero characters inside the text survive.
std::string Text(const CString& s)
{
    return std::string(static_cast<const char*>(s), s.GetLength());
}

} // namespace

// ---- searching ------------------------------------------------------------

int DulString::Find(char c) const
{
    return CString::Find(c);
}

int DulString::Find(const char* text) const
{
    return CString::Find(text);
}

// A zero character makes an empty search text, which is never found.
int DulString::Find(char c, int start, int n) const
{
    const char text[2] = {c, '\0'};
    return Find(text, start, n);
}

int DulString::Find(const char* text, int start, int n) const
{
    int length = GetLength();
    int pos = std::max(start + 1, 0);
    // An empty search text is refused because strstr would match it at every position.
    if (text == nullptr || *text == '\0' || n < 1 || pos >= length)
        return -1;
    const char* base = m_pchData;
    for (;;) {
        const char* hit = std::strstr(base + pos, text);
        if (hit == nullptr)
            return -1;
        // In "aaaa" the second "aa" is found at 1 and the third at 2.
        if (--n == 0)
            return static_cast<int>(hit - base);
        // Occurrences may overlap: go on one character after this one's start.
        pos = static_cast<int>(hit - base) + 1;
    }
}

// Finds c outside quoted stretches. In a,'b,c',d with start 1 the comma at 4 is skipped and 7 is
// returned. The scan begins as unquoted, so start must not lie inside a quoted stretch. An
// unclosed quote hides everything after it.
int DulString::FindIgnoreQuoted(char c, int start, char quote) const
{
    if (c == quote)
        return -1;
    int length = GetLength();
    bool quoted = false;
    for (int i = std::max(start + 1, 0); i < length; ++i) {
        char ch = m_pchData[i];
        if (quoted) {
            if (ch == quote) {
                if (i + 1 < length && m_pchData[i + 1] == quote)
                    ++i; // a doubled quote keeps the stretch open
                else
                    quoted = false;
            }
        } else if (ch == quote) {
            quoted = true;
        } else if (ch == c) {
            return i;
        }
    }
    return -1;
}

// ---- fields ---------------------------------------------------------------

DulString DulString::GetColumn(int n, char sep) const
{
    const char text[2] = {sep, '\0'};
    return GetColumn(n, text);
}

DulString DulString::GetColumn(int n, const char* sep) const
{
    // Built from "" because a default-constructed DulString is null; a missing or empty field thus
    // comes back empty, not null.
    DulString field("");
    if (n < 0 || sep == nullptr || *sep == '\0' || IsEmpty())
        return field;
    int begin = 0;
    // With -1, the search for the end of field 0 begins at the first character.
    int from = -1;
    if (n > 0) {
        from = Find(sep, -1, n);
        if (from < 0)
            return field;
        // For field 1 of "a;b;c" the separator is at 1, so begin is 2; the next one is at 3, which
        // leaves "b".
        begin = from + static_cast<int>(std::strlen(sep));
    }
    int end = Find(sep, from, 1);
    if (end < 0)
        end = GetLength();
    // Occurrences may overlap, so with a longer separator end can fall before begin; the test
    // keeps the length from going negative.
    if (end > begin)
        field = CString(m_pchData + begin, end - begin);
    return field;
}

DulString DulString::GetLine(int n) const
{
    return GetColumn(n, "\r\n");
}

void DulString::ReplaceColumn(const char* text, int n, char sep)
{
    // A field that does not exist is not made up: the text stays as it is.
    int begin = 0;
    if (n < 0)
        return;
    if (n > 0) {
        int at = Find(sep, -1, n);
        if (at < 0)
            return;
        begin = at + 1;
    }
    // Find looks from start + 1, so begin - 1 lets it see a separator at begin itself. In "a;;c"
    // field 1 has begin and end both 2, and the new text is simply inserted there.
    int end = Find(sep, begin - 1, 1);
    if (end < 0)
        end = GetLength();
    Replace(begin, end - begin, text);
}

// ---- editing --------------------------------------------------------------

void DulString::Truncate(int n)
{
    // A length outside the text changes nothing, so this never lengthens the string, and a null
    // string stays null.
    if (n >= 0 && n < GetLength())
        AssignText(m_pchData, n);
}

// Cuts the found character as well: "a.b.c" becomes "a" here and "a.b" with TrimToLast. Without a
// match the text stays whole.
void DulString::TrimToFirst(char c)
{
    int at = Find(c);
    if (at >= 0)
        Truncate(at);
}

void DulString::TrimToLast(char c)
{
    int at = ReverseFind(c);
    if (at >= 0)
        Truncate(at);
}

void DulString::InsertAt(int pos, char c)
{
    const char text[2] = {c, '\0'};
    InsertAt(pos, text);
}

void DulString::InsertAt(int pos, const char* text)
{
    Replace(pos, 0, text);
}

void DulString::RemoveAt(int pos, int count)
{
    Replace(pos, count, "");
}

// Insertion, removal and field replacement all end here, so they share its clamping and its
// treatment of a null text as empty.
void DulString::Replace(int pos, int count, const char* text)
{
    int length = GetLength();
    pos = Clamp(pos, length);
    // Needs the clamped pos: with length 5, pos 3 and count 10, only 2 characters are replaced. A
    // pos past the end appends.
    count = Clamp(count, length - pos);
    int insert = text == nullptr ? 0 : static_cast<int>(std::strlen(text));
    // Returning here also keeps a null string null, which AssignText would end.
    if (count == 0 && insert == 0)
        return;
    // Working on a copy lets text point into this string's own buffer.
    std::string result = Text(*this);
    result.replace(pos, count, text == nullptr ? "" : text, insert);
    AssignText(result.data(), static_cast<int>(result.size()));
}

void DulString::Replace(const char* oldText, const char* newText)
{
    if (oldText == nullptr || *oldText == '\0')
        return;
    if (newText == nullptr)
        newText = "";
    const size_t oldLength = std::strlen(oldText);
    const size_t newLength = std::strlen(newText);
    std::string text = Text(*this);
    size_t at = text.find(oldText);
    if (at == std::string::npos)
        return;
    // Every search starts again from the beginning, so a replacement pairs
    // with the text before it; nothing before the last match can match
    // unless it reaches into the new text, so the search may start there.
    // A new text that holds the old one would match itself for ever: then a
    // match must reach past the text just put in.
    const bool newHoldsOld = std::strstr(newText, oldText) != nullptr;
    while (at != std::string::npos) {
        text.replace(at, oldLength, newText, newLength);
        // Removing "ab" from "aabb" first leaves "ab"; the search resumes at 0, finds the newly
        // joined pair and leaves "". Replacing "a" by "aa" in "ba" gives "baa" and resumes at 3,
        // past the new text, so it ends.
        const size_t reach = newHoldsOld ? at + newLength + 1 : at + 1;
        at = text.find(oldText, reach > oldLength ? reach - oldLength : 0);
    }
    AssignText(text.data(), static_cast<int>(text.size()));
}

// Changes the first occurrence after start, matched with its case as given. The word is taken by
// value because it is converted in place.
void DulString::MakeWordUpper(int start, CString word)
{
    int at = Find(word, start, 1);
    if (at < 0)
        return;
    word.MakeUpper();
    Replace(at, word.GetLength(), word);
}

void DulString::StripFirst(char c)
{
    // Counts first and removes once, so the text is rebuilt a single time however many characters
    // go.
    int skip = 0;
    while (skip < GetLength() && m_pchData[skip] == c)
        ++skip;
    if (skip > 0)
        RemoveAt(0, skip);
}

void DulString::StripLast(char c)
{
    int keep = GetLength();
    while (keep > 0 && m_pchData[keep - 1] == c)
        --keep;
    // When nothing was stripped, keep equals the length and Truncate does nothing.
    Truncate(keep);
}

void DulString::StripBoth(char c)
{
    StripLast(c);
    StripFirst(c);
}

void DulString::RemoveCharacters(CString& set)
{
    std::string text = Text(*this);
    const char* chars = set;
    auto end = std::remove_if(text.begin(), text.end(), [&](char ch) {
        // The search is bounded by the set's length; strchr would also match the set's terminator
        // and so drop zero characters from the text.
        return std::memchr(chars, ch, set.GetLength()) != nullptr;
    });
    // With nothing to remove the string is not rewritten, so a null one stays null.
    if (end == text.end())
        return;
    text.erase(end, text.end());
    AssignText(text.data(), static_cast<int>(text.size()));
}

void DulString::PadLeft(char fill, int length)
{
    Pad(fill, length, kFillLeft);
}

void DulString::PadRight(char fill, int length)
{
    Pad(fill, length, kFillRight);
}

void DulString::Pad(char fill, int length, FillerAdjustment adjustment)
{
    // The length asked for is the total, not the amount to add; a text already that long is never
    // cut.
    int missing = length - GetLength();
    if (missing <= 0)
        return;
    int left;
    switch (adjustment) {
    case kFillLeft: left = missing; break;
    // Padding "ab" to 5 puts 3 / 2 = 1 on the left and 2 on the right.
    case kFillBoth: left = missing / 2; break; // an odd fill puts the extra one right
    case kFillRight: left = 0; break;
    default: return;
    }
    std::string text(left, fill);
    text.append(m_pchData, GetLength());
    text.append(missing - left, fill);
    AssignText(text.data(), static_cast<int>(text.size()));
}

void DulString::PadBoth(char fill, int length)
{
    Pad(fill, length, kFillBoth);
}

// ---- quoting --------------------------------------------------------------

BOOL DulString::IsQuoted(char quote) const
{
    int length = GetLength();
    // Two characters are required, or a lone quote would count as both the opening and the closing
    // one.
    return length >= 2 && m_pchData[0] == quote && m_pchData[length - 1] == quote;
}

// Quotes inside are doubled, the form FindIgnoreQuoted skips and RemoveQuotes undoes: it's becomes
// 'it''s'. An empty or null string becomes a bare pair of quotes.
void DulString::AddQuotes(char quote)
{
    std::string text(1, quote);
    for (int i = 0; i < GetLength(); ++i) {
        text += m_pchData[i];
        if (m_pchData[i] == quote)
            text += quote;
    }
    text += quote;
    AssignText(text.data(), static_cast<int>(text.size()));
}

void DulString::RemoveQuotes(char quote)
{
    if (!IsQuoted(quote))
        return;
    std::string text;
    int last = GetLength() - 1;
    for (int i = 1; i < last; ++i) {
        // Drops the first quote of a pair and keeps the second, so 'it''s' gives it's.
        if (m_pchData[i] == quote)
            ++i; // the character after a quote stays unexamined
        // A single quote just before the closing one moves i to last; this test keeps the closing
        // quote out of the result.
        if (i < last)
            text += m_pchData[i];
    }
    AssignText(text.data(), static_cast<int>(text.size()));
}

void DulString::QuoteString(CString& s, char quote)
{
    int length = s.GetLength();
    // A quote at either end is enough to leave s alone, and an empty text is not quoted.
    if (length == 0 || s[0] == quote || s[length - 1] == quote)
        return;
    DulString quoted(s);
    quoted.AddQuotes(quote);
    s = quoted;
}

void DulString::RemoveCharacter(CString& s, char c)
{
    s.Remove(c);
}

void DulString::StripCharacter(CString& s, char c, StripType type)
{
    // Each end is trimmed on its own, so a one-sided type leaves the other end as it was.
    if (type == kStripBoth || type == kStripTrailing)
        s.TrimRight(c);
    if (type == kStripBoth || type == kStripLeading)
        s.TrimLeft(c);
}
