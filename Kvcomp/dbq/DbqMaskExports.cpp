// The mask exports: each writes at most DBQ_MASK_MAX or DBQ_NUMBER_MAX bytes
// and refuses input that would need more.
#include "dbq.h"

#include "DbqLocale.h"
#include "DbqMaskText.h"
#include "DbqNumbers.h"
#include "DbqStrings.h"
#include "DbqText.h"

#include <mfc/KvHooks.h>

#include <cstdio>
#include <cstring>
#include <string>

using namespace dbq;

namespace {

constexpr std::size_t kLongestInput = 255;

// The text of a length-given input, or false when it is longer than allowed.
bool Input(const char* text, int32_t length, std::string& out)
{
    if (!text || length < 0 || static_cast<std::size_t>(length) > kLongestInput)
        return false;
    // The text ends at the first zero byte or at length, whichever comes first, so the input need
    // not be terminated.
    out.assign(text, strnlen(text, length));
    return true;
}

// Returns the length of what now stands in the buffer, measured after the copy; without a buffer
// it writes nothing and returns 0.
int32_t Output(const std::string& text, char* buffer, std::size_t size)
{
    if (!buffer)
        return 0;
    CopyToField(buffer, size, text);
    return static_cast<int32_t>(strlen(buffer));
}

// A negative amount loses its "-" and gets parentheses around both amount and symbol: with "$",
// "-5.00" becomes "($5.00)" for placement 0 and "(5.00 $)" for placement 3.
std::string WithCurrency(const std::string& text)
{
    bool negative = !text.empty() && text[0] == '-';
    std::string amount = negative ? text.substr(1) : text;
    const std::string& symbol = Locale().currency;
    switch (Locale().currencyPlacement) {
    case 1: amount += symbol; break;
    case 2: amount = symbol + " " + amount; break;
    case 3: amount += " " + symbol; break;
    default: amount = symbol + amount; break;
    }
    return negative ? "(" + amount + ")" : amount;
}

// A date value of form 5 (days), 6 (YYMMDD), 7 (YYYYDDD) or 8 (YYYYMMDD)
// as month, day and two-digit year; false leaves the value as it was.
bool DateText(const std::string& value, int form, std::string& out)
{
    static const std::size_t kWidth[] = {5, 6, 7, 8};
    if (form < 5 || form > 8 || value.empty() || value.size() > kWidth[form - 5] ||
        value.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // Puts back leading zeros that a numeric value has lost: "50102" in form 6 is read as
    // "050102".
    std::string digits = std::string(kWidth[form - 5] - value.size(), '0') + value;
    int year = 0, month = 1, day = 1;
    if (form == 5) {
        long days = std::stol(digits);
        if (days > 49309)
            return false;
        DateOfDayNumber(days, year, month, day);
    } else if (form == 6) {
        // The two-digit year of this form is always taken as 19xx, so "050102" is 1905.
        year = 1900 + std::stoi(digits.substr(0, 2));
        month = std::stoi(digits.substr(2, 2));
        day = std::stoi(digits.substr(4, 2));
    } else if (form == 7) {
        year = std::stoi(digits.substr(0, 4));
        int ordinal = std::stoi(digits.substr(4, 3));
        // The ordinal is held to the length of its year, as the addition below would otherwise run
        // into the next one: 2005366 is refused. February 29 serves as the leap year test.
        if (ordinal < 1 || ordinal > (ValidDate(year, 2, 29) ? 366 : 365))
            return false;
        // Ordinal 1 is January 1 itself, hence the -1: 2005032 is February 1.
        DateOfDayNumber(DayNumber(year, 1, 1) + ordinal - 1, year, month, day);
    } else {
        year = std::stoi(digits.substr(0, 4));
        month = std::stoi(digits.substr(4, 2));
        day = std::stoi(digits.substr(6, 2));
    }
    // Checked for all four forms together, since months and days cut from the digits have not been
    // tested until here.
    if (year < 1900 || year > 2034 || !ValidDate(year, month, day))
        return false;
    char text[32];
    // The year with two digits: 2005 is 05.
    std::snprintf(text, sizeof text, "%02d%s%02d%s%02d", month, Locale().date.c_str(), day, Locale().date.c_str(),
                  year % 100);
    out = text;
    return true;
}

// Quotes inside the text are doubled, so that the closing one can be told apart.
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
        out += c == '"' ? "\"\"" : std::string(1, c);
    return out + "\"";
}

} // namespace

