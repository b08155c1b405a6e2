/*
 * Converts text between UTF-8 and UTF-16 one code point at a time. The decoding side replaces
 * whatever is ill-formed, so the two append functions get only valid code points and need no
 * checks of their own. Nothing is shared between calls.
 */
#include <kvwide/Utf16.h>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC becomes E2 82 AC: the top 4 bits, then 6 and 6.
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t c)
{
    if (c < 0x10000) {
        out += char16_t(c);
        return;
    }
    // U+1F600 leaves 0xF600, whose upper ten bits give D83D and lower ten DE00.
    c -= 0x10000;
    out += char16_t(0xD800 | (c >> 10));
    out += char16_t(0xDC00 | (c & 0x3FF));
}

// One code point from UTF-8 at text[*i], moving *i past it.
char32_t NextCodePoint(std::string_view text, size_t* i)
{
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(*i);
    // The number of bytes that follow the lead, or -1 for a byte that cannot lead.
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
    if (extra == 0) {
        ++*i;
        return lead;
    }
    // Only the lead is skipped, so the bytes after it are read again: a text ending in E2 82 gives
    // two replacements.
    if (extra < 0 || *i + size_t(extra) >= text.size()) {
        ++*i;
        return kReplacement;
    }
    // Keeps the lead's own bits: the mask is 0x1F, 0x0F or 0x07 for 1, 2 or 3 further bytes.
    char32_t c = lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        // The byte that broke the sequence is not skipped; it may lead the next character.
        if ((byte(*i + k) & 0xC0) != 0x80) {
            *i += size_t(k);
            return kReplacement;
        }
        c = (c << 6) | (byte(*i + k) & 0x3F);
    }
    *i += size_t(extra) + 1;
    // An overlong form would let a byte such as '/' or a zero hide in a longer one.
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    bool overlong = c < kLeast[extra];
    return overlong || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000) ? kReplacement : c;
}

} // namespace

std::string YUtf16ToUtf8(const uint16_t* units, size_t count)
{
    std::string out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        char32_t c = units[i];
        bool high = c >= 0xD800 && c < 0xDC00;
        // The test of i + 1 keeps a high surrogate at the very end from reading past the units.
        if (high && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = kReplacement;
        AppendUtf8(out, c);
    }
    return out;
}

std::u16string YUtf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
        AppendUtf16(out, NextCodePoint(text, &i));
    return out;
}

size_t YUtf16Length(const uint16_t* units, size_t limit)
{
    size_t n = 0;
    while (n < limit && units[n] != 0)
        ++n;
    return n;
}
