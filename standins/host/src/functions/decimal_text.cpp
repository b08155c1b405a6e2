/*
 * Reads decimal numbers from text, brings them to a wanted number of places and writes them back,
 * working on strings of digits so that no binary rounding creeps in. A text goes through
 * readDecimal into sign, whole digits and fraction, rescaled cuts or rounds those, and decimalText
 * joins them again. The whole part is kept as at least "0", which the later steps count on.
 */
#include "decimal_text.h"

#include <algorithm>
#include <cctype>

namespace kvhost {

namespace {

bool allDigits(const std::string& s)
{
    // True for an empty string too, so readDecimal can take "5." and ".5"; it refuses a text with
    // both parts empty itself.
    return std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

std::string withoutLeadingZeros(const std::string& s)
{
    size_t nz = s.find_first_not_of('0');
    return nz == std::string::npos ? "0" : s.substr(nz);
}

// Adds one at the last digit of a string of digits.
std::string incremented(std::string digits)
{
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return digits;
        }
        digits[i] = '0';
    }
    // All digits were nines and are zeros now: 999 becomes 1000.
    return "1" + digits;
}

} // namespace

std::optional<DecimalDigits> readDecimal(const std::string& text)
{
    size_t a = text.find_first_not_of(' ');
    size_t b = text.find_last_not_of(' ');
    if (a == std::string::npos)
        return std::nullopt;
    std::string s = text.substr(a, b - a + 1);
    DecimalDigits d;
    if (s[0] == '-' || s[0] == '+') {
        d.negative = s[0] == '-';
        s.erase(0, 1);
    }
    size_t point = s.find('.');
    std::string whole = s.substr(0, point);
    d.fraction = point == std::string::npos ? std::string() : s.substr(point + 1);
    if ((whole.empty() && d.fraction.empty()) || !allDigits(whole) || !allDigits(d.fraction))
        return std::nullopt;
    d.whole = withoutLeadingZeros(whole);
    return d;
}

DecimalDigits rescaled(const DecimalDigits& d, int scale, bool round)
{
    // All digits as one string with `scale` of them after the point.
    std::string digits = d.whole + d.fraction;
    int point = static_cast<int>(d.whole.size());
    int keep = point + scale;
    bool up = false;
    if (keep < static_cast<int>(digits.size())) {
        // The first dropped digit alone decides: 2.345 at scale 2 keeps "234", sees the 5 and
        // gives 2.35. With keep below zero the number is under a tenth of the rounding unit, so it
        // becomes 0.
        up = round && keep >= 0 && digits[static_cast<size_t>(keep)] >= '5';
        digits.resize(static_cast<size_t>(std::max(keep, 0)));
    } else {
        digits.append(static_cast<size_t>(keep) - digits.size(), '0');
    }
    // No digit may be left to raise: 67 at scale -2 keeps none, the 6 rounds up, "0" turns to "1"
    // and the zeros appended below make it 100.
    if (up)
        digits = incremented(digits.empty() ? "0" : digits);
    int fractionDigits = std::max(scale, 0);
    // Whole digits zeroed by a negative scale come back as zeros.
    if (scale < 0)
        digits.append(static_cast<size_t>(-scale), '0');
    if (static_cast<int>(digits.size()) < fractionDigits + 1)
        digits.insert(0, static_cast<size_t>(fractionDigits + 1) - digits.size(), '0');
    DecimalDigits out;
    out.negative = d.negative;
    // The split is counted from the right, so a carry lands in the whole part: 9.99 at scale 1
    // goes from "99" to "100" and gives 10.0.
    out.whole = withoutLeadingZeros(digits.substr(0, digits.size() - static_cast<size_t>(fractionDigits)));
    out.fraction = digits.substr(digits.size() - static_cast<size_t>(fractionDigits));
    return out;
}

std::string decimalText(const DecimalDigits& d)
{
    // rescaled keeps the sign even when only zeros remain, so it is dropped here.
    bool zero = d.whole == "0" && d.fraction.find_first_not_of('0') == std::string::npos;
    std::string s = (d.negative && !zero ? "-" : "") + d.whole;
    return d.fraction.empty() ? s : s + "." + d.fraction;
}

} // namespace kvhost
