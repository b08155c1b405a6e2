/*
 * Converts Windows-1252 to UTF-8 and moves texts in and out of fixed-size fields. CopyToField
 * relies on CutLength to shorten a text without splitting a character, and FieldText reads such a
 * field back.
 */
#include "DbqText.h"

#include <cstring>

namespace dbq {
namespace {

// Windows-1252 0x80 to 0x9F; the five bytes it leaves free map to themselves.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Three bytes are the longest form, enough for the 16-bit codes passed in here.
void AppendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool Continuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

std::size_t CharLength(const char* text)
{
    auto lead = static_cast<unsigned char>(*text);
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // A zero byte is no continuation byte, so a sequence cut short by the terminator counts as 1
    // and nothing beyond it is read.
    for (std::size_t i = 1; i < length; ++i) {
        if (!Continuation(static_cast<unsigned char>(text[i])))
            return 1;
    }
    return length;
}

std::size_t CutLength(std::string_view text, std::size_t max)
{
    if (text.size() <= max)
        return text.size();
    // Steps back to a lead byte: for "a" plus a three-byte character and max 3, cut goes from 3 to
    // 1.
    std::size_t cut = max;
    while (cut > 0 && Continuation(static_cast<unsigned char>(text[cut])))
        --cut;
    return cut;
}

std::string FromWindows1252(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            out += c;
        else if (byte < 0xA0)
            AppendUtf8(out, kHighControls[byte - 0x80]);
        else
            AppendUtf8(out, byte);
    }
    return out;
}

bool CopyToField(char* field, std::size_t size, std::string_view text)
{
    if (size == 0)
        return text.empty();
    std::size_t length = CutLength(text, size - 1);
    if (length)
        std::memcpy(field, text.data(), length);
    // The whole remainder is zeroed, at least one byte, so no old content stays behind the text.
    std::memset(field + length, 0, size - length);
    return length == text.size();
}

std::string_view FieldText(const char* field, std::size_t size)
{
    const void* end = std::memchr(field, 0, size);
    return std::string_view(field, end ? static_cast<const char*>(end) - field : size);
}

} // namespace dbq
