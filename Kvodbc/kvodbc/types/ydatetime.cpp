/*
 * Keeps a date and time as a day number with year, month and day (YCalendar) plus seconds and
 * microseconds of the day (YClock), and moves that pair between storage layouts, format-driven
 * text, numbers and the ODBC C structures. In YDTime the field form_ picks the layout: ReadArea
 * decodes the area into calendar_ and clock_, setters change the pair, and StoreValue encodes it
 * back, so a setter that skips StoreValue leaves the area stale. The derived classes differ in
 * form_, size and format kinds. The functions at the end parse date and time text and fill the C
 * structures without needing a field.
 */
#include "ydatetime.h"
#include "yfieldkind.h"

#include "kvo_texts.h"
#include "languagelibrary.h"
#include "ynumconv.h"
#include "ynumeric.h"
#include "ytext.h"
#include "yxlate.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <strings.h>
#include <vector>

namespace {
// The day number of 1 January 1900, from which the TDS forms count their days. DayNumber(1900, 1,
// 1) gives the same: 693500 for 365 days a year, 461 leap days, and 1.
constexpr uint32_t kDay1900 = 693962;
// Falls in year 65491, inside the 0 to 65535 range that SetDayNumber searches but beyond the year
// 32745 that SetDate accepts. Dates set by number can therefore be later than dates set by parts.
constexpr uint32_t kMaxDayNumber = 23920275;
constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr const char* kDefaultFormat = "M/dd/yyyy hh:mm:ss";

// The eight format characters: day of month, day of year, month, year,
// hour, minute, second, fraction.
enum Token { kDayOfMonth, kDayOfYear, kMonth, kYear, kHour, kMinute, kSecond, kFraction, kLiteral };

// The position of a character in chars is cast to a Token, so the loaded text must keep the enum's
// order. Case matters: with the built-in set, M is the month and m the minute. A driver text that
// does not load as exactly eight characters leaves the built-in set in place.
struct FormatChars {
    char chars[9] = "djMyhmsf";
    FormatChars()
    {
        char text[16];
        if (LoadDriverString(kvotext::DateFormatChars, text, sizeof text) == 8)
            std::memcpy(chars, text, 8);
    }
    Token Of(char c) const
    {
        const char* hit = std::strchr(chars, c);
        // strchr also matches the terminating zero, so the test of c keeps the end of a format
        // from counting as a hit.
        return c && hit ? Token(hit - chars) : kLiteral;
    }
};

YString Text(int id, int32_t max = 31)
{
    YString s;
    YLoadString(s, id, max);
    return s;
}

void AppendNumber(YString& out, long value, int width)
{
    char buffer[32];
    // The cap of 20 on the width keeps the padded number inside the 32-byte buffer, however long a
    // run of format characters is.
    std::snprintf(buffer, sizeof buffer, "%0*ld", std::min(width, 20), value);
    out.Append(buffer);
}
} // namespace

// ---- YCalendar ----------------------------------------------------------------

YCalendar::YCalendar(uint32_t dayNumber) { SetDayNumber(dayNumber); }

Y_DEFINE_CLASS(YCalendar, "YObject", 15)

bool YCalendar::isEqual(const YObject& other) const
{
    // The class number is checked before the cast, because other may be a YObject of another kind.
    // The comparison ignores dayNumber_, so day numbers 0 and 1, which both give 1 January of year
    // 0, are equal.
    if (other.ClassNumber() != 15)
        return false;
    const auto& rhs = static_cast<const YCalendar&>(other);
    return rhs.year_ == year_ && rhs.month_ == month_ && rhs.day_ == day_;
}

bool YCalendar::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int YCalendar::MonthLength(int year, int month)
{
    static constexpr int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // An impossible month has length 0, so a check of day against the length also fails for a bad
    // month.
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kLengths[month - 1];
}

// Counts days so that 1 January of year 0 is day 1. The month indexes kDaysBefore directly, so
// callers must pass 1 to 12, and year must not be negative. The leap days of earlier years are the
// multiples of 4 and 400 less those of 100, plus one for year 0, itself a leap year. For 1900 that
// is 474 + 4 - 18 + 1 = 461.
uint32_t YCalendar::DayNumber(int year, int month, int day)
{
    uint32_t n = uint32_t(day - 1) + uint32_t(kDaysBefore[month - 1]) + (month > 2 && IsLeapYear(year) ? 1 : 0) +
                 365u * uint32_t(year);
    if (year > 0)
        n += uint32_t((year - 1) / 4 + (year - 1) / 400 - (year - 1) / 100 + 1);
    return n + 1;
}

void YCalendar::SetDayNumber(uint32_t n)
{
    // Zero has no date of its own. It gets the parts of 1 January of year 0 but keeps dayNumber_
    // at 0, which DayOfYear reports as 0.
    if (n == 0) {
        dayNumber_ = 0;
        year_ = 0;
        month_ = 0;
        day_ = 1;
        return;
    }
    n = std::min(n, kMaxDayNumber);
    int low = 0, high = 65535;
    while (low < high) {
        // Finds the last year whose 1 January is not after n. Rounding the middle up is what ends
        // the loop: with low and high one apart, rounding down would give low again and make no
        // progress. Year 0 qualifies at the start because n is at least 1 here.
        int mid = (low + high + 1) / 2;
        if (DayNumber(mid, 1, 1) <= n)
            low = mid;
        else
            high = mid - 1;
    }
    int year = low;
    uint32_t left = n - DayNumber(year, 1, 1);
    int month = 1;
    // Takes whole months off the days left. Day number 694021 is 59 days into 1900; January takes
    // 31 and February 28, which leaves 0, so the date is 1 March.
    while (month < 12 && left >= uint32_t(MonthLength(year, month))) {
        left -= uint32_t(MonthLength(year, month));
        ++month;
    }
    dayNumber_ = n;
    year_ = year;
    // month_ counts from 0, while SetDate, MonthLength and DayNumber take months from 1. Code that
    // passes Month() on to them or to a C structure must add 1.
    month_ = int16_t(month - 1);
    day_ = int16_t(left + 1);
}