extern "C" {

// Only the low byte of code is used. The caller's own buffer is returned and must hold
// DBQ_MASK_MAX bytes.
char* DbqEditCodeToMask(uint32_t code, int32_t length, int32_t decimals, char* mask)
{
    Output(EditCodeMask(static_cast<char>(code & 0xFF), length, decimals), mask, DBQ_MASK_MAX);
    return mask;
}

char* DbqEditWordToMask(const char* word, int32_t decimals, char* mask)
{
    // A null word or one over the input limit gives an empty mask.
    std::string text = word && std::strlen(word) <= kLongestInput ? EditWordMask(word, decimals) : "";
    // A mask past the buffer comes back empty, never cut.
    Output(text.size() < DBQ_MASK_MAX ? text : "", mask, DBQ_MASK_MAX);
    return mask;
}

int32_t DbqCheckMask(const char* mask, void* window, const char* caption, char* output)
{
    std::string text = mask ? mask : "";
    // A mask too long for the buffers is not walked but reported as fault 13 at the last place
    // that fits.
    MaskFault fault = text.size() < DBQ_MASK_MAX ? CheckMask(text) : MaskFault{13, static_cast<int>(DBQ_MASK_MAX - 1)};
    if (fault.code && window)
        AfxMessageBox(MaskFaultMessage(fault.code), MB_OK | MB_ICONINFORMATION);
    // A faulty mask is handed back as it came, so that position still fits it. In a valid one each
    // "_" pair becomes the blank it stands for: "#,##0_)" gives "#,##0 ".
    if (output) {
        std::string shown = text;
        if (!fault.code) {
            shown.clear();
            for (std::size_t i = 0; i < text.size(); ++i) {
                bool escape = text[i] == '_' && i + 1 < text.size();
                shown += escape ? ' ' : text[i];
                i += escape ? 1 : 0;
            }
        }
        Output(shown.size() < DBQ_MASK_MAX ? shown : "", output, DBQ_MASK_MAX);
    }
    // The code sits above the low 16 bits and the position in them: "0.0,0" has fault 11 at
    // position 3 and returns 720899. A valid mask returns 0.
    return fault.code ? fault.code * 65536 + fault.position : 0;
}

int32_t DbqSplitMask(const char* mask, char* positive, char* negative, char* zero, char* positiveDecimals,
                     char* negativeDecimals, char* zeroDecimals, int32_t* positiveCount, int32_t* negativeCount,
                     int32_t* zeroCount)
{
    // A null or overlong mask is split as an empty one, which gives three blank sections with
    // count 0.
    std::string text = mask && std::strlen(mask) < DBQ_MASK_MAX ? mask : "";
    MaskSections sections = SplitMask(text);
    char* integers[] = {positive, negative, zero};
    char* decimals[] = {positiveDecimals, negativeDecimals, zeroDecimals};
    int32_t* counts[] = {positiveCount, negativeCount, zeroCount};
    for (int s = 0; s < 3; ++s) {
        Output(sections.integer[s], integers[s], DBQ_MASK_MAX);
        Output(sections.decimal[s], decimals[s], DBQ_MASK_MAX);
        // Callers may pass null for results they do not want; Output makes the same test for the
        // texts.
        if (counts[s])
            *counts[s] = sections.counts[s];
    }
    return sections.counts[2];
}

// Applies one section as given: choosing it and taking off the sign are left to the caller.
// Refused arguments return -1 and leave output alone; a result that is too long returns 1 with an
// empty output.
int32_t DbqApplyMaskSection(const char* integerMask, const char* decimalMask, int32_t decimals, const char* number,
                            int32_t unused, int32_t width, char* output)
{
    std::string integer = integerMask ? integerMask : "", decimal = decimalMask ? decimalMask : "";
    std::string value = number ? number : "";
    if (integer.size() >= DBQ_MASK_MAX || decimal.size() >= DBQ_MASK_MAX || value.size() > kLongestInput ||
        decimals < 0 || decimals > 31 || width < 0 || width > static_cast<int32_t>(kLongestInput) || !output)
        return -1;
    std::string text = ApplySection(integer, decimal, decimals, value, width);
    Output(text.size() < DBQ_NUMBER_MAX ? text : "", output, DBQ_NUMBER_MAX);
    return 1;
}

// Unlike DbqApplyMaskSection, returns the length of the result, so 0 also stands for one that did
// not fit.
int32_t DbqFormatWithMask(const char* mask, const char* number, int32_t unused, int32_t width, char* output)
{
    std::string text = mask ? mask : "", value = number ? number : "";
    if (text.size() >= DBQ_MASK_MAX || value.size() > kLongestInput || width < 0 ||
        width > static_cast<int32_t>(kLongestInput) || !output)
        return -1;
    std::string formatted = FormatWithMask(text, value, width);
    return Output(formatted.size() < DBQ_NUMBER_MAX ? formatted : "", output, DBQ_NUMBER_MAX);
}

// Works in place. length covers only the input, but the buffer must hold DBQ_NUMBER_MAX bytes, as
// the text can grow: "99" padded to two decimals is "99.00". On -1 it is unchanged.
int32_t DbqRoundNumberText(char* text, int32_t decimals, int32_t length, int32_t pad)
{
    std::string value;
    if (!Input(text, length, value) || !RoundNumberText(value, decimals, pad != 0))
        return -1;
    return Output(value, text, DBQ_NUMBER_MAX);
}

int32_t DbqIsZeroText(const char* text, int32_t length)
{
    std::string value;
    // A null text is not zero, but an empty one is. The input limit does not apply, as nothing is
    // written back.
    if (!text || length < 0)
        return 0;
    value.assign(text, strnlen(text, length));
    return IsZeroText(value) ? 1 : 0;
}

// Rewrites value in place and returns its length. A value that is not to be formatted, or a date
// that cannot be read, stays as it was and returns its present length; -1 means that the input was
// refused.
int32_t DbqFormatFieldValue(char* value, int32_t length, int32_t type, uint32_t format, int32_t dateForm,
                            uint32_t delimiter, int32_t listSeparator)
{
    std::string text;
    if (!Input(value, length, text))
        return -1;
    char flag = static_cast<char>(format & 0xFF);
    if (flag == 0 || flag == 7)
        return static_cast<int32_t>(text.size());
    bool numeric = type == 2 || type == 3 || type == 4 || type == 5 || type == 8;
    if (type == 15) {
        std::string date;
        return DateText(text, dateForm, date) ? Output(date, value, DBQ_NUMBER_MAX) : static_cast<int32_t>(text.size());
    }
    if (!numeric)
        return static_cast<int32_t>(text.size());
    // Types 2 and 4 become whole numbers, the others get two decimals. Rounding comes before
    // grouping because a carry can add a digit: 999.995 becomes 1000.00 and then 1,000.00.
    RoundNumberText(text, type == 2 || type == 4 ? 0 : 2, type != 2 && type != 4);
    if (type == 4 || type == 5 || type == 8)
        text = GroupedNumber(text);
    if (type == 8)
        text = WithCurrency(text);
    char mark = static_cast<char>(delimiter & 0xFF);
    // Quoting comes last, since grouping and the currency symbol may bring in the delimiter:
    // "1,234.50" needs quotes in a comma-delimited line. A text that starts with a quote is taken
    // as quoted already.
    bool quote = !text.empty() && text[0] != '"' &&
                 (text.find('"') != std::string::npos || (mark && text.find(mark) != std::string::npos) ||
                  (listSeparator && text.find(Locale().list) != std::string::npos));
    return Output(quote ? Quoted(text) : text, value, DBQ_NUMBER_MAX);
}

} // extern "C"
