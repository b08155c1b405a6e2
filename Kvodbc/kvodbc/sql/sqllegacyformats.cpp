// Host expressions of the legacy date layouts, for numeric and character
// columns, with the year window and the zero-date modes.
#include "sqllegacyformats.h"

namespace sqldates {
namespace {

// In order: token, width in digits, start and length of the year, start of month and of day
// (counted from 1), and the floor, the smallest value of a valid date. Month start 0 marks
// day-of-year layouts, width 0 serial day counts.
constexpr LegacyFormat kFormats[] = {
    {352, 6, 1, 2, 3, 5, "000101"},   {353, 6, 1, 2, 5, 3, "000101"},   // yymmdd yyddmm
    {354, 6, 5, 2, 3, 1, "010100"},   {355, 6, 5, 2, 1, 3, "010100"},   // ddmmyy mmddyy
    {356, 6, 1, 3, 0, 0, nullptr},    {357, 7, 1, 3, 4, 6, "0000101"},  // cyyddd cyymmdd
    {358, 7, 1, 3, 6, 4, "0000101"},  {359, 5, 1, 2, 0, 0, nullptr},    // cyyddmm yyddd
    {360, 7, 1, 4, 0, 0, "0001001"},  {361, 0, 0, 0, 0, 0, nullptr},    // yyyyddd excelsrl
    {362, 0, 0, 0, 0, 0, nullptr},    {363, 8, 1, 4, 5, 7, "00010101"}, // hyf yyyymmdd
    {364, 8, 1, 4, 7, 5, "00010101"}, {365, 8, 5, 4, 1, 3, "01010001"}, // yyyyddmm mmddyyyy
    {366, 8, 5, 4, 3, 1, "01010001"},                                   // ddmmyyyy
};

const char kColumn[] = "\1";
const std::string V = kColumn;

std::string num(int n) { return std::to_string(n); }

// A part of a numeric value: SUBSTR(DIGITS(DECIMAL(v,width)),start,length).
std::string numericPart(const LegacyFormat& f, const std::string& value, int start, int length)
{
    // DIGITS pads with zeros to the declared width, which keeps the positions fixed: 70203 as
    // yymmdd gives '070203', with the month '02' at position 3.
    return "SUBSTR(DIGITS(DECIMAL(" + value + "," + num(f.width) + ")),"  + num(start) + "," + num(length) + ")";
}

std::string characterPart(int start, int length)
{
    return "SUBSTR(" + V + "," + num(start) + "," + num(length) + ")";
}

// The number held by two or three characters, read as microseconds.
std::string characterNumber(int start, int length)
{
    // The literal's zeros and the appended characters must together fill six fraction digits, four
    // and two or three and three. '97' becomes .000097 and reads as 97.
    const char* stamp = length == 2 ? "'1997-02-04-06.08.10.0000'" : "'1997-02-04-06.08.10.000'";
    return std::string("MICROSECOND(") + stamp + " CONCAT " + characterPart(start, length) + ")";
}

// Numeric two-digit year: the year digits as a number, and that number
// divided by the window text.
std::string numericTwoDigits(const LegacyFormat& f)
{
    if (f.yearStart == 1)
        return "INTEGER((" + V + ")/" + (f.width == 5 ? "1000" : "10000") + ")";
    return "MOD(" + V + ",100)";
}

std::string numericWindowQuotient(const LegacyFormat& f, const std::string& window)
{
    if (f.yearStart == 1)
        return "INTEGER((" + V + ")/" + (f.width == 5 ? "1000" : "10000") + "/" + window + ")";
    return "INTEGER(MOD(" + V + ",100)/" + window + ")";
}

// Without a window the set century goes in front. With window 40, year 97 gives 97/40 = 2, MIN
// makes it 1, less 1 is 0, so 1997; year 25 gives 0, ABSVAL(-1) is 1, so 2025. Years from the
// window up are 19xx, lower ones 20xx.
std::string twoDigitYear(const LegacyFormat& f, bool character, const DateSettings& s)
{
    if (s.window.empty())
        return "'" + s.century + "' CONCAT " +
               (character ? characterPart(f.yearStart, 2) : numericPart(f, V, f.yearStart, 2));
    if (character) {
        std::string yy = characterNumber(f.yearStart, 2);
        return "DIGITS(DECIMAL(1900+(ABSVAL(MIN(1," + yy + "/" + s.window + ")-1)*100)+" + yy + ",4))";
    }
    // The extra MIN(1,column) is 0 for a zero column and cancels the added century, so zero stays
    // in 1900.
    return "DIGITS(DECIMAL(1900+(ABSVAL(MIN(1," + numericWindowQuotient(f, s.window) + ")-1)*MIN(1," + V +
           ")*100)+" + numericTwoDigits(f) + ",4))";
}

std::string year(const LegacyFormat& f, bool character, const DateSettings& s)
{
    if (f.yearLength == 2)
        return twoDigitYear(f, character, s);
    if (f.yearLength == 3) {
        // The three digits count years from 1900: 1030203/10000 gives 103, hence 2003. STRIP
        // removes the zeros DIGITS puts in front.
        std::string cyy = character ? characterNumber(1, 3)
                                    : "INTEGER((" + V + ")/" + (f.width == 6 ? "1000" : "10000") + ")";
        return "STRIP(DIGITS(1900+" + cyy + "),L,'0')";
    }
    if (character)
        return characterPart(f.yearStart, 4);
    // Among four-digit years, width 7 is yyyyddd alone: zero is raised to 1001, which reads as
    // year 0001.
    std::string value = s.zeroMode == 1 && f.floor && f.width == 7 ? "MAX(" + V + "," + f.floor + ")" : V;
    return numericPart(f, value, f.yearStart, 4);
}

std::string monthOrDay(const LegacyFormat& f, bool character, const DateSettings& s, int start)
{
    if (character)
        return characterPart(start, 2);
    // Mode 1 lifts zero to the floor so that month and day read 01: for yymmdd, 0 becomes 101,
    // digits 000101. Valid dates are never below the floor and pass unchanged.
    std::string value = s.zeroMode == 1 && f.floor ? "MAX(" + V + "," + f.floor + ")" : V;
    return numericPart(f, value, start, 2);
}

// Adds the day number less one to 1 January: 97032 holds day 32, so 31 days on, 1 February. MAX
// keeps day 0 on 1 January.
std::string dayOfYear(const LegacyFormat& f, bool character, const DateSettings& s)
{
    std::string day = character ? characterNumber(f.width - 2, 3)
                                : "MOD(" + (s.zeroMode == 1 && f.floor ? "MAX(" + V + "," + f.floor + ")" : V) +
                                      ",1000)";
    return "(DATE(" + year(f, character, s) + " CONCAT '-01-01')+MAX(0," + day + "-1) DAYS)";
}

std::string plainExpression(const LegacyFormat& f, bool character, const DateSettings& s)
{
    // Serial layouts also have month start 0, so this test must come first. The same count lands
    // one day earlier under 361 than under 362.
    if (f.width == 0) {
        std::string base = f.token == 361 ? "693594" : "693595";
        if (character)
            return "DATE(" + base + "+MICROSECOND('1997-02-04-06.08.10.0' CONCAT " + V + "))";
        return "DATE(" + base + "+" + V + ")";
    }
    if (f.monthStart == 0)
        return dayOfYear(f, character, s);
    return "DATE(" + year(f, character, s) + " CONCAT '-' CONCAT " + monthOrDay(f, character, s, f.monthStart) +
           " CONCAT '-' CONCAT " + monthOrDay(f, character, s, f.dayStart) + ")";
}

int zeroWidth(const LegacyFormat& f)
{
    if (f.token == 359 || f.token == 361 || f.token == 362)
        return 5;
    return f.width == 0 ? 6 : f.width;
}

} // namespace

const LegacyFormat* legacyFormat(int token)
{
    for (const LegacyFormat& f : kFormats)
        if (f.token == token)
            return &f;
    return nullptr;
}

std::string legacyExpression(const LegacyFormat& format, bool character, const DateSettings& settings)
{
    DateSettings s = settings;
    if (character && s.zeroMode == 1)
        s.zeroMode = 0;
    std::string plain = plainExpression(format, character, s);
    // Modes 0 and 1 need no test. Mode 2 turns zero into 1900-01-01, higher modes into NULL, with
    // the layout's expression as the ELSE branch.
    if (s.zeroMode < 2)
        return plain;
    std::string test = character ? "CASE WHEN(" + V + ")='" + std::string(size_t(zeroWidth(format)), '0') + "' THEN"
                                 : "CASE WHEN(" + V + ")=0 THEN";
    return test + (s.zeroMode == 2 ? " DATE('1900-01-01')" : " NULL") + " ELSE " + plain + " END";
}

// Turns a quoted yyyy-mm-dd literal into the layout's digits, without quotes; an empty result
// means there are none to use.
std::string literalDigits(const LegacyFormat& f, const std::string& literal)
{
    if (literal.size() != 12 || literal.front() != '\'' || literal.back() != '\'')
        return {};
    std::string yyyy = literal.substr(1, 4), mm = literal.substr(6, 2), dd = literal.substr(9, 2);
    for (const std::string& part : {yyyy, mm, dd})
        for (char c : part)
            if (c < '0' || c > '9')
                return {};
    std::string yy = yyyy.substr(2);
    // The century digit counts centuries from 1900; outside 1900..2899 the
    // layout cannot hold the year.
    int century = std::stoi(yyyy) / 100 - 19;
    // For '2003-02-01' the digit is 2003/100 - 19 = 1, so cyymmdd gives 1030201, matching the
    // count from 1900 in year(). Without a digit, 357 and 358 return empty text.
    std::string c = century >= 0 && century <= 9 ? num(century) : std::string();
    switch (f.token) {
    case 352: return yy + mm + dd;
    case 353: return yy + dd + mm;
    case 354: return dd + mm + yy;
    case 355: return mm + dd + yy;
    case 357: return c.empty() ? c : c + yy + mm + dd;
    case 358: return c.empty() ? c : c + yy + dd + mm;
    case 364: return yyyy + dd + mm;
    case 365: return mm + dd + yyyy;
    case 366: return dd + mm + yyyy;
    default: return yyyy + mm + dd;
    }
}

} // namespace sqldates
