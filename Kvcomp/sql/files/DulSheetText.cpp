/*
 * Converts texts between UTF-8 and one code page through a pair of iconv converters that live as
 * long as their object. Writing goes character by character, so that a byte limit falls between
 * characters and a bad sequence costs a single "?". Reading converts in bulk and steps over bytes
 * that fail. A converter can carry state from one call to the next, so each conversion first
 * resets the one it uses.
 */
#include "DulSheetText.h"

#include "DulProfileInfo.h"

#include <cerrno>
#include <cstring>

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// toFallback tells which side is the code page and so gives way to fallback; the UTF-8 side stays
// as it is. If the second try fails too, the result is kNoConverter, which the destructor must not
// close.
iconv_t Open(const std::string& to, const std::string& from, const char* fallback, int toFallback)
{
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == kNoConverter)
        cd = toFallback ? iconv_open(fallback, from.c_str()) : iconv_open(to.c_str(), fallback);
    return cd;
}

// Bytes of the UTF-8 character that starts with lead; 1 for a byte that
// starts none.
size_t CharacterLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    // A lead of 0xF8 or more gets here too and counts as one byte.
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 1;
    return lead >= 0xC0 ? 2 : 1;
}

} // namespace

DulSheetCodePage::DulSheetCodePage(const std::string& name)
    : fFromUtf8(Open(name, "UTF-8", "CP1252", 1)), fToUtf8(Open("UTF-8", name, "CP1252", 0))
{
}

DulSheetCodePage::~DulSheetCodePage()
{
    if (fFromUtf8 != kNoConverter)
        iconv_close(fFromUtf8);
    if (fToUtf8 != kNoConverter)
        iconv_close(fToUtf8);
}

std::string DulSheetCodePage::Character(const char* text, size_t length) const
{
    char out[8];
    char* in = const_cast<char*>(text);
    char* to = out;
    size_t left = sizeof out;
    iconv(fFromUtf8, nullptr, nullptr, nullptr, nullptr);
    if (iconv(fFromUtf8, &in, &length, &to, &left) == static_cast<size_t>(-1) || length != 0)
        return "?";
    return std::string(out, static_cast<size_t>(to - out));
}

std::string DulSheetCodePage::FromUtf8(const char* text, size_t maxBytes) const
{
    std::string out;
    size_t size = strlen(text);
    for (size_t at = 0; at < size;) {
        size_t length = CharacterLength(static_cast<unsigned char>(text[at]));
        if (at + length > size)
            length = size - at;
        std::string converted = Character(text + at, length);
        // With 239 of 240 bytes used, a two-byte character ends the text here, even if a shorter
        // one follows.
        if (out.size() + converted.size() > maxBytes)
            break;
        out += converted;
        at += length;
    }
    return out;
}

std::string DulSheetCodePage::ToUtf8(const char* bytes, size_t length) const
{
    std::string out;
    char buffer[256];
    char* in = const_cast<char*>(bytes);
    iconv(fToUtf8, nullptr, nullptr, nullptr, nullptr);
    while (length > 0) {
        char* to = buffer;
        size_t left = sizeof buffer;
        size_t done = iconv(fToUtf8, &in, &length, &to, &left);
        out.append(buffer, static_cast<size_t>(to - buffer));
        // E2BIG only means that buffer is full, and the loop goes on with the rest. After another
        // error one byte is dropped, so length keeps falling and the loop ends.
        if (done == static_cast<size_t>(-1) && errno != E2BIG) {
            out += '?';
            ++in;
            --length;
            iconv(fToUtf8, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

unsigned DulSheetCodePage::BiffCodePage()
{
    return DulProfileInfo::JapaneseCalendar() ? 932 : 1252;
}

std::string DulSheetCodePage::BiffCodePageName(unsigned codePage)
{
    if (codePage == 0x8000 || codePage == 10000)
        return "MACINTOSH";
    return "CP" + std::to_string(codePage);
}

std::string DulSheetCodePage::WorksheetCodePageName()
{
    return DulProfileInfo::JapaneseCalendar() ? "CP932" : "CP437";
}
