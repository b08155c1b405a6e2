// Number texts through mask sections, and their rounding.
#include "DbqMaskText.h"

#include "DbqLocale.h"

#include <algorithm>

namespace dbq {
namespace {

struct NumberParts {
    bool negative = false;
    std::string integer; // without leading zeros
    std::string decimal;
};

// Strips enclosing quotes and the sign, then cuts at the locale's decimal separator. "-007.50"
// gives negative, "7" and "50"; "0.5" gives an empty integer part, so that the mask decides
// whether a zero is shown.
NumberParts Parts(std::string text)
{
    NumberParts parts;
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        parts.negative = text[0] == '-';
        text.erase(0, 1);
    }
    std::size_t separator = text.find(Locale().decimal);
    parts.integer = text.substr(0, separator);
    if (separator != std::string::npos)
        parts.decimal = text.substr(separator + Locale().decimal.size());
    std::size_t first = parts.integer.find_first_not_of('0');
    parts.integer = first == std::string::npos ? "" : parts.integer.substr(first);
    return parts;
}

bool IsDigitPosition(char c)
{
    return c == '#' || c == '0' || c == '?';
}

// Whether a digit position lies left of at in the mask (outside quotes).
bool DigitPositionBefore(const std::string& mask, std::size_t at)
{
    bool quoted = false;
    for (std::size_t i = 0; i < at; ++i) {
        quoted = mask[i] == '"' ? !quoted : quoted;
        if (!quoted && IsDigitPosition(mask[i]))
            return true;
    }
    return false;
}

// The integer part, built from the right: pieces are prepended.
class IntegerWriter {
public:
    IntegerWriter(std::string digits, bool grouped, char fill) : fDigits(std::move(digits)), fGrouped(grouped), fFill(fill) {}
    // Takes the next digit from the right. Once the digits have run out, "0" still writes a zero,
    // "?" writes the fill or a blank, and "#" writes nothing.
    void Digit(char position)
    {
        if (!fDigits.empty()) {
            Put(fDigits.back());
            fDigits.pop_back();
        } else if (position == '0') {
            Put('0');
        } else if (position == '?') {
            fOut.insert(0, 1, fFill ? fFill : ' ');
        }
    }
    // Writes the digits that have no position of their own in the mask, so a number longer than
    // its mask loses nothing: 12345 through "##" still gives 12345.
    void Rest()
    {
        while (!fDigits.empty()) {
            Put(fDigits.back());
            fDigits.pop_back();
        }
    }
    void Text(const std::string& text) { fOut.insert(0, text); }
    std::string Result() const { return fOut; }

private:
    // The separator goes in before the 4th, 7th and so on digit from the right. Zeros written for
    // a "0" position count as digits; fills written for "?" do not.
    void Put(char digit)
    {
        if (fGrouped && fPlaced > 0 && fPlaced % 3 == 0)
            fOut.insert(0, Locale().thousands);
        fOut.insert(0, 1, digit);
        ++fPlaced;
    }
    std::string fDigits;
    bool fGrouped;
    char fFill;
    std::string fOut;
    int fPlaced = 0;
};

// Where the comma stands does not matter: one outside quotes turns on grouping by three for the
// whole integer part.
bool HasGrouping(const std::string& mask)
{
    bool quoted = false;
    for (char c : mask) {
        quoted = c == '"' ? !quoted : quoted;
        if (!quoted && c == ',')
            return true;
    }
    return false;
}

// Walks the mask from the right, so that the last digit meets the last position. With "$#,##0."
// and 12345, the four positions take 5, 4, 3 and 2; at "$" no position is left, so Rest puts the 1
// in first and the result is "$12,345.".
std::string IntegerPart(const std::string& mask, const std::string& digits, char fill)
{
    IntegerWriter out(digits, HasGrouping(mask), fill);
    for (std::size_t i = mask.size(); i-- > 0;) {
        char c = mask[i];
        if (c == '"') {
            // Quoted text is copied; an unmatched quote takes the rest of the mask.
            std::size_t open = i > 0 ? mask.rfind('"', i - 1) : std::string::npos;
            std::size_t from = open == std::string::npos ? 0 : open + 1;
            // Left of the leftmost position, the remaining digits must go in before the text, or
            // the text would end up between the digits.
            if (open == std::string::npos || !DigitPositionBefore(mask, open))
                out.Rest();
            out.Text(mask.substr(from, i - from));
            if (open == std::string::npos)
                break;
            // Continues left of the opening quote; the loop's own decrement steps over it.
            i = open;
            continue;
        }
        // "_" and the character after it stand for one blank. Coming from the right, the walk
        // meets that character first and then skips the "_".
        bool escaped = i > 0 && mask[i - 1] == '_';
        if (IsDigitPosition(c) && !escaped) {
            out.Digit(c);
            continue;
        }
        if (c == ',' && !escaped)
            continue;
        if (!DigitPositionBefore(mask, i))
            out.Rest();
        if (escaped) {
            out.Text(" ");
            --i;
        } else if (c == '.') {
            out.Text(Locale().decimal);
        } else if (c == '$') {
            out.Text(Locale().currency);
        } else if (std::string(" %()+-").find(c) != std::string::npos) {
            out.Text(std::string(1, c));
        } // any other character is dropped
    }
    // Needed when nothing stands left of the first position, as in "#0", where the loop never
    // reached a Rest.
    out.Rest();
    return out.Result();
}

// Walks from the left, as decimals line up with the separator. Digits beyond the last position are
// dropped, and "0" fills up where digits are missing: "5" through "00" gives "50".
std::string DecimalPart(const std::string& mask, const std::string& digits, char fill)
{
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        char c = mask[i];
        if (c == '"') {
            std::size_t close = mask.find('"', i + 1);
            close = close == std::string::npos ? mask.size() : close;
            out += mask.substr(i + 1, close - i - 1);
            i = close;
        } else if (c == '_' && i + 1 < mask.size()) {
            out += ' ';
            ++i;
        } else if (IsDigitPosition(c)) {
            if (next < digits.size())
                out += digits[next++];
            else if (c == '0')
                out += '0';
            else if (c == '?')
                out += fill ? fill : ' ';
        } else if (c == '.') {
            out += Locale().decimal;
        } else if (c == '$') {
            out += Locale().currency;
        } else if (std::string(" %()+-").find(c) != std::string::npos) {
            out += c;
        }
    }
    return out;
}

