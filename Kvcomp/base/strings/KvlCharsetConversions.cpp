/*
 * Converts text between the local code page, UTF-16 and UTF-8 along two separate routes.
 * Terminated local texts go through LocalToUtf16 and Utf16ToLocal, which know surrogate pairs and
 * replace bad input by U+FFFD. The range functions work one 16-bit unit at a time through
 * DecodeUnit and EncodedSize and report bad UTF-8 by returning 0. UTF8toMBCS and MBCStoUTF8 join
 * the routes with UTF-16 in the middle, first measuring the output and then filling a buffer of
 * that size.
 */
#include "KvlCharsetConversions.h"

#include <string>
#include <vector>

namespace {

const unsigned kReplacement = 0xFFFD;

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// ---- the local code page: well-formed UTF-8 with surrogate pairs ----------
// Ill-formed input becomes U+FFFD, one per byte that cannot start a sequence,
// as the system conversions do without a strict flag.

std::u16string LocalToUtf16(const char* in)
{
    std::u16string out;
    auto* p = reinterpret_cast<const unsigned char*>(in);
    while (*p != 0) {
        unsigned c = *p;
        // Number of continuation bytes the lead byte calls for, or -1 when it cannot lead. C0 and
        // C1 could only start overlong forms, and F5 upwards would pass U+10FFFF.
        int extra = c < 0x80 ? 0 : c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : -1;
        unsigned cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        int i = 1;
        // The terminating zero is no continuation byte, so a sequence cut off by the end of the
        // text stops here without reading past it.
        for (; i <= extra && IsContinuation(p[i]); ++i)
            cp = (cp << 6) | (p[i] & 0x3F);
        bool valid = extra >= 0 && i == extra + 1;
        // Rejects overlong three-byte forms (E0 80 80 would give 0) and surrogate values, which
        // are not characters in themselves.
        if (valid && extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)))
            valid = false;
        if (valid && extra == 3 && (cp < 0x10000 || cp > 0x10FFFF))
            valid = false;
        if (!valid) {
            out += char16_t(kReplacement);
            // Only the lead byte is skipped, so the bytes after it are examined afresh: E2 82 41
            // gives U+FFFD, U+FFFD and "A".
            ++p;
            continue;
        }
        if (cp >= 0x10000) {
            // Splits the 20 bits left after the subtraction into two halves: U+1F600 leaves F600
            // and becomes D83D DE00.
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
        p += extra + 1;
    }
    return out;
}

// The local text of a UTF-16 text, as the platform's string class converts
// it (a lone surrogate becomes U+FFFD).
std::string Utf16ToLocal(const unsigned short* in)
{
    CString text(in);
    return std::string(static_cast<LPCTSTR>(text), text.GetLength());
}

// ---- the unit-by-unit UTF-8 of one to three bytes -------------------------

