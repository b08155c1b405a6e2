// Writing a number through a numeric mask.
#include "DulEditMaskNumeric.h"

#include "DulMaskScan.h"
#include "DulNumberText.h"
#include "DulProfileInfo.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using Status = DulEditMask::Status;
using Digits = DulEditMaskNumeric::Digits;

namespace {

bool IsPlaceholder(char c)
{
    return c == '#' || c == '0' || c == '?';
}

// Drops leading zeros and moves the point back by the same count, so the value stays the same:
// digits "005" with point 1 (0.05) become "5" with point -1. A negative point thus counts the
// zeros between the decimal point and the first digit.
Digits Normalized(Digits number)
{
    size_t first = number.digits.find_first_not_of('0');
    if (first == std::string::npos)
        return {std::string(), 0, number.negative};
    number.digits.erase(0, first);
    number.point -= static_cast<int>(first);
    return number;
}

// The digits of a plain decimal text ("-12.50"), leading zeros dropped; a
// number without any digit 1 to 9 has no digits and its point at 0.
Digits ParseDecimal(const std::string& text)
{
    // "-12.50" gives the digits "1250", point 2 and the sign. Characters other than digits are
    // passed over, so an exponent has to be cut off before the call.
    Digits number;
    number.negative = !text.empty() && text[0] == '-';
    size_t point = text.find('.');
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            number.digits += text[i];
            if (point == std::string::npos || i < point)
                ++number.point;
        }
    }
    return Normalized(number);
}

// Rounded half up to decimals places after the point.
Digits RoundDigits(Digits number, int decimals)
{
    // The number of leading digits that survive. For 9.996 to 2 decimals the digits are "9996" and
    // the point is 1, so keep is 3 and the '6' at index 3 decides the rounding.
    long keep = static_cast<long>(number.point) + decimals;
    if (keep >= static_cast<long>(number.digits.size()))
        return number;
    // The first digit stands beyond the deciding place, so the value is under a half and becomes
    // zero: 0.004 to 1 decimal has point -2 and keep -1.
    if (keep < 0)
        return {std::string(), 0, number.negative};
    bool up = number.digits[keep] >= '5';
    number.digits.erase(keep);
    for (long i = keep - 1; up && i >= 0; --i) {
        up = number.digits[i] == '9';
        number.digits[i] = up ? '0' : static_cast<char>(number.digits[i] + 1);
    }
    // The carry has run through nines up to the front: 9.996 left "000" and now becomes "1000"
    // with point 2, which is 10.00. With keep at 0 the same step turns 0.05 to 1 decimal into 0.1.
    if (up) {
        number.digits.insert(0, 1, '1');
        ++number.point;
    }
    return Normalized(number);
}

// A value exactly halfway between two numbers of decimals places (the C
// library rounds such halves to even; masks round them up, as decimals are).
bool ExactHalf(double value, int decimals)
{
    // The multiplication may itself round: 1.45 times 10 gives 14.5 although the double lies
    // slightly below 1.45, so the printed digits are checked afterwards. From 2 to the power 52
    // up, a double has no fraction and so no half.
    double scaled = value * std::pow(10.0, decimals);
    if (!(scaled < 4503599627370496.0) || scaled - std::floor(scaled) != 0.5)
        return false;
    std::string exact = PrintedInC("%.*f", decimals + 40, value);
    size_t half = exact.find('.') + static_cast<size_t>(decimals) + 1;
    return half < exact.size() && exact[half] == '5' && exact.find_first_not_of('0', half + 1) == std::string::npos;
}

// The digits of a double to decimals places, halves rounded up.
Digits FixedDigits(double value, int decimals)
{
    // One extra decimal shows an exact half in full, and RoundDigits then carries it: 0.125 to 2
    // decimals is printed as "0.125" and becomes 0.13, where "%.2f" would give 0.12.
    if (ExactHalf(value, decimals))
        return RoundDigits(ParseDecimal(PrintedInC("%.*f", decimals + 1, value)), decimals);
    return ParseDecimal(PrintedInC("%.*f", decimals, value));
}