bool YCalendar::SetDate(int year, int month, int day)
{
    // A refused date leaves the calendar as it was. This check also protects DayNumber, which
    // indexes a table by month without testing it.
    if (year < 0 || year > 32745 || month < 1 || month > 12 || day < 1 || day > MonthLength(year, month))
        return false;
    year_ = year;
    month_ = int16_t(month - 1);
    day_ = int16_t(day);
    dayNumber_ = DayNumber(year, month, day);
    return true;
}

// Days since 1 January 1900, with dates outside the target's range pulled to its nearest end. The
// small form covers 0 to 65535, ending on 6 June 2079. The large form covers -53690 (1 January
// 1753) to 2958463 (31 December 9999).
int32_t YCalendar::TdsDays(bool small) const
{
    if (small) {
        if (dayNumber_ < kDay1900)
            return 0;
        if (dayNumber_ > 759497)
            return 65535;
    } else {
        if (dayNumber_ < 640272)
            return -53690;
        if (dayNumber_ > 3652425)
            return 2958463;
    }
    return int32_t(dayNumber_) - int32_t(kDay1900);
}

int YCalendar::DayOfYear() const
{
    return dayNumber_ == 0 ? 0 : int(dayNumber_ - DayNumber(year_, 1, 1)) + 1;
}

// ---- YClock ----------------------------------------------------------------------

YClock::YClock(uint32_t seconds) { Set(seconds, 0); }

Y_DEFINE_CLASS(YClock, "YObject", 16)

bool YClock::isEqual(const YObject& other) const
{
    if (other.ClassNumber() != 16)
        return false;
    const auto& rhs = static_cast<const YClock&>(other);
    return rhs.dayCount_ == dayCount_ && rhs.seconds_ == seconds_ && rhs.microseconds_ == microseconds_;
}

void YClock::Set(uint32_t seconds, uint32_t microseconds)
{
    // Seconds past one day go into dayCount_, so 90000 becomes day count 1 and 3600 seconds. The
    // microseconds are taken unchecked; SetFromParts tests them before it calls here.
    dayCount_ = int32_t(seconds / 86400);
    seconds_ = seconds % 86400;
    microseconds_ = microseconds;
}

bool YClock::SetTime(int hour, int minute, int second, uint32_t microseconds)
{
    // A leap second of 60 is refused. On failure the clock keeps its former time.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || microseconds > 999999)
        return false;
    dayCount_ = 0;
    seconds_ = uint32_t(hour * 3600 + minute * 60 + second);
    microseconds_ = microseconds;
    return true;
}

uint32_t YClock::Fraction(uint32_t divisor) const
{
    // Divisors 0 and 1 both return plain microseconds, which also avoids dividing by zero. With
    // 123456 microseconds, a divisor of 1000 gives 123.
    if (divisor <= 1)
        return microseconds_;
    return microseconds_ / std::min<uint32_t>(divisor, 1000000);
}

// ---- YDTime ------------------------------------------------------------------------

YDTime::YDTime(int kind, int16_t precision, int16_t scale, int32_t size, void* data, bool nullCapable,
               int32_t* lengthPointer)
    : YNumericField(precision, scale, kTypeHostDateTime, size, data, nullCapable, lengthPointer),
      calendar_(kDay1900), clock_(0)
{
    RereadAreaOnAttach();
    SetFormat(kind);
}

Y_DEFINE_CLASS(YDTime, "YField", yfieldkind::kDTime)

void YDTime::SetFormat(int kind)
{
    // A kind outside 0 to 12 leaves the format empty. Such a field formats as empty text and
    // parses whatever it is given as midnight on 1 January 1900. A kind in range whose text cannot
    // be loaded gets the default format instead.
    format_.Assign("");
    if (kind < 0 || kind > 12)
        return;
    if (YLoadString(format_, kvotext::DateFormatFirst + kind, 63) == 0)
        format_.Assign(kDefaultFormat);
}