// Multiplies by 100 per time by moving the separator two places in the text, which avoids
// floating-point error. "0.125" becomes "12.500" and "5" becomes "500.", a form that Parts and
// RoundNumberText both read.
std::string Percent(std::string number, int times)
{
    for (int n = 0; n < times; ++n) {
        NumberParts parts = Parts(number);
        std::string decimal = parts.decimal + "00";
        std::string integer = parts.integer + decimal.substr(0, 2);
        number = (parts.negative ? "-" : "") + integer + Locale().decimal + decimal.substr(2);
    }
    return number;
}

int CountUnquoted(const std::string& text, char wanted)
{
    int count = 0;
    bool quoted = false;
    for (char c : text) {
        quoted = c == '"' ? !quoted : quoted;
        count += !quoted && c == wanted ? 1 : 0;
    }
    return count;
}

// Counts the bytes that do not continue a UTF-8 character (10xxxxxx), so a three-byte currency
// symbol counts as one.
std::size_t Utf8Length(const std::string& text)
{
    std::size_t count = 0;
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

} // namespace

// The sign of the number is not written here; a section shows one only through its own "-" or
// parentheses.
std::string ApplySection(std::string integerMask, const std::string& decimalMask, int decimals,
                         const std::string& number, int width)
{
    // Zero means that the section has no fill; otherwise it starts with "*" and the fill
    // character, which must come off before the mask is walked.
    char fill = 0;
    if (integerMask.size() >= 2 && integerMask[0] == '*') {
        fill = integerMask[1];
        integerMask.erase(0, 2);
    }
    // The percent shift has to come before rounding: 0.12345 with two decimals becomes 12.345 and
    // then 12.35, whereas rounding first would leave 12.00.
    std::string text = Percent(number, CountUnquoted(integerMask + decimalMask, '%'));
    // An empty text must stay empty. Padded, it would turn into "0.00", and a "#" among the
    // decimals would print a zero.
    if (!text.empty())
        RoundNumberText(text, decimals, true);
    NumberParts parts = Parts(text);
    std::string out = IntegerPart(integerMask, parts.integer, fill) + DecimalPart(decimalMask, parts.decimal, fill);
    std::size_t length = Utf8Length(out);
    // The fill goes in front of the whole result, currency symbol included: "**$0.00" with 5 and
    // width 8 gives "***$5.00". A result that is already wider is not cut.
    if (fill && width > 0 && length < static_cast<std::size_t>(width))
        out.insert(0, width - length, fill);
    return out;
}

