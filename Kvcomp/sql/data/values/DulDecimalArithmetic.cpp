// Exact arithmetic on decimal texts: the sum the DECIMAL summaries keep and
// the point moves of the numeric masks. Digits are held in strings, so
// operands of any length are added without a limit.
#include "DulDecimalData.h"

#include <DulString.h>

#include <algorithm>
#include <string>

namespace {

struct Decimal {
    bool negative = false;
    std::string whole;
    std::string fraction;
};

// A null text reads as an empty one. Characters are not checked, so callers must supply an
// optional sign, digits and at most one point; -12.50 gives negative, 12 and 50.
Decimal ParseDecimal(const char* text)
{
    Decimal d;
    std::string s(text ? text : "");
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        d.negative = s[0] == '-';
        s.erase(0, 1);
    }
    size_t point = s.find('.');
    d.whole = s.substr(0, point);
    if (point != std::string::npos)
        d.fraction = s.substr(point + 1);
    return d;
}

// a + b for digit strings of equal length; a carry out adds a leading 1.
std::string AddDigits(const std::string& a, const std::string& b)
{
    std::string result(a.size(), '0');
    int carry = 0;
    for (size_t i = a.size(); i-- > 0;) {
        int digit = (a[i] - '0') + (b[i] - '0') + carry;
        result[i] = static_cast<char>('0' + digit % 10);
        carry = digit / 10;
    }
    return carry ? "1" + result : result;
}

// a - b for digit strings of equal length with a >= b.
std::string SubtractDigits(const std::string& a, const std::string& b)
{
    std::string result(a.size(), '0');
    int borrow = 0;
    for (size_t i = a.size(); i-- > 0;) {
        // For 102 - 007 the last digit is -5, written as 5 with a borrow, the next is -1, written
        // as 9, and the result 095 keeps its length. With a < b the final borrow would be lost.
        int digit = (a[i] - '0') - (b[i] - '0') - borrow;
        borrow = digit < 0;
        result[i] = static_cast<char>('0' + digit + (borrow ? 10 : 0));
    }
    return result;
}

std::string FormatDecimal(bool negative, std::string whole, std::string fraction)
{
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    // For a fraction of zeros the search gives npos, and npos + 1 wraps to 0, so the whole
    // fraction goes.
    fraction.erase(fraction.find_last_not_of('0') + 1);
    if (whole.empty())
        whole = "0";
    bool zero = whole == "0" && fraction.empty();
    std::string text = (negative && !zero ? "-" : "") + whole;
    return fraction.empty() ? text : text + "." + fraction;
}

} // namespace

void DulDecimalData::SumDecimals(CString& total, const CString& addend)
{
    Decimal a = ParseDecimal(total), b = ParseDecimal(addend);
    size_t whole = std::max(a.whole.size(), b.whole.size());
    size_t fraction = std::max(a.fraction.size(), b.fraction.size());
    // Padding lines up the points, so x and y get equal length and comparing them as strings
    // orders them by size.
    for (Decimal* d : {&a, &b}) {
        d->whole.insert(0, whole - d->whole.size(), '0');
        d->fraction.append(fraction - d->fraction.size(), '0');
    }
    std::string x = a.whole + a.fraction, y = b.whole + b.fraction;
    std::string digits;
    bool negative = a.negative;
    if (a.negative == b.negative) {
        digits = AddDigits(x, y);
    } else if (x >= y) {
        digits = SubtractDigits(x, y);
    } else {
        // The larger magnitude comes first and gives the sign: 3 + -12.5 becomes 125 - 030 = 095,
        // then -9.5.
        digits = SubtractDigits(y, x);
        negative = b.negative;
    }
    // Counted from the right, so a carry lengthens the whole part: 9.5 + 0.75 is 950 + 075 = 1025,
    // split into 10 and 25.
    size_t split = digits.size() - fraction;
    total = FormatDecimal(negative, digits.substr(0, split), digits.substr(split)).c_str();
}

// Takes out sign and point, then puts the point back at q, the old count of whole digits plus
// power. 1.25 by 3 gives q = 4, so 125 is filled up to 1250.
void DulDecimalData::Factor10(DulString& text, int power)
{
    std::string s(static_cast<const char*>(text));
    s.erase(0, std::min(s.find_first_not_of(' '), s.size()));
    s.erase(s.find_last_not_of(' ') + 1);
    bool negative = s.find('-') != std::string::npos;
    s.erase(std::remove(s.begin(), s.end(), '-'), s.end());
    size_t point = s.find('.');
    long p = point == std::string::npos ? static_cast<long>(s.size()) : static_cast<long>(point);
    s.erase(std::remove(s.begin(), s.end(), '.'), s.end());
    long n = static_cast<long>(s.size());
    long q = p + power;
    if (q > n)
        s.append(q - n, '0');
    // One digit must stand before the point: 5 by -2 has q = -1, two zeros make 005, and the
    // result is 0.05.
    if (q <= 0) {
        s.insert(0, 1 - q, '0');
        q = 1;
    }
    if (q != static_cast<long>(s.size()))
        s.insert(q, 1, '.');
    if (!negative)
        while (s.size() > 1 && s[0] == '0' && isdigit(static_cast<unsigned char>(s[1])))
            s.erase(0, 1);
    // Only zeros after a point may go; without this test 1250 would become 125.
    if (s.find('.') != std::string::npos) {
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.')
            s.pop_back();
    }
    text = ((negative ? "-" : "") + s).c_str();
}
