// Texts to zoned and packed decimal fields: a plain decimal text is reduced
// to the field's digits directly, a text with an exponent goes through a
// double.
#include "DulDecimalRoutines.h"

#include <kvdecimal/KvDecimal.h>

#include <cctype>
#include <cstring>
#include <string>

namespace {

constexpr size_t kReducedTextMax = 49; // the longest text the reduction reads

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The digits and the point of text, after blanks and one sign, without
// grouping separators, up to the first other character.
std::string NumberPart(const std::string& text)
{
    size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos)
        return std::string();
    if (text[i] == '+' || text[i] == '-')
        ++i;
    std::string kept;
    for (; i < text.size() && (IsDigit(text[i]) || text[i] == '.' || text[i] == ','); ++i)
        if (text[i] != ',')
            kept += text[i];
    return kept;
}

// The precision digits of text at scale; -4 when digits were dropped.
short ReduceToDigits(const char* text, short precision, short scale, kvdec::Decimal& d)
{
    std::string part = NumberPart(std::string(text, strnlen(text, kReducedTextMax)));
    size_t point = part.find('.');
    std::string whole = part.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : part.substr(point + 1);
    fraction = fraction.substr(0, fraction.find('.'));
    size_t firstNonZero = whole.find_first_not_of('0');
    whole.erase(0, firstNonZero == std::string::npos ? whole.size() : firstNonZero);
    fraction.erase(fraction.find_last_not_of('0') + 1);
    size_t wholeDigits = size_t(precision - scale);
    short status = whole.size() > wholeDigits || fraction.size() > size_t(scale) ? -4 : 0;
    if (whole.size() > wholeDigits)
        whole.erase(0, whole.size() - wholeDigits);
    fraction.resize(size_t(scale), '0');
    d.digits = std::string(wholeDigits - whole.size(), '0') + whole + fraction;
    d.scale = scale;
    d.negative = std::strchr(text, '-') != nullptr;
    return status;
}

bool HasExponent(const char* text) { return std::strpbrk(text, "EeDd") != nullptr; }

short TextToField(const char* text, short p, short s, unsigned char* field, bool packed)
{
    if (!text)
        return -1;
    if (!field || p < 1 || p > kvdec::kMaxDigits || s < 0 || s > p)
        return -1;
    short check = ScanFltStr(text, nullptr, nullptr) ? 0 : -7;
    short status = 0;
    if (HasExponent(text)) {
        char copy[kReducedTextMax + 1] = {};
        std::strncpy(copy, text, kReducedTextMax);
        double value = 0.0;
        atod(copy, &value);
        status = packed ? ftop(value, p, s, field) : ftoz(value, p, s, field);
    } else {
        kvdec::Decimal d;
        status = ReduceToDigits(text, p, s, d);
        (packed ? kvdec::WritePacked : kvdec::WriteZoned)(d, p, field);
    }
    return check ? check : status;
}

} // namespace

short atoz(const char* text, short precision, short scale, unsigned char* zoned)
{
    return TextToField(text, precision, scale, zoned, false);
}

short atop(const char* text, short precision, short scale, unsigned char* packed)
{
    return TextToField(text, precision, scale, packed, true);
}
