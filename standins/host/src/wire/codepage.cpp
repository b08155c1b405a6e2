/*
 * Converts text between UTF-8 and a host code page through iconv, and builds byte tables between
 * two code pages. A HostText opens one converter for each direction and fills two lookup tables
 * from them; text the tables cover is translated by lookup, and other text goes through the
 * conversion loop in convert. iconv keeps state inside a converter, even when a const method calls
 * it, so two threads must not convert through one HostText at the same time.
 */
#include "codepage.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <iconv.h>

namespace kvhost {

namespace {

const iconv_t kBadIconv = reinterpret_cast<iconv_t>(-1);

// Asks iconv by opening a converter from the name to UTF-8 and closing it again; the reverse
// direction is not tried here.
bool known(const std::string& name)
{
    iconv_t cd = iconv_open("UTF-8", name.c_str());
    if (cd == kBadIconv)
        return false;
    iconv_close(cd);
    return true;
}

// Converts with substitution: an unconvertible input byte becomes `sub`.
std::string convert(iconv_t cd, const char* in, size_t n, const std::string& sub)
{
    std::string out;
    if (cd == kBadIconv)
        return out;
    // A call without input puts the converter back in its initial state, so nothing left by an
    // earlier text affects this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char buf[1024];
    char* src = const_cast<char*>(in);
    size_t left = n;
    while (left > 0) {
        char* dst = buf;
        size_t room = sizeof buf;
        size_t r = iconv(cd, &src, &left, &dst, &room);
        out.append(buf, dst);
        // E2BIG only means that buf is full: its bytes are already in out and src has moved on, so
        // the loop simply continues.
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            // Skip one UTF-8 sequence (or one byte) of input that has no mapping.
            size_t step = 1;
            unsigned char c = static_cast<unsigned char>(*src);
            if (c >= 0xF0) step = 4;
            else if (c >= 0xE0) step = 3;
            else if (c >= 0xC0) step = 2;
            if (step > left) step = left;
            src += step;
            left -= step;
            // The substitute is appended unconverted, so callers pass it in the target encoding:
            // 0x3F for host text, a question mark for UTF-8.
            out += sub;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

} // namespace

// Tries the IBM form, padded to three digits, before the CP form: 37 gives IBM037, while 1252
// tries IBM1252 and then CP1252.
std::string codePageName(int number)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "IBM%03d", number);
    if (known(buf))
        return buf;
    std::snprintf(buf, sizeof buf, "CP%d", number);
    if (known(buf))
        return buf;
    return {};
}

HostText::HostText(int ccsid) : ccsid_(ccsid)
{
    std::string name = codePageName(ccsid);
    if (name.empty())
        name = "IBM037";
    toHost_ = iconv_open(name.c_str(), "UTF-8");
    toPc_ = iconv_open("UTF-8", name.c_str());
    std::array<uint8_t, 128> ascii;
    for (size_t c = 0; c < ascii.size(); ++c) {
        char character = static_cast<char>(c);
        std::string host = convert(static_cast<iconv_t>(toHost_), &character, 1, "");
        // All or nothing: one character without a one-byte host form, or a converter that did not
        // open, leaves both tables unset, and text is then converted by iconv.
        if (host.size() != 1)
            return;
        ascii[c] = static_cast<uint8_t>(host[0]);
    }
    asciiToHost_ = ascii;
    // Only a byte that converts back to the same character is read by table.
    for (size_t c = 1; c < ascii.size(); ++c) {
        // Character 0 is left out of this loop because a zero entry marks a byte that the table
        // cannot read.
        const char host = static_cast<char>(ascii[c]);
        if (convert(static_cast<iconv_t>(toPc_), &host, 1, "") == std::string(1, static_cast<char>(c)))
            hostToAscii_[ascii[c]] = static_cast<char>(c);
    }
}

HostText::~HostText()
{
    if (toHost_ != kBadIconv)
        iconv_close(static_cast<iconv_t>(toHost_));
    if (toPc_ != kBadIconv)
        iconv_close(static_cast<iconv_t>(toPc_));
}

bool HostText::plainAscii(std::string_view text) const
{
    return asciiToHost_ && std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
}

// Call only after plainAscii has returned true for the text: the table must be set, and a byte
// above 0x7F would index outside its 128 entries.
void HostText::asciiToHost(std::string_view text, uint8_t* out) const
{
    const std::array<uint8_t, 128>& table = *asciiToHost_;
    for (char c : text)
        *out++ = table[size_t(c)];
}

std::vector<uint8_t> HostText::toHost(const std::string& text) const
{
    if (plainAscii(text)) {
        std::vector<uint8_t> host(text.size());
        asciiToHost(text, host.data());
        return host;
    }
    std::string s = convert(static_cast<iconv_t>(toHost_), text.data(), text.size(), "\x3F");
    return std::vector<uint8_t>(s.begin(), s.end());
}

std::string HostText::toPc(const uint8_t* p, size_t n) const
{
    // Reads by table and gives up at the first zero entry; the whole input is then converted by
    // iconv, not just the rest.
    std::string text(n, '\0');
    for (size_t i = 0; i < n; ++i)
        if (!(text[i] = hostToAscii_[p[i]]))
            return convert(static_cast<iconv_t>(toPc_), reinterpret_cast<const char*>(p), n, "?");
    return text;
}

std::string HostText::toPc(const std::vector<uint8_t>& host) const { return toPc(host.data(), host.size()); }

std::optional<std::array<uint8_t, 256>> translationTable(int source, int target)
{
    std::string from = codePageName(source), to = codePageName(target);
    if (from.empty() || to.empty())
        return std::nullopt;
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == kBadIconv)
        return std::nullopt;
    // The substitute of the target: EBCDIC 0x3F, ASCII-based 0x1A.
    uint8_t sub = 0x1A;
    {
        // Probes for an EBCDIC target by converting an A, which is 0xC1 there and 0x41 in
        // ASCII-based pages.
        char a = 'A', out[4];
        char* src = &a;
        char* dst = out;
        size_t l = 1, r = sizeof out;
        iconv_t probe = iconv_open(to.c_str(), "ASCII");
        if (probe != kBadIconv) {
            if (iconv(probe, &src, &l, &dst, &r) != static_cast<size_t>(-1) && dst - out == 1 &&
                static_cast<uint8_t>(out[0]) == 0xC1)
                sub = 0x3F;
            iconv_close(probe);
        }
    }
    std::array<uint8_t, 256> table;
    for (int i = 0; i < 256; ++i) {
        char in = static_cast<char>(i), out[8];
        char* src = &in;
        char* dst = out;
        size_t l = 1, r = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        size_t rc = iconv(cd, &src, &l, &dst, &r);
        // An entry holds one byte, so a result of several bytes, or of none, takes the substitute
        // just as a failed conversion does.
        table[i] = (rc != static_cast<size_t>(-1) && dst - out == 1) ? static_cast<uint8_t>(out[0]) : sub;
    }
    iconv_close(cd);
    return table;
}

std::string trimRight(const std::string& s)
{
    // Only blanks are trimmed, and a string of nothing but blanks becomes empty.
    size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

// As std::toupper in the C locale, the only one the stand-in runs in, with
// no call a character: every statement upper-cases a few names.
std::string upper(std::string s)
{
    // The bytes of multibyte UTF-8 characters lie outside a to z and pass unchanged.
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

} // namespace kvhost