// A separator as literal characters the layout pass copies as they are.
std::string Literal(const CString& text)
{
    std::string escaped;
    for (int i = 0; i < text.GetLength(); i += DulCharAt(text, i)) {
        if (DulIsLayoutCharacter(text[i]))
            escaped += '\\';
        escaped.append(static_cast<const char*>(text) + i, DulCharAt(text, i));
    }
    return escaped;
}

} // namespace

// Zero is tested before the sign, and the callers judge both before rounding: in a three-part mask
// with two decimals, 0.001 uses part 0 although it shows as 0.00.
int DulEditMaskNumeric::ChoosePart(bool zero, bool negative) const
{
    if (fPartCount == 3 && zero)
        return 2;
    if (fPartCount >= 2 && negative)
        return 1;
    return 0;
}

// The places to round to, as opposed to the least number shown, which is minDecimals. A section
// with a point but no decimals of its own gets up to five; Complete later removes the trailing
// zeros that minDecimals does not ask for.
int DulEditMaskNumeric::DecimalsOf(int part, bool fromDouble, unsigned short scale) const
{
    const Part& section = fParts[part];
    if (section.hasPoint)
        return section.decimals > 0 ? section.decimals : (fromDouble ? 5 : std::min<int>(scale, 5));
    return fPartKind[part] == Scientific ? section.digits : 0;
}

// Copies the literals in front of the number and leaves i on the first placeholder or point, where
// AppendNumber goes on. The split puts the minus sign next to the digits: -5 through "$0" becomes
// "$-5". Escapes, quotes and the fill pair keep their marks for the layout pass.
std::string DulEditMaskNumeric::Prefix(int part, int& i) const
{
    std::string prefix;
    int end = SectionEnd(part);
    i = fPartStart[part];
    bool fillSeen = false;
    while (i < end && !IsPlaceholder(fInternalMask[i]) && fInternalMask[i] != '.') {
        char c = fInternalMask[i];
        int next = i + DulCharAt(fInternalMask, i);
        if (c == '"')
            next = DulSkipQuoted(fInternalMask, i);
        else if (c == '\\' || c == '_' || (c == '*' && !fillSeen))
            next = DulSkipPair(fInternalMask, i);
        fillSeen = fillSeen || c == '*';
        if (c == '_')
            prefix += ' ';
        else
            prefix.append(static_cast<const char*>(fInternalMask) + i, next - i);
        i = next;
    }
    return prefix;
}

// Whole digits as far as the point stands, the decimals the section asks for
// and no trailing zero past them.
static void Complete(Digits& number, int minDecimals)
{
    // A zero gets one whole digit and loses its sign; below, digits "12" with point 4 are filled
    // up to "1200".
    if (number.digits.empty())
        number = {"0", 1, false};
    if (static_cast<int>(number.digits.size()) < number.point)
        number.digits.append(number.point - number.digits.size(), '0');
    int decimals = static_cast<int>(number.digits.size()) - number.point;
    if (decimals < minDecimals)
        number.digits.append(minDecimals - decimals, '0');
    // "1250" with point 2 and minDecimals 1 loses its last zero and shows 12.5.
    while (static_cast<int>(number.digits.size()) - number.point > minDecimals &&
           number.digits.back() == '0')
        number.digits.pop_back();
}

Status DulEditMaskNumeric::FormatPart(CString& text, int part, Digits number, short width)
{
    int from = 0;
    std::string out = Prefix(part, from);
    // Rounding may have emptied the digits, so -0.001 through "0.00" shows no minus. A mask of two
    // or more parts gets no automatic sign, since its second part can carry its own mark.
    bool sign = number.negative && !number.digits.empty() && fPartCount < 2;
    if (fPartKind[part] == Scientific) {
        AppendScientific(out, number, part, from);
    } else {
        Complete(number, fParts[part].minDecimals);
        AppendNumber(out, number, sign, fParts[part].grouping != 0, from, SectionEnd(part));
    }
    FinalizeFormat(out, text, width);
    if (MatchesLiteral(text))
        text = fLiteralReplacement;
    return fStatus;
}