// Walks the format in runs of one repeated character, where the run length picks the style. For
// days and months, one character gives a plain number, two a padded one, three a name cut to three
// characters, and four or more the whole loaded name. Characters that are not format characters
// are copied through.
YString YDTime::FormatWith(const YString& format, const YCalendar& calendar, const YClock& clock)
{
    // Loaded on the first call and kept for the life of the process.
    static const FormatChars chars;
    YString out(0, 32);
    const char* p = format.Text();
    while (*p) {
        Token token = chars.Of(*p);
        if (token == kLiteral) {
            out.Append(*p++);
            continue;
        }
        int n = 0;
        char c = *p;
        while (*p == c) {
            ++p;
            ++n;
        }
        switch (token) {
        case kDayOfMonth:
            if (n >= 3) {
                YString name = Text(kvotext::WeekdayFirst + calendar.Weekday());
                if (n == 3)
                    name.Truncate(std::min<int32_t>(3, name.Length()));
                out.Append(name);
            } else {
                AppendNumber(out, calendar.DayOfMonth(), n == 2 ? 2 : 1);
            }
            break;
        case kDayOfYear:
            // The run length is the minimum width, so three characters show 1 February as 032.
            AppendNumber(out, calendar.DayOfYear(), n);
            break;
        case kMonth:
            if (n >= 3) {
                YString name = Text(kvotext::MonthShortFirst + calendar.Month());
                if (n == 3)
                    name.Truncate(std::min<int32_t>(3, name.Length()));
                out.Append(name);
            } else {
                AppendNumber(out, calendar.Month() + 1, n == 2 ? 2 : 1);
            }
            break;
        case kYear:
            // Two characters give the year within its century, padded. Other run lengths give at
            // least four digits, so a single one also shows 2024 in full.
            AppendNumber(out, n == 2 ? calendar.Year() % 100 : calendar.Year(), n == 2 ? 2 : 4);
            break;
        case kHour:
            AppendNumber(out, clock.Hour(), n >= 2 ? 2 : 1);
            break;
        case kMinute:
            AppendNumber(out, clock.Minute(), n >= 2 ? 2 : 1);
            break;
        case kSecond:
            AppendNumber(out, clock.Second(), n >= 2 ? 2 : 1);
            break;
        case kFraction: {
            // The leading n digits of the six-digit fraction.
            char digits[40];
            std::snprintf(digits, sizeof digits, "%06u", unsigned(clock.Microseconds()));
            // With 123456 microseconds, three characters give 123 and eight give 12345600, since
            // places past the sixth are filled with zeros.
            int width = std::min(n, 32);
            YString part(digits);
            while (part.Length() < width)
                part.Append('0');
            part.Truncate(width);
            out.Append(part);
            break;
        }
        case kLiteral:
            break;
        }
    }
    return out;
}

YString YDTime::FormatText() const { return FormatWith(format_, calendar_, clock_); }

YString YDTime::FormatText(int kind) const
{
    YString format;
    // Uses the given kind for this call without touching format_, so the field can be read in one
    // format and shown in another.
    if (kind >= 0 && kind <= 12 && YLoadString(format, kvotext::DateFormatFirst + kind, 63) == 0)
        format.Assign(kDefaultFormat);
    return FormatWith(format, calendar_, clock_);
}

