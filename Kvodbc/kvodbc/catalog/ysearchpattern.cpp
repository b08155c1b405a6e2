// SQL LIKE matching of catalog search patterns and the catalog name helpers.
#include "ysearchpattern.h"

#include <cctype>
#include <cstring>

namespace {

char Upper(char c)
{
    // toupper is undefined for negative values other than EOF, which bytes above 0x7F would be
    // where char is signed.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// Position after the character at position (its UTF-8 continuation bytes included).
size_t NextCharacter(const char* text, size_t position, size_t length)
{
    // The first step is unconditional, so the walk always advances. For the bytes C3 A9 at
    // position 0 the result is 2.
    ++position;
    while (position < length && (static_cast<unsigned char>(text[position]) & 0xC0) == 0x80)
        ++position;
    return position;
}

struct PatternMatcher {
    const char* value;
    size_t valueLength;
    const char* pattern;
    size_t patternLength;
    bool foldPattern;
    bool foldValue;
    char escape;

    bool Equal(char p, char v) const
    {
        // Each side folds on its own: with only the pattern folded, pattern "a" equals value "A"
        // but not value "a".
        return (foldPattern ? Upper(p) : p) == (foldValue ? Upper(v) : v);
    }

    // The classic two-pointer walk: on a mismatch, go back to the last "%"
    // and let it take one more character of the value.
    bool Run() const
    {
        size_t p = 0, v = 0;
        // SIZE_MAX means that no "%" has been met yet, so a mismatch is final.
        size_t starP = SIZE_MAX, starV = 0;
        while (v < valueLength) {
            if (p < patternLength) {
                const char c = pattern[p];
                if (escape != 0 && c == escape) {
                    // An escape character at the very end has nothing to make ordinary, so the
                    // pattern matches nothing from here.
                    if (p + 1 >= patternLength)
                        return false;
                    if (Equal(pattern[p + 1], value[v])) {
                        p += 2;
                        ++v;
                        continue;
                    }
                } else if (c == '%') {
                    while (p < patternLength && pattern[p] == '%')
                        ++p;
                    // The "%" takes no characters at first; v stays put and only a later mismatch
                    // stretches it.
                    starP = p;
                    starV = v;
                    continue;
                } else if (c == '_') {
                    ++p;
                    // "_" takes a whole UTF-8 character, where literals compare byte by byte.
                    v = NextCharacter(value, v, valueLength);
                    continue;
                } else if (Equal(c, value[v])) {
                    ++p;
                    ++v;
                    continue;
                }
            }
            if (starP == SIZE_MAX)
                return false;
            // With value ABAC and pattern %AC, A matches but C meets B, so the "%" takes A, then
            // B, and AC matches the rest.
            starV = NextCharacter(value, starV, valueLength);
            v = starV;
            p = starP;
        }
        // The value is used up, so only "%" may remain: AB matches AB% but not AB_.
        while (p < patternLength && pattern[p] == '%')
            ++p;
        return p == patternLength;
    }
};

} // namespace

int CompareNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        const int x = static_cast<unsigned char>(Upper(*a));
        const int y = static_cast<unsigned char>(Upper(*b));
        // Equal zero bytes end both texts; if one is shorter, its terminator differs from the
        // other's byte and stops the loop before either is overrun.
        if (x != y || x == 0)
            return x - y;
    }
}

bool IsSearchPattern(const char* text, char escape)
{
    if (!text || !*text)
        return false;
    if (escape == 0)
        return std::strpbrk(text, "%_") != nullptr;
    for (const char* c = text; *c; ++c) {
        if (*c == escape) {
            // Steps over the escaped character. Leaving at the terminator keeps the loop's own
            // increment from passing the end of the text.
            if (!*++c)
                break;
        } else if (*c == '%' || *c == '_') {
            return true;
        }
    }
    return false;
}

bool MatchSearchPattern(const char* value, const char* pattern, bool exact, char escape)
{
    if (!pattern || !*pattern || std::strcmp(pattern, "%") == 0)
        return true;
    if (!value)
        value = "";
    // Plain equality is tried first so that a name holding the escape character matches itself:
    // with escape "\", the walk would read A\_B as A_B and refuse the value A\_B.
    if (exact ? std::strcmp(value, pattern) == 0 : CompareNoCase(value, pattern) == 0)
        return true;
    const PatternMatcher matcher {value, std::strlen(value), pattern, std::strlen(pattern), !exact, value[0] != '"',
                                  escape};
    return matcher.Run();
}

void StripBackslashDelimiters(std::string& text)
{
    if (text.size() > 2 && text.front() == '\\')
        text = text.substr(1, text.size() - 2);
}

void AddBackslashDelimiters(std::string& text)
{
    if (!text.empty() && text.front() != '\\')
        text = "\\" + text + "\\";
}

bool MatchCatalogName(const char* quotedForm, const char* plainForm, const char* name, int* comparison)
{
    const char* n = name ? name : "";
    // The sign tells on which side of name the form sorts, negative when the form comes first. A
    // missing form compares as an empty text.
    const int result = n[0] == '"' ? std::strcmp(quotedForm ? quotedForm : "", n)
                                   : CompareNoCase(plainForm ? plainForm : "", n);
    if (comparison)
        *comparison = result;
    return result == 0;
}

void YSearchArgument::Set(const char* argument, int32_t length)
{
    text.clear();
    noValue = true;
    if (!argument || length == -1)
        return;
    // Length 0, and any negative length other than -1 and -3, gives an empty text that still
    // counts as a value, which Empty() reports.
    const size_t size = length == -3 ? std::strlen(argument) : length > 0 ? size_t(length) : 0;
    const std::string given(argument, size);
    if (CompareNoCase(given.c_str(), "NULL") == 0)
        return;
    noValue = false;
    text = given;
    StripBackslashDelimiters(text);
}
