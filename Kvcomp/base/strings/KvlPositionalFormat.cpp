#include "KvlPositionalFormat.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kConversionLetters[] = "FNhlLdiuoxXfeEgGcspn";

// What a conversion reads from the argument list. Pointers are read as
// pointers, so texts survive a 64-bit build; integers, with or without h or
// l, are 32 bits as message texts have always had them (ll reads 64).
enum class ArgKind { Int, LongLong, Double, LongDouble, Pointer };

struct Marker {
    size_t pos = 0;    // the '%'
    size_t letter = 0; // the conversion letter found by the marker rule
    ArgKind kind = ArgKind::Int;
    union {
        int i;
        long long ll;
        double d;
        long double ld;
        const void* p;
    } value{};
};

bool IsOneOf(char c, const char* set)
{
    return c != '\0' && std::strchr(set, c) != nullptr;
}

ArgKind KindOf(const char* letter)
{
    char c = letter[0];
    char next = letter[1];
    if (IsOneOf(c, "eEfgG"))
        return ArgKind::Double;
    if (IsOneOf(c, "spn"))
        return ArgKind::Pointer;
    if (c == 'F' || c == 'N') // far and near pointers of old: plain pointers here
        return IsOneOf(next, "spn") ? ArgKind::Pointer : ArgKind::Int;
    if (c == 'h')
        return IsOneOf(next, "eEfgG") ? ArgKind::Double : IsOneOf(next, "ps") ? ArgKind::Pointer : ArgKind::Int;
    if (c == 'l') {
        if (IsOneOf(next, "eEfgG"))
            return ArgKind::Double;
        if (IsOneOf(next, "ps"))
            return ArgKind::Pointer;
        return next == 'l' ? ArgKind::LongLong : ArgKind::Int;
    }
    if (c == 'L')
        return IsOneOf(next, "eEfgG") ? ArgKind::LongDouble : ArgKind::Int;
    return ArgKind::Int;
}

void ReadArgument(Marker& m, va_list& args)
{
    switch (m.kind) {
    case ArgKind::Int: m.value.i = va_arg(args, int); break;
    case ArgKind::LongLong: m.value.ll = va_arg(args, long long); break;
    case ArgKind::Double: m.value.d = va_arg(args, double); break;
    case ArgKind::LongDouble: m.value.ld = va_arg(args, long double); break;
    case ArgKind::Pointer: m.value.p = va_arg(args, const void*); break;
    }
}

// Copies a width or precision, held to the output limit: a wider field could
// only pad past the end, and would cost its full width in time.
const char* AppendNumber(const char* p, std::string& conversionText)
{
    const char* end = p;
    while (*end >= '0' && *end <= '9')
        ++end;
    if (end == p)
        return end;
    if (end - p > 4 || std::atoi(std::string(p, end).c_str()) > kKvlFormatLimit - 1)
        conversionText += std::to_string(kKvlFormatLimit - 1);
    else
        conversionText.append(p, end);
    return end;
}

// Rebuilds the conversion after the marker's digit as a plain printf
// conversion whose length modifier matches the argument as read. Returns
// false for anything but flags, width, precision, a length modifier and a
// conversion letter, such a marker is then copied as text.
bool BuildConversion(const char* from, const char* letter, const Marker& m, std::string& conversionText, char& conversion)
{
    const char* p = from;
    conversionText = "%";
    while (IsOneOf(*p, "-+ #0"))
        conversionText += *p++;
    p = AppendNumber(p, conversionText);
    if (*p == '.') {
        conversionText += *p++;
        p = AppendNumber(p, conversionText);
    }
    if (p != letter)
        return false;
    while (IsOneOf(*p, "FNhlL"))
        ++p;
    conversion = *p;
    if (!IsOneOf(conversion, "diouxXeEfgGcspn"))
        return false;
    if (IsOneOf(conversion, "diouxX")) {
        if (m.kind == ArgKind::LongLong)
            conversionText += "ll";
        else if (letter[0] == 'h')
            conversionText += letter[1] == 'h' ? "hh" : "h";
    } else if (IsOneOf(conversion, "eEfgG") && m.kind == ArgKind::LongDouble) {
        conversionText += 'L';
    }
    conversionText += conversion;
    return true;
}