namespace {

// The walk of one number over the placeholders of a mask range.
struct NumberWriter {
    const CString& mask;
    std::string& text;
    std::string whole;
    std::string fraction;
    bool grouping = false;
    int integerPlaces = 0;
    int lastFraction = -1;
    // Whole-number positions to show: the larger of the placeholders and the digits, so a number
    // wider than its mask is not cut. The next field is the position to write next.
    int columns = 0;
    int column = 0;
    size_t fractionUsed = 0;
    bool zeroSeen = false, blankSeen = false, afterPoint = false, wrote = false, point = false;

    // Has to run before anything is written: the first placeholder needs the number of columns,
    // and the point needs to know whether a placeholder comes after it.
    void Scan(int from, int to)
    {
        bool fillSeen = false;
        for (int i = from; i < to;) {
            char c = mask[i];
            int next = c == '"' ? DulSkipQuoted(mask, i)
                       : c == '\\' || c == '_' || (c == '*' && !fillSeen) ? DulSkipPair(mask, i)
                                                                         : i + 1;
            fillSeen = fillSeen || c == '*';
            point = point || c == '.';
            if (IsPlaceholder(c))
                point ? (void)(lastFraction = i) : (void)++integerPlaces;
            i = next;
        }
        columns = std::max<int>(integerPlaces, static_cast<int>(whole.size()));
    }
    // Integer columns up to and including last.
    void WriteColumns(int last)
    {
        // Positions before the first digit. They show '0' once a '0' placeholder has come,
        // otherwise a blank once a '?' has, and nothing for '#'.
        int padding = columns - static_cast<int>(whole.size());
        for (; column <= last && column < columns; ++column) {
            if (column >= padding)
                text += whole[column - padding];
            else
                text += zeroSeen ? "0" : blankSeen ? " " : "";
            wrote = wrote || column >= padding || zeroSeen;
            // The separator follows a column with a multiple of three still to come, once a digit
            // or zero is out: "1234" in four columns has three left after the '1' and is split
            // there.
            if (grouping && wrote && column < columns - 1 && (columns - 1 - column) % 3 == 0)
                text += Literal(DulProfileInfo::ThousandSeparator());
        }
    }
    void WritePoint(int i)
    {
        afterPoint = true;
        // Without fraction digits the separator is left out too, so 5 through "0.##" shows "5".
        if (fraction.empty())
            return;
        text += Literal(DulProfileInfo::DecimalSeparator());
        if (lastFraction < i) {
            text += fraction;
            fractionUsed = fraction.size();
        }
    }
    void WritePlaceholder(char c, int i)
    {
        if (!afterPoint) {
            zeroSeen = zeroSeen || c == '0';
            blankSeen = blankSeen || c == '?';
            // The first placeholder also writes the digits the mask has no room for: 12345 through
            // "##0" has 5 columns and 3 places, so it writes columns 0 to 2, "123", and the other
            // two add "4" and "5".
            WriteColumns(column == 0 ? columns - integerPlaces : column);
            return;
        }
        if (fractionUsed < fraction.size()) {
            size_t count = i == lastFraction ? fraction.size() - fractionUsed : 1;
            text.append(fraction, fractionUsed, count);
            fractionUsed += count;
        } else if (c != '#') {
            text += c == '?' ? ' ' : '0';
        }
    }
};

} // namespace