// Decodes one unit at p; returns the bytes used, or 0 for invalid input.
int DecodeUnit(const unsigned char* p, const unsigned char* end, unsigned short& unit)
{
    unsigned c = p[0];
    if (c < 0x80) {
        unit = static_cast<unsigned short>(c);
        return 1;
    }
    if ((c & 0xE0) == 0xC0) {
        // The length is tested first, so a sequence cut by the end of the range is refused without
        // reading beyond it.
        if (end - p < 2 || !IsContinuation(p[1]))
            return 0;
        unit = static_cast<unsigned short>(((c & 0x1F) << 6) | (p[1] & 0x3F));
        return 2;
    }
    if ((c & 0xF0) == 0xE0) {
        if (end - p < 3 || !IsContinuation(p[1]) || !IsContinuation(p[2]))
            return 0;
        unit = static_cast<unsigned short>(((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
        return 3;
    }
    return 0;
}

// A surrogate counts as an ordinary unit of three bytes, so a pair takes six bytes here, not the
// four of standard UTF-8. This must agree with the branches of UNICODEtoUTF8.
int EncodedSize(unsigned short u)
{
    return u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
}

} // namespace

unsigned long WideCharToLocal(char* out, const unsigned short* in, unsigned long outSize)
{
    if (out == nullptr || outSize == 0)
        return 0;
    out[0] = '\0';
    if (in == nullptr)
        return 0;
    std::string text = Utf16ToLocal(in);
    // Nothing is written in part: when text and terminator do not both fit, out stays the empty
    // text set above.
    if (text.size() + 1 > outSize)
        return 0;
    text.copy(out, text.size());
    out[text.size()] = '\0';
    return text.size() + 1;
}

unsigned long LocalToWideChar(unsigned short* out, const char* in, unsigned long outSize)
{
    if (out == nullptr || outSize == 0)
        return 0;
    out[0] = 0;
    if (in == nullptr)
        return 0;
    std::u16string text = LocalToUtf16(in);
    if (text.size() + 1 > outSize)
        return 0;
    for (size_t i = 0; i < text.size(); ++i)
        out[i] = text[i];
    out[text.size()] = 0;
    return text.size() + 1;
}

unsigned long SizeOfWideFromLocal(const char* in)
{
    return in == nullptr ? 0 : LocalToUtf16(in).size() + 1;
}

unsigned long SizeOfLocalFromWide(const unsigned short* in)
{
    return in == nullptr ? 0 : Utf16ToLocal(in).size() + 1;
}

// The count has no terminator. Both an empty range and invalid input give 0, so a caller cannot
// tell them apart by the result.
unsigned long UTF8toUNICODESize(const char* begin, const char* end)
{
    auto* p = reinterpret_cast<const unsigned char*>(begin);
    auto* stop = reinterpret_cast<const unsigned char*>(end);
    unsigned long units = 0;
    while (p < stop) {
        unsigned short unit;
        int used = DecodeUnit(p, stop, unit);
        if (used == 0)
            return 0;
        p += used;
        ++units;
    }
    return units;
}

unsigned long UNICODEtoUTF8Size(const unsigned short* begin, const unsigned short* end)
{
    unsigned long bytes = 0;
    for (const unsigned short* p = begin; p < end; ++p)
        bytes += EncodedSize(*p);
    return bytes;
}

// Returns 0 only for invalid input, with the units before it already written. A full output ends
// the loop with 1 even if input is left, so size the buffer with UTF8toUNICODESize first. No
// terminator is added.
int UTF8toUNICODE(const char* begin, const char* end, unsigned short* out, unsigned short* outEnd)
{
    auto* p = reinterpret_cast<const unsigned char*>(begin);
    auto* stop = reinterpret_cast<const unsigned char*>(end);
    while (p < stop && out < outEnd) {
        int used = DecodeUnit(p, stop, *out);
        if (used == 0)
            return 0;
        p += used;
        ++out;
    }
    return 1;
}

int UNICODEtoUTF8(const unsigned short* begin, const unsigned short* end, char* out, char* outEnd)
{
    for (const unsigned short* p = begin; p < end; ++p) {
        if (out >= outEnd)
            return 1;
        unsigned u = *p;
        int size = EncodedSize(*p);
        // A unit is never split: with two bytes left, a three-byte unit returns 0, whereas an
        // output filled exactly returns 1 above.
        if (outEnd - out < size)
            return 0;
        if (size == 1) {
            *out++ = char(u);
        } else if (size == 2) {
            *out++ = char(0xC0 | (u >> 6));
            *out++ = char(0x80 | (u & 0x3F));
        } else {
            *out++ = char(0xE0 | (u >> 12));
            *out++ = char(0x80 | ((u >> 6) & 0x3F));
            *out++ = char(0x80 | (u & 0x3F));
        }
    }
    return 1;
}

CString UTF8toMBCS(const char* utf8)
{
    if (utf8 == nullptr)
        return CString();
    const char* end = utf8 + std::char_traits<char>::length(utf8);
    unsigned long units = UTF8toUNICODESize(utf8, end);
    if (units == 0)
        return CString();
    // The extra zero unit is the terminator that Utf16ToLocal relies on; the conversion is given
    // only the units before it.
    std::vector<unsigned short> wide(units + 1, 0);
    if (!UTF8toUNICODE(utf8, end, wide.data(), wide.data() + units))
        return CString();
    return CString(Utf16ToLocal(wide.data()).c_str());
}

CString MBCStoUTF8(const char* local)
{
    if (local == nullptr)
        return CString();
    std::u16string wide = LocalToUtf16(local);
    std::vector<unsigned short> units(wide.begin(), wide.end());
    // The terminator joins the range and is encoded as one zero byte, so "A" gives a length of 2.
    units.push_back(0);
    unsigned long bytes = UNICODEtoUTF8Size(units.data(), units.data() + units.size());
    std::string utf8(bytes, '\0');
    UNICODEtoUTF8(units.data(), units.data() + units.size(), utf8.data(), utf8.data() + bytes);
    return CString(utf8.data(), static_cast<int>(bytes));
}