namespace {

// A text read against a format: each token's value and whether it had
// digits, and whether the text was read strictly: every number with its
// digits, a separator under every literal, nothing left over.
struct TextParts {
    // Both arrays are indexed by Token. They have no slot for kLiteral, which must not be used as
    // an index here.
    long values[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    bool seen[8] = {false, false, false, false, false, false, false, false};
    bool strict = true;
};

bool AnyToken(const char* format, const FormatChars& chars)
{
    for (const char* q = format; *q; ++q)
        if (chars.Of(*q) != kLiteral)
            return true;
    return false;
}

// Skips `count` characters of the text under literals of the format.
const char* SkipLiterals(const char* in, int count, TextParts& parts)
{
    // The text's character is tested against a fixed set of separators, not against the literal in
    // the format. Thus 2024/01/31 reads strictly under a format written with dashes, while a
    // letter in that place clears strict.
    for (; count > 0 && *in; --count, ++in)
        parts.strict = parts.strict && std::strchr(" .,-/:", *in) != nullptr;
    return in;
}

// A month or weekday name: its letters; a month's first three give its number.
const char* ReadName(const char* in, Token token, TextParts& parts)
{
    const char* start = in;
    while (std::isalpha(static_cast<unsigned char>(*in)))
        ++in;
    // Weekday names are stepped over and carry no value, because the date is settled by the other
    // parts.
    if (token != kMonth || in - start < 3)
        return in;
    for (int m = 0; m < 12; ++m) {
        YString name = Text(kvotext::MonthShortFirst + m);
        // Three letters are compared without regard to case, so longer spellings match too. When
        // no month matches, the value stays 0, which SetDate refuses unless a day of the year or
        // the date of an entirely empty text takes its place.
        if (name.Length() >= 3 && strncasecmp(name.Text(), start, 3) == 0) {
            parts.values[kMonth] = m + 1;
            parts.seen[kMonth] = true;
            break;
        }
    }
    return in;
}

// Up to `most` digits; a fraction is read to microseconds, its further digits dropped.
const char* ReadDigits(const char* in, Token token, int most, TextParts& parts)
{
    long value = 0;
    int digits = 0;
    while (std::isdigit(static_cast<unsigned char>(*in)) && digits < most) {
        value = value * 10 + (*in++ - '0');
        ++digits;
    }
    if (token == kFraction) {
        // Scales a short fraction up to microseconds: the single digit 5 becomes 500000.
        for (int i = digits; i < 6; ++i)
            value *= 10;
        while (std::isdigit(static_cast<unsigned char>(*in)))
            ++in;
    }
    parts.values[token] = value;
    parts.seen[token] = digits > 0;
    parts.strict = parts.strict && digits > 0;
    return in;
}

// Reads the text token by token of the format; a text that ends early
// leaves the tokens after it at 0.
TextParts ReadParts(const char* f, const char* in, const FormatChars& chars)
{
    TextParts parts;
    while (*f) {
        int literals = 0;
        for (; *f && chars.Of(*f) == kLiteral; ++f)
            ++literals;
        if (!*f)
            break;
        in = SkipLiterals(in, literals, parts);
        // Ending early does not clear strict. A date with its time missing is still read strictly
        // and means midnight, and an empty text ends up as 1 January 1900.
        if (!*in)
            break;
        Token token = chars.Of(*f);
        int n = 0;
        for (char c = *f; *f == c; ++f)
            ++n;
        // When another format character follows directly, the run length limits the digits, so
        // yyyyMMdd splits 20240131 into 2024, 01 and 31. Where a separator or the end follows, up
        // to nine digits are read, which lets a single M accept 12.
        bool adjacent = *f && chars.Of(*f) != kLiteral;
        if ((token == kMonth || token == kDayOfMonth) && n >= 3)
            in = ReadName(in, token, parts);
        else
            in = ReadDigits(in, token, token == kFraction ? 6 : adjacent ? n : 9, parts);
    }
    parts.strict = parts.strict && !*in;
    return parts;
}

// The date of the parts (a day of the year where month or day is missing,
// 1900-01-01 where all are) and their time; false when either is none.
bool SetFromText(const TextParts& parts, YCalendar& calendar, YClock& clock)
{
    const long* v = parts.values;
    long year = v[kYear], month = v[kMonth], day = v[kDayOfMonth];
    if (parts.seen[kDayOfYear] && (month == 0 || day == 0)) {
        long left = v[kDayOfYear];
        month = 1;
        // Turns the day of the year into month and day: day 60 of 2024 loses 31 for January and
        // stays at 29 February. December is not reduced further, so day 366 of an ordinary year
        // becomes 32 December, which SetDate refuses.
        while (month < 12 && left > YCalendar::MonthLength(int(year), int(month))) {
            left -= YCalendar::MonthLength(int(year), int(month));
            ++month;
        }
        day = left;
    }
    // Formats with only time parts arrive here with no date, and this gives them one that SetDate
    // accepts.
    if (year == 0 && month == 0 && day == 0) {
        year = 1900;
        month = 1;
        day = 1;
    }
    // The date is set before the time is checked, so after a false return the calendar may already
    // have changed. Callers must not take the pair as a value then.
    if (year > 32745 || !calendar.SetDate(int(year), int(month), int(day)))
        return false;
    return v[kHour] <= 23 && v[kMinute] <= 59 && v[kSecond] <= 59 &&
           clock.SetTime(int(v[kHour]), int(v[kMinute]), int(v[kSecond]), uint32_t(v[kFraction]));
}

} // namespace

// Reads text by the field's format into calendar_ and clock_. Pass store as false when the text
// came from the area itself, as ReadArea does, so that reading does not write it back. When the
// format has no format characters, strict is not written, so callers must set it beforehand.
bool YDTime::Parse(const char* text, bool store, bool* strict)
{
    static const FormatChars chars;
    if (!AnyToken(format_.Text(), chars)) {
        calendar_.SetDate(1900, 1, 1);
        clock_.SetTime(0, 0, 0, 0);
        return store ? StoreValue() : true;
    }
    TextParts parts = ReadParts(format_.Text(), text ? text : "", chars);
    if (strict)
        *strict = parts.strict;
    if (!SetFromText(parts, calendar_, clock_))
        return false;
    return store ? StoreValue() : true;
}

bool YDTime::ParseText(const char* text) { return Parse(text, true); }

bool YDTime::SetFromParts(uint32_t dayNumber, uint32_t seconds, uint32_t microseconds)
{
    // Checked first, so that a refused call changes neither the date, the time nor the area.
    if (microseconds > 999999)
        return false;
    calendar_.SetDayNumber(dayNumber);
    clock_.Set(seconds, microseconds);
    return StoreValue();
}

void YDTime::GetParts(uint32_t* dayNumber, uint32_t* seconds, uint32_t* microseconds) const
{
    if (dayNumber)
        *dayNumber = calendar_.Day();
    if (seconds)
        *seconds = clock_.Seconds();
    if (microseconds)
        *microseconds = clock_.Microseconds();
}

bool YDTime::SetLong(int32_t value)
{
    // The number is a day number on YCalendar's scale, not days since 1900. Negative values become
    // day 0, and the time becomes midnight.
    calendar_.SetDayNumber(value < 0 ? 0 : uint32_t(value));
    clock_.Set(0, 0);
    return StoreValue();
}

// The whole part is the day number and the fraction the part of a day: 693962.5 is noon on 1
// January 1900. Seconds are cut, not rounded, and microseconds become 0.
bool YDTime::SetDouble(double value)
{
    // NaN, infinities and negative values become 0, and large values are capped below, because
    // converting a double outside the range of uint32_t is undefined in C++.
    if (!std::isfinite(value) || value < 0)
        value = 0;
    double whole = std::floor(value);
    calendar_.SetDayNumber(whole > kMaxDayNumber ? kMaxDayNumber : uint32_t(whole));
    clock_.Set(uint32_t((value - whole) * 86400), 0);
    return StoreValue();
}

// The reverse of SetDouble, to whole seconds. The microseconds are left out, so numeric targets do
// not see them.
double YDTime::AsDouble() const { return calendar_.Day() + clock_.Seconds() / 86400.0; }

void YDTime::Assign(const YField& source)
{
    if (&source == this)
        return;
    // The source does the conversion, since it knows its own type, and calls back into this field.
    // The null state is set afterwards, because the conversion may have stored a value.
    source.ConvertToDateTime(*this);
    if (IsNullCapable() && source.IsNull())
        SetNull(true);
}

namespace {
// These helpers put the low byte first whatever the machine's own order, and need no alignment of
// the area.
uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Read32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void Write16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void Write32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
} // namespace

// Decodes the area by form_. Only host text can set unreadable_; the binary forms first check that
// size_ fits the layout they are about to read.
void YDTime::ReadArea()
{
    unreadable_ = false;
    switch (form_) {
    case Form::HostText: {
        if (IsNull() || !Area())
            return;
        char text[80];
        YXlateResult result;
        // At most 79 characters are translated, which leaves room in the buffer for the
        // terminating zero.
        int32_t n = xlate_->HostToPc(Area(), text, std::min(Length(), 79), 79, false, &result);
        unreadable_ = result.status == YXlateStatus::Failed;
        if (unreadable_)
            return;
        // Trailing blanks are padding from the fixed-length column. Left in place, they would
        // count as text left over and make the strict read fail.
        while (n > 0 && text[n - 1] == ' ')
            --n;
        text[n] = '\0';
        // A text the format does not read exactly is no value: never the
        // digits before a stray character, nor the last value read.
        bool strict = true;
        unreadable_ = !Parse(text, false, &strict) || !strict;
        return;
    }
    case Form::Tds4:
        // Two 16-bit numbers: days since 1900 and minutes since midnight.
        if (Area() && size_ == 4)
            SetFromParts(Read16(Area()) + kDay1900, Read16(Area() + 2) * 60u, 0);
        return;
    case Form::Tds8:
        if (Area() && size_ == 8) {
            int64_t day = int64_t(int32_t(Read32(Area()))) + kDay1900;
            uint32_t ticks = Read32(Area() + 4);
            // The time is in ticks of 1/300 second. Multiplying by 3333 matches the division in
            // StoreValue, which SetFromParts calls, so the ticks survive the round trip: 299
            // becomes 996567 microseconds and then 299 again.
            SetFromParts(day < 0 ? 0 : uint32_t(day), ticks / 300, (ticks % 300) * 3333);
        }
        return;
    default:
        break;
    }
    // The ODBC structures (PC order).
    int expected = form_ == Form::SqlTimestamp ? 16 : 6;
    if (!Area() || size_ != expected) {
        clock_.SetTime(0, 0, 0, 0);
        return;
    }
    if (form_ == Form::SqlDate) {
        calendar_.SetDate(int16_t(Read16(Area())), Read16(Area() + 2), Read16(Area() + 4));
        clock_.SetTime(0, 0, 0, 0);
    } else if (form_ == Form::SqlTime) {
        // The structure has no date, so calendar_ keeps the one it had.
        clock_.SetTime(Read16(Area()), Read16(Area() + 2), Read16(Area() + 4), 0);
    } else {
        calendar_.SetDate(int16_t(Read16(Area())), Read16(Area() + 2), Read16(Area() + 4));
        // The structure's fraction is in nanoseconds, the clock's in microseconds.
        clock_.SetTime(Read16(Area() + 6), Read16(Area() + 8), Read16(Area() + 10), Read32(Area() + 12) / 1000);
    }
}

void YDTime::AfterAttach() { ReadArea(); }

// Encodes calendar_ and clock_ in the layout of form_ and passes the bytes to Store. A new form
// needs a case here and in ReadArea that agree on size and units.
bool YDTime::StoreValue()
{
    unreadable_ = false;
    switch (form_) {
    case Form::HostText: {
        YString text = FormatText();
        // 0x40 is the EBCDIC blank, so a text shorter than the column is padded on the right. A
        // failed translation returns before Store, leaving the area untouched.
        std::vector<uint8_t> host(size_t(size_ > 0 ? size_ : 1), 0x40);
        YXlateResult result;
        xlate_->PcToHost(text.Text(), host.data(), text.Length(), size_, false, &result);
        if (result.status == YXlateStatus::Failed)
            return false;
        return Store(size_, host.data(), TypeCode(), false, 0);
    }
    case Form::Tds4: {
        uint8_t bytes[4];
        Write16(bytes, uint16_t(calendar_.TdsDays(true)));
        // This form keeps whole minutes: 12:34:56 is stored as 754, and the seconds are lost.
        Write16(bytes + 2, uint16_t(clock_.Seconds() / 60));
        return Store(4, bytes, TypeCode(), false, 0);
    }
    case Form::Tds8: {
        uint8_t bytes[8];
        Write32(bytes, uint32_t(calendar_.TdsDays(false)));
        // Seconds and fraction become ticks of 1/300 second, so 1.5 seconds gives 300 + 150 = 450.
        Write32(bytes + 4, clock_.Seconds() * 300 + clock_.Microseconds() / 3333);
        return Store(8, bytes, TypeCode(), false, 0);
    }
    case Form::SqlDate: {
        uint8_t bytes[6];
        Write16(bytes, uint16_t(calendar_.Year()));
        Write16(bytes + 2, uint16_t(calendar_.Month() + 1));
        Write16(bytes + 4, uint16_t(calendar_.DayOfMonth()));
        return Store(6, bytes, TypeCode(), false, 0);
    }
    case Form::SqlTime: {
        uint8_t bytes[6];
        Write16(bytes, uint16_t(clock_.Hour()));
        Write16(bytes + 2, uint16_t(clock_.Minute()));
        Write16(bytes + 4, uint16_t(clock_.Second()));
        return Store(6, bytes, TypeCode(), false, 0);
    }
    case Form::SqlTimestamp: {
        uint8_t bytes[16];
        Write16(bytes, uint16_t(calendar_.Year()));
        Write16(bytes + 2, uint16_t(calendar_.Month() + 1));
        Write16(bytes + 4, uint16_t(calendar_.DayOfMonth()));
        Write16(bytes + 6, uint16_t(clock_.Hour()));
        Write16(bytes + 8, uint16_t(clock_.Minute()));
        Write16(bytes + 10, uint16_t(clock_.Second()));
        Write32(bytes + 12, clock_.Microseconds() * 1000);
        return Store(16, bytes, TypeCode(), false, 0);
    }
    }
    return false;
}

// size counts the terminating zero, so a buffer of one byte gets just the empty string. The TDS
// forms convert to ASCII in the caller's buffer. The others go through EBCDIC, so a host text
// field yields its own text here, although ConvertToAscii may reformat it with asciiKind_.
int16_t YDTime::GetText(char* buffer, int32_t size) const
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = '\0';
    if (size <= 1)
        return 0;
    if (form_ == Form::Tds4 || form_ == Form::Tds8) {
        YAscii view(size, buffer, true, true);
        ConvertToAscii(view);
        return int16_t(std::min<int32_t>(view.Length(), 32767));
    }
    YEbcdic host(size, nullptr, true, true);
    host.SetXlate(xlate_);
    ConvertToEbcdic(host);
    return host.GetText(buffer, size);
}