void DulEditMaskNumeric::AppendNumber(std::string& text, Digits number, bool negative, bool grouping,
                                      int from, int to) const
{
    if (negative)
        text += '-';
    if (number.digits.empty())
        number = {"0", 1, false};
    NumberWriter writer{fInternalMask, text, {}, {}};
    writer.grouping = grouping;
    int point = number.point;
    writer.whole = point > 0 ? number.digits.substr(0, point) : std::string();
    // A point below 0 means zeros directly after the decimal point: "5" with point -1 gives an
    // empty whole part and the fraction "05".
    writer.fraction = point < 0 ? std::string(-point, '0') + number.digits
                                : number.digits.substr(std::min<size_t>(point, number.digits.size()));
    writer.Scan(from, to);
    // A section of literals alone shows no number.
    if (writer.integerPlaces == 0 && writer.lastFraction < 0 && !writer.point)
        return;
    // Without whole placeholders nothing in the loop would write the whole digits, so they go out
    // first: 12.5 through ".00" shows "12.50".
    if (writer.integerPlaces == 0)
        writer.WriteColumns(writer.columns - 1);
    bool fillSeen = false;
    for (int i = from; i < to;) {
        char c = fInternalMask[i];
        int next = i + DulCharAt(fInternalMask, i);
        const char* at = static_cast<const char*>(fInternalMask) + i;
        if (c == '"') {
            next = DulSkipQuoted(fInternalMask, i);
            text.append(at, next - i);
        } else if (c == '\\' || c == '_' || (c == '*' && !fillSeen)) {
            next = DulSkipPair(fInternalMask, i);
            if (c == '_')
                text += ' ';
            else
                text.append(at, next - i);
        } else if (c == '.' && !writer.afterPoint) {
            writer.WritePoint(i);
        } else if (IsPlaceholder(c)) {
            writer.WritePlaceholder(c, i);
        } else if (c != ',') {
            text.append(at, next - i);
        }
        fillSeen = fillSeen || c == '*';
        i = next;
    }
}

// Writes mantissa and exponent with two AppendNumber calls, over the mask ranges before and after
// the 'E'. The mantissa gets as many whole digits as the mask has places before its point: digits
// "12345" with point 5 through "##0.00E+0" give 123.45 and exponent 2.
void DulEditMaskNumeric::AppendScientific(std::string& text, Digits number, int part, int from) const
{
    int end = SectionEnd(part);
    int exponentAt = from;
    int mantissaPlaces = 0;
    bool point = false;
    while (exponentAt < end && !(fInternalMask[exponentAt] == 'E' && exponentAt + 1 < end &&
                                 std::strchr("+-", fInternalMask[exponentAt + 1]))) {
        char c = fInternalMask[exponentAt];
        point = point || c == '.';
        mantissaPlaces += !point && IsPlaceholder(c) ? 1 : 0;
        exponentAt = c == '"' ? DulSkipQuoted(fInternalMask, exponentAt)
                     : std::strchr("\\_*", c) ? DulSkipPair(fInternalMask, exponentAt)
                                              : exponentAt + 1;
    }
    int exponent = number.digits.empty() ? 0 : number.point - mantissaPlaces;
    Digits mantissa{number.digits, mantissaPlaces, number.negative};
    Complete(mantissa, fParts[part].minDecimals);
    AppendNumber(text, mantissa, number.negative && fPartCount < 2, false, from, exponentAt);
    text += 'E';
    if (exponent < 0)
        text += '-';
    else if (exponentAt + 1 < end && fInternalMask[exponentAt + 1] == '+')
        text += '+';
    Digits power = ParseDecimal(std::to_string(exponent < 0 ? -exponent : exponent));
    AppendNumber(text, power, false, false, std::min(exponentAt + 2, end), end);
}

Status DulEditMaskNumeric::FormatScientific(CString& text, int part, double value, short width)
{
    const Part& section = fParts[part];
    int significant = std::max<int>(1, section.digits);
    // ParseDecimal is given the part before the 'e', so that exponent digits are not mixed in.
    // 12345 with three digits prints "1.23e+04": the digits are "123" and the point becomes 4 + 1
    // = 5.
    std::string printed = PrintedInC("%.*e", significant - 1, std::fabs(value));
    size_t e = printed.find('e');
    Digits number = ParseDecimal(printed.substr(0, e));
    if (!number.digits.empty())
        number.point = std::atoi(printed.c_str() + e + 1) + 1;
    number.negative = value < 0;
    return FormatPart(text, part, number, width);
}