class BoundedText {
public:
    void Append(const char* text, size_t length)
    {
        size_t room = kKvlFormatLimit - 1 - std::min<size_t>(out_.size(), kKvlFormatLimit - 1);
        out_.append(text, std::min(length, room));
    }
    void Append(char c) { Append(&c, 1); }
    template <typename T>
    void AppendFormatted(const char* conversionText, T value)
    {
        char buffer[kKvlFormatLimit];
        int n = std::snprintf(buffer, sizeof buffer, conversionText, value);
        if (n > 0)
            Append(buffer, std::min<size_t>(n, sizeof buffer - 1));
    }
    // Cut back to the start of a UTF-8 sequence the limit may have split.
    CString Result() const
    {
        size_t end = out_.size();
        if (end == kKvlFormatLimit - 1) {
            size_t lead = end;
            while (lead > 0 && (static_cast<unsigned char>(out_[lead - 1]) & 0xC0) == 0x80)
                --lead;
            if (lead > 0) {
                unsigned char c = static_cast<unsigned char>(out_[lead - 1]);
                size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
                if (need > 1 && end - (lead - 1) < need)
                    end = lead - 1;
            }
        }
        return CString(out_.data(), static_cast<int>(end));
    }

private:
    std::string out_;
};

// Where the conversion of a marker ends: its letter, or the letter after a
// length modifier.
size_t ConversionEnd(const char* format, const Marker& m)
{
    size_t end = m.letter;
    while (IsOneOf(format[end], "FNhlL") && format[end + 1] != '\0')
        ++end;
    return end;
}

bool IsInteger(ArgKind kind)
{
    return kind == ArgKind::Int || kind == ArgKind::LongLong;
}

int AsInt(const Marker& m)
{
    return m.kind == ArgKind::LongLong ? static_cast<int>(m.value.ll) : m.value.i;
}

void RenderMarker(BoundedText& out, const char* format, const Marker& m)
{
    std::string conversionText;
    char conversion = 0;
    bool rendered = BuildConversion(format + m.pos + 2, format + m.letter, m, conversionText, conversion);
    if (rendered) {
        const char* s = conversionText.c_str();
        if (conversion == 'n') {
            // It writes through a pointer: never honoured in a message text.
        } else if (IsOneOf(conversion, "diouxX") && IsInteger(m.kind)) {
            if (m.kind == ArgKind::LongLong)
                out.AppendFormatted(s, m.value.ll);
            else
                out.AppendFormatted(s, m.value.i);
        } else if (conversion == 'c' && IsInteger(m.kind)) {
            out.AppendFormatted(s, AsInt(m));
        } else if (IsOneOf(conversion, "eEfgG") && m.kind == ArgKind::Double) {
            out.AppendFormatted(s, m.value.d);
        } else if (IsOneOf(conversion, "eEfgG") && m.kind == ArgKind::LongDouble) {
            out.AppendFormatted(s, m.value.ld);
        } else if (conversion == 's' && m.kind == ArgKind::Pointer) {
            out.AppendFormatted(s, static_cast<const char*>(m.value.p));
        } else if (conversion == 'p' && m.kind == ArgKind::Pointer) {
            out.AppendFormatted(s, m.value.p);
        } else {
            rendered = false;
        }
    }
    if (!rendered)
        out.Append(format + m.pos, ConversionEnd(format, m) + 1 - m.pos);
}

} // namespace

CString KvlFormatPositional(const char* format, va_list args)
{
    // Markers are numbered without gaps from %1; only the first occurrence of
    // each number is a marker.
    std::vector<Marker> markers;
    for (char k = '1'; k <= '9'; ++k) {
        const char marker[3] = {'%', k, '\0'};
        const char* at = std::strstr(format, marker);
        if (at == nullptr)
            break;
        const char* letter = at + std::strcspn(at, kConversionLetters);
        if (*letter == '\0')
            break;
        Marker m;
        m.pos = at - format;
        m.letter = letter - format;
        m.kind = KindOf(letter);
        markers.push_back(m);
    }
    if (markers.empty())
        return CString(format);

    va_list copy;
    va_copy(copy, args);
    for (Marker& m : markers)
        ReadArgument(m, copy);
    va_end(copy);

    std::vector<const Marker*> byPosition;
    for (const Marker& m : markers)
        byPosition.push_back(&m);
    std::sort(byPosition.begin(), byPosition.end(), [](const Marker* a, const Marker* b) { return a->pos < b->pos; });

    BoundedText out;
    size_t next = 0;
    size_t i = 0;
    size_t length = std::strlen(format);
    while (i < length) {
        if (next < byPosition.size() && byPosition[next]->pos == i) {
            const Marker& m = *byPosition[next++];
            RenderMarker(out, format, m);
            i = ConversionEnd(format, m) + 1;
            while (next < byPosition.size() && byPosition[next]->pos < i)
                ++next;
        } else if (format[i] == '%' && format[i + 1] == '%') {
            out.Append('%');
            i += 2;
        } else {
            // A conversion no marker names has no argument: it stays as text.
            out.Append(format[i++]);
        }
    }
    return out.Result();
}