void YDTime::ConvertToDateTime(YField& target) const
{
    // A null that the target cannot hold falls through, and the target gets the values in
    // calendar_ and clock_.
    if (IsNull() && target.IsNullCapable()) {
        target.SetNull(true);
        return;
    }
    // The cast is unchecked, so the target must be a YDTime.
    static_cast<YDTime&>(target).SetFromParts(calendar_.Day(), clock_.Seconds(), clock_.Microseconds());
}

// Numeric targets receive AsDouble, the day number with the time as a fraction, at the target's
// own precision and scale. The target must therefore be a YNumericField.
void YDTime::ConvertToPacked(YField& target) const
{
    uint8_t bytes[32];
    const auto& n = static_cast<const YNumericField&>(target);
    ftop(AsDouble(), n.Precision(), n.Scale(), bytes);
    target.Store(target.Size(), bytes, kTypeDecimalBytes, IsNull(), 0);
}

void YDTime::ConvertToZoned(YField& target) const
{
    uint8_t bytes[32];
    const auto& n = static_cast<const YNumericField&>(target);
    ftoz(AsDouble(), n.Precision(), n.Scale(), bytes);
    target.Store(target.Size(), bytes, kTypeDecimalBytes, IsNull(), 0);
}

void YDTime::ConvertToTiny(YField& target) const
{
    int16_t v = 0;
    const auto& n = static_cast<const YNumericField&>(target);
    ftds(AsDouble(), n.Precision(), n.Scale(), &v);
    // Values beyond 255 in either direction are stored as 255, without a status.
    YStoreInteger(target, v > 255 || v < -255 ? 255 : v);
}