// Picks the section from the text before rounding: a leading "-" takes the negative one and is
// removed, a zero or empty text takes the zero one with no digits. So 0.001 uses the positive
// section even if it rounds to 0.00.
std::string FormatWithMask(const std::string& mask, const std::string& number, int width)
{
    MaskSections sections = SplitMask(mask);
    int s = 0;
    std::string text = number;
    if (!text.empty() && text[0] == '-') {
        s = 1;
        text.erase(0, 1);
    } else if (IsZeroText(text)) {
        s = 2;
        text.clear();
    }
    // SplitMask stores an empty section as one blank. It must return here, because ApplySection
    // would write the number's digits in front of that blank.
    if (sections.integer[s] == " " && sections.decimal[s].empty())
        return " ";
    return ApplySection(sections.integer[s], sections.decimal[s], sections.counts[s], text, width);
}

bool IsZeroText(const std::string& text)
{
    const std::string& separator = Locale().decimal;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Only zeros, signs and separators came before the exponent, so its value cannot matter:
        // "0E+05" is zero, while "1E5" has already returned false at the 1.
        if (c == 'E' || c == 'e')
            return true;
        if (c != '+' && c != '-' && c != '.' && c != '0' && text.compare(i, separator.size(), separator) != 0)
            return false;
    }
    return true;
}

// Groups the first run of digits and keeps what stands around it: "-1234567.891" becomes
// "-1,234,567.891" with a comma as separator.
std::string GroupedNumber(const std::string& text)
{
    std::size_t start = text.find_first_of("0123456789");
    if (start == std::string::npos)
        return text;
    std::size_t end = text.find_first_not_of("0123456789", start);
    end = end == std::string::npos ? text.size() : end;
    std::string out = text.substr(end);
    for (std::size_t i = end, placed = 0; i-- > start; ++placed) {
        if (placed > 0 && placed % 3 == 0)
            out.insert(0, Locale().thousands);
        out.insert(0, 1, text[i]);
    }
    return text.substr(0, start) + out;
}

// Rounds the magnitude half up on the decimal text, looking only at the first dropped digit.
// "9.995" to two decimals: 999 carries to 000, a 1 goes in front, and 1000 is cut into "10.00".
bool RoundNumberText(std::string& text, int decimals, bool pad)
{
    if (decimals < 0 || decimals > 31)
        return false;
    bool quoted = text.size() >= 2 && text.front() == '"' && text.back() == '"';
    std::string body = quoted ? text.substr(1, text.size() - 2) : text;
    std::string sign = !body.empty() && (body[0] == '-' || body[0] == '+') ? body.substr(0, 1) : "";
    std::string digits = body.substr(sign.size());
    const std::string& separator = Locale().decimal;
    std::size_t at = digits.find(separator);
    std::string integer = digits.substr(0, at);
    std::string decimal = at == std::string::npos ? "" : digits.substr(at + separator.size());
    if (static_cast<int>(decimal.size()) > decimals) {
        bool up = decimal[decimals] >= '5' && decimal[decimals] <= '9';
        decimal.resize(decimals);
        std::string all = integer + decimal;
        // Carries from the right through the nines; characters that are not digits are passed over
        // unchanged.
        for (std::size_t i = all.size(); up && i-- > 0;) {
            if (all[i] == '9') {
                all[i] = '0';
            } else if (all[i] >= '0' && all[i] <= '8') {
                ++all[i];
                up = false;
            }
        }
        if (up)
            all.insert(0, "1");
        // Cut from the right, so a digit gained by the carry falls to the integer part.
        integer = all.substr(0, all.size() - decimal.size());
        decimal = all.substr(all.size() - decimal.size());
    }
    if (pad && static_cast<int>(decimal.size()) < decimals)
        decimal.append(decimals - decimal.size(), '0');
    if (integer.empty() && !decimal.empty())
        integer = "0";
    std::string result = integer + (decimal.empty() ? "" : separator + decimal);
    // A negative number rounded to nothing loses its sign: "-0.004" to two decimals is "0.00".
    if (sign == "-" && result.find_first_not_of("0" + separator) == std::string::npos)
        sign.clear();
    result = sign + result;
    text = quoted ? "\"" + result + "\"" : result;
    return true;
}

} // namespace dbq