Status DulEditMaskNumeric::FormatDouble(CString& text, double value, short width)
{
    fStatus = Done;
    int part = ChoosePart(value == 0, value < 0);
    // Infinities and NaN have no digits to place in a mask, so they are printed like a plain
    // section.
    if (!std::isfinite(value) || IsPlain(part)) {
        text = PrintedInC("%.*g", 15, value).c_str();
        text.Replace(".", DulProfileInfo::DecimalSeparator());
        return fStatus;
    }
    const Part& section = fParts[part];
    double scaled = value;
    for (int k = 0; k < section.scaling; ++k)
        scaled /= 1000.0;
    if (fPartKind[part] == Percent)
        scaled *= 100.0;
    if (fPartKind[part] == Scientific)
        return FormatScientific(text, part, scaled, width);
    Digits number = FixedDigits(std::fabs(scaled), DecimalsOf(part, true, 0));
    number.negative = value < 0;
    return FormatPart(text, part, number, width);
}

Status DulEditMaskNumeric::FormatDecimalText(CString& text, const CString& cell, unsigned short scale,
                                             short width)
{
    Digits number = ParseDecimal(std::string(cell));
    int part = ChoosePart(number.digits.empty(), number.negative);
    if (IsPlain(part)) {
        text = cell;
        text.Replace(".", DulProfileInfo::DecimalSeparator());
        return fStatus;
    }
    // Moving the point replaces the arithmetic, so digits beyond a double's precision survive:
    // 0.125 as a percent has point 0, moved to 2, and shows 12.5. The scientific branch goes
    // through a double instead.
    int shift = (fPartKind[part] == Percent ? 2 : 0) - 3 * fParts[part].scaling;
    if (fPartKind[part] == Scientific)
        return FormatScientific(text, part, std::strtod(cell, nullptr) * std::pow(10.0, shift), width);
    number.point += shift;
    return FormatPart(text, part, RoundDigits(number, DecimalsOf(part, false, scale)), width);
}

Status DulEditMaskNumeric::ApplyEditMask(CString& text, const DulData& data, long row, short width)
{
    fStatus = Done;
    width = ResolveWidth(data, width);
    text.Empty();
    if (data.GetRowCount() == 0)
        return fStatus = Failed;
    if (data.DataTypeCategory() != DulData::CategoryNumeric)
        return ApplyPlainText(text, data, row, width);
    SqlDataType type = data.GetSqlDataType();
    bool approximate = type == SqlDouble || type == SqlFloat || type == SqlReal;
    int isNull = 0;
    double value = 0.0;
    CString cell;
    // Approximate types are fetched as a double, the others as text, so that a long decimal
    // reaches FormatDecimalText with its digits intact.
    DulData::DataErrorStatus status = approximate ? data.GetCData(value, isNull, row)
                                                  : data.GetCData(cell, isNull, row, nullptr, -1);
    if (status != DulData::DataOk)
        return fStatus = status == DulData::DataTruncated ? Truncated
                         : status == DulData::DataInvalid ? Invalid
                                                          : Failed;
    if (isNull) {
        text = fNullText;
        return fStatus;
    }
    if (!approximate) {
        cell.TrimLeft(' ');
        cell.TrimRight(' ');
        return FormatDecimalText(text, cell, data.GetScale(), width);
    }
    if (IsPlain(ChoosePart(value == 0, value < 0))) {
        data.GetCData(text, isNull, row, nullptr, -1);
        text.TrimRight(' ');
        text.Replace(".", DulProfileInfo::DecimalSeparator());
        return fStatus;
    }
    return FormatDouble(text, value, width);
}