void YDTime::ConvertToShort(YField& target) const
{
    int16_t v = 0;
    const auto& n = static_cast<const YNumericField&>(target);
    int r = ftds(AsDouble(), n.Precision(), n.Scale(), &v);
    // The value is stored even when the conversion fails, and the status tells the target that it
    // was out of range.
    YStoreInteger(target, v, r == kNumOk ? 0 : kStatusOutOfRange);
}

void YDTime::ConvertToLong(YField& target) const
{
    int32_t v = 0;
    const auto& n = static_cast<const YNumericField&>(target);
    int r = ftdl(AsDouble(), n.Precision(), n.Scale(), &v);
    YStoreInteger(target, v, r == kNumOk ? 0 : kStatusOutOfRange);
}

void YDTime::ConvertToFloat(YField& target) const { PassDouble(target); }
void YDTime::ConvertToDouble(YField& target) const { ConvertToFloat(target); }

void YDTime::ConvertToMoney(YField& target) const { PassDoubleOrZero(target); }
void YDTime::ConvertToMoney4(YField& target) const { ConvertToMoney(target); }

void YDTime::ConvertToAscii(YField& target) const
{
    if (IsNull()) {
        StoreText(target, "", target.IsNullCapable());
        return;
    }
    // Without an ASCII kind, host text is passed on as it stands, keeping the host's own format.
    // With one, the text is built anew from calendar_ and clock_.
    if (form_ == Form::HostText && asciiKind_ < 0) {
        target.Store(Length(), Area(), kTypeEbcdic, false, 0); // host text: the target translates
        return;
    }
    YString text = asciiKind_ >= 0 ? FormatText(asciiKind_) : FormatText();
    StoreText(target, text.Text());
}

void YDTime::ConvertToEbcdic(YField& target) const
{
    if (IsNull()) {
        StoreText(target, "", target.IsNullCapable());
        return;
    }
    // Host text already is EBCDIC and is copied unchanged, whatever ebcdicKind_ says. That kind
    // matters for the binary forms.
    if (form_ == Form::HostText) {
        target.Store(Length(), Area(), kTypeEbcdic, false, 0);
        return;
    }
    YString text = ebcdicKind_ >= 0 ? FormatText(ebcdicKind_) : FormatText();
    StoreText(target, text.Text());
}

// Converts to the structure's units: months from 1 and the fraction in nanoseconds. The year is
// narrowed to 16 bits, which is why ToC checks it first.
YSqlTimestampStruct YDTime::CValue() const
{
    return {int16_t(calendar_.Year()), uint16_t(calendar_.Month() + 1), uint16_t(calendar_.DayOfMonth()),
            uint16_t(clock_.Hour()), uint16_t(clock_.Minute()), uint16_t(clock_.Second()),
            clock_.Microseconds() * 1000};
}

int YDTime::ToC(int16_t cType, void* out) const
{
    // The ODBC structures hold the year in 16 bits; later years would wrap to a wrong date.
    if (cType != 10 && calendar_.Year() > INT16_MAX)
        return kGetDateTimeOverflow;
    // Types 9, 10 and 11 are date, time and timestamp. A time has no year, so it is exempt from
    // the year check above.
    return YDateTimeToC(CValue(), SqlType(), cType, out);
}

int YDTime::GetCDate(YSqlDateStruct* value) const { return ToC(9, value); }
int YDTime::GetCTime(YSqlTimeStruct* value) const { return ToC(10, value); }
int YDTime::GetCTimeStamp(YSqlTimestampStruct* value) const { return ToC(11, value); }

// ---- the classes ----------------------------------------------------------------------

YDate::YDate(void* data, bool nullCapable, int32_t* lengthPointer)
    : YDTime(5, 10, 0, 10, data, nullCapable, lengthPointer)
{
    asciiKind_ = 5;
    if (!data)
        StoreValue();
}
Y_DEFINE_CLASS(YDate, "YSortable", yfieldkind::kDate)

YTime::YTime(void* data, bool nullCapable, int32_t* lengthPointer)
    : YDTime(6, 8, 0, 8, data, nullCapable, lengthPointer)
{
    // The host text uses format kind 6, but ASCII targets get kind 4, so ConvertToAscii must
    // format the value and cannot pass the area on.
    asciiKind_ = 4;
    if (!data)
        StoreValue();
}
Y_DEFINE_CLASS(YTime, "YSortable", yfieldkind::kTime)

YTimeStamp::YTimeStamp(void* data, bool nullCapable, int32_t* lengthPointer)
    : YDTime(7, 26, 6, 26, data, nullCapable, lengthPointer)
{
    asciiKind_ = 12;
    if (!data)
        StoreValue();
}
Y_DEFINE_CLASS(YTimeStamp, "YSortable", yfieldkind::kTimeStamp)

YDateTim4::YDateTim4(void* data, bool nullCapable, int32_t* lengthPointer)
    : YDTime(11, 16, 0, 4, data, nullCapable, lengthPointer)
{
    // form_ must be set before StoreValue, which picks the layout by it. The base constructor runs
    // earlier and so must not store.
    form_ = Form::Tds4;
    ebcdicKind_ = 7;
    flags_ = (flags_ & ~uint32_t(kTypeCodeMask)) | kTypePcNumber;
    if (!data)
        StoreValue();
}
Y_DEFINE_CLASS(YDateTim4, "YSortable", yfieldkind::kDateTim4)

YDateTime::YDateTime(void* data, bool nullCapable, int32_t* lengthPointer)
    : YDTime(12, 26, 6, 8, data, nullCapable, lengthPointer)
{
    // The eight-byte layout is a signed day count and a tick count. The order of form_ and
    // StoreValue matters here as in YDateTim4.
    form_ = Form::Tds8;
    ebcdicKind_ = 7;
    flags_ = (flags_ & ~uint32_t(kTypeCodeMask)) | kTypePcNumber;
    if (!data)
        StoreValue();
}
Y_DEFINE_CLASS(YDateTime, "YSortable", yfieldkind::kDateTime)

YSqlDate::YSqlDate(void* data, bool nullCapable, int32_t* lengthPointer, int kind)
    : YDTime(kind, 10, 0, 6, data, nullCapable, lengthPointer)
{
    form_ = Form::SqlDate;
    ebcdicKind_ = 5;
    // The area holds a C structure, so the field is marked as bytes and loses the numeric flag. No
    // initial value is stored when data is null.
    flags_ = (flags_ & ~uint32_t(kTypeCodeMask | kNumeric)) | kTypeBytes;
}
Y_DEFINE_CLASS(YSqlDate, "YSortable", yfieldkind::kSqlDate)

YSqlTime::YSqlTime(void* data, bool nullCapable, int32_t* lengthPointer, int kind)
    : YDTime(kind, 8, 0, 6, data, nullCapable, lengthPointer)
{
    form_ = Form::SqlTime;
    ebcdicKind_ = 6;
    flags_ = (flags_ & ~uint32_t(kTypeCodeMask | kNumeric)) | kTypeBytes;
}
Y_DEFINE_CLASS(YSqlTime, "YSortable", yfieldkind::kSqlTime)

YSqlTStamp::YSqlTStamp(void* data, bool nullCapable, int32_t* lengthPointer, int kind)
    : YDTime(kind, 26, 6, 16, data, nullCapable, lengthPointer)
{
    form_ = Form::SqlTimestamp;
    ebcdicKind_ = 7;
    flags_ = (flags_ & ~uint32_t(kTypeCodeMask | kNumeric)) | kTypeBytes;
}
Y_DEFINE_CLASS(YSqlTStamp, "YSortable", yfieldkind::kSqlTStamp)

// ---- date and time text for the C structures ------------------------------------------

namespace {

// Reads 1 to `most` digits; false when none.
bool ReadNumber(const char*& p, int most, int* out)
{
    // Moves p past the digits it took and no further. Callers ask for at most nine digits, which
    // an int can hold.
    int n = 0, value = 0;
    while (n < most && std::isdigit(static_cast<unsigned char>(p[n])))
        value = value * 10 + (p[n++] - '0');
    p += n;
    *out = value;
    return n > 0;
}

bool ReadDatePart(const char*& p, YSqlTimestampStruct* v)
{
    const char* start = p;
    int year = 0, month = 0, day = 0;
    // The year needs exactly four digits, while month and day may have one or two. Ranges are left
    // to YReadDateTimeText.
    if (ReadNumber(p, 4, &year) && p - start == 4 && *p == '-' && ReadNumber(++p, 2, &month) && *p == '-' &&
        ReadNumber(++p, 2, &day)) {
        *v = {int16_t(year), uint16_t(month), uint16_t(day), 0, 0, 0, 0};
        return true;
    }
    // Puts p back so that the caller can try the same characters as a time.
    p = start;
    return false;
}

bool ReadTimePart(const char*& p, YSqlTimestampStruct* v)
{
    int hour = 0, minute = 0, second = 0;
    if (!ReadNumber(p, 2, &hour) || (*p != ':' && *p != '.'))
        return false;
    // Colons and dots are both accepted but not mixed: 12.30.45 reads, 12:30.45 does not.
    char separator = *p;
    if (!ReadNumber(++p, 2, &minute) || *p != separator || !ReadNumber(++p, 2, &second))
        return false;
    v->hour = uint16_t(hour);
    v->minute = uint16_t(minute);
    v->second = uint16_t(second);
    if (*p == '.' && std::isdigit(static_cast<unsigned char>(p[1]))) {
        const char* digits = ++p;
        int fraction = 0;
        ReadNumber(p, 9, &fraction);
        // Scales the fraction to nanoseconds, so .5 becomes 500000000. Digits past the ninth stay
        // in the text and make the caller reject it.
        for (auto n = p - digits; n < 9; ++n)
            fraction *= 10;
        v->fraction = uint32_t(fraction);
    }
    return true;
}

} // namespace

// Reads a date, a time or both, with blanks around them, and reports which it found as SQL type 9,
// 10 or 11. Text of the wrong shape is not convertible, while well-shaped text with an impossible
// value, such as 30 February, is an overflow. The outputs are written only on success.
int YReadDateTimeText(const char* text, YSqlTimestampStruct* value, int16_t* sqlType)
{
    const char* p = text ? text : "";
    while (*p == ' ')
        ++p;
    YSqlTimestampStruct v{};
    bool hasDate = ReadDatePart(p, &v);
    bool hasTime = false;
    if (!hasDate)
        hasTime = ReadTimePart(p, &v);
    else if (*p == ' ' || *p == '-' || *p == 'T')
        hasTime = ReadTimePart(++p, &v);
    while (*p == ' ')
        ++p;
    if ((!hasDate && !hasTime) || *p)
        return kGetNotConvertible;
    // Tested only when a date was read, because a time alone leaves month and day at 0.
    if (hasDate && (v.month < 1 || v.month > 12 || v.day < 1 || v.day > YCalendar::MonthLength(v.year, v.month)))
        return kGetDateTimeOverflow;
    if (v.hour > 23 || v.minute > 59 || v.second > 59)
        return kGetDateTimeOverflow;
    *value = v;
    *sqlType = hasDate && hasTime ? 11 : hasDate ? 9 : 10;
    return kGetOk;
}

int YDateTimeToC(const YSqlTimestampStruct& value, int16_t sourceType, int16_t cType, void* out)
{
    YSqlTimestampStruct v = value;
    // Without this, the timestamp would carry whatever date came with the time, such as the 1
    // January 1900 that YDTime starts from. The date is taken in the local time zone.
    if (sourceType == 10 && cType == 11) {
        // A time alone takes today's date.
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        v.year = int16_t(local.tm_year + 1900);
        v.month = uint16_t(local.tm_mon + 1);
        v.day = uint16_t(local.tm_mday);
    }
    // A date and a time have no part in common, so neither converts to the other, and out is left
    // unwritten.
    if ((sourceType == 10 && cType == 9) || (sourceType == 9 && cType == 10))
        return kGetNotSupported;
    if (cType == 9) {
        *static_cast<YSqlDateStruct*>(out) = {v.year, v.month, v.day};
        // The date is written even when a time is lost; the return code tells the caller about the
        // loss. A time of midnight counts as no loss.
        return v.hour || v.minute || v.second || v.fraction ? kGetFractionTruncated : kGetOk;
    }
    if (cType == 10) {
        *static_cast<YSqlTimeStruct*>(out) = {v.hour, v.minute, v.second};
        // Only a lost fraction is reported. Dropping the date of a timestamp is not.
        return v.fraction ? kGetFractionTruncated : kGetOk;
    }
    *static_cast<YSqlTimestampStruct*>(out) = v;
    return kGetOk;
}
