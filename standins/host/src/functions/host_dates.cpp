/*
 * Gives SQLite the host's date and time functions: conversions, parts of a date, the current
 * moment, and adding and subtracting durations. Arguments pass through momentArg, which turns a
 * text or a day number into a HostMoment of days, seconds of the day and microseconds; the
 * functions compute on that and write text or integers back. Days are counted with 0001-01-01 as
 * day 1, and civilOf and hostDays change between that count and year, month and day. The flags
 * hasDate and hasTime record which halves were given and decide the form of a duration or of a
 * sum.
 */
#include "host_dates.h"

#include "sqlite_values.h"
#include "sql_errors.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <sqlite3.h>

namespace kvhost {

namespace {

constexpr int64_t kSecondsPerDay = 86400;
// Days from 1970-01-01 back to the day before 0001-01-01.
constexpr int64_t kEpochShift = 719163;

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d)
{
    // Years are counted from March, so that a leap day is the last day of its year and the month
    // lengths follow one formula; January and February belong to the year before.
    y -= m <= 2;
    // An era is 400 years or 146097 days, after which the calendar repeats. The shift by 399 makes
    // the division round down for negative years.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The 719468 days from 0000-03-01 to 1970-01-01 come off. For 1970-01-01 the year is 1969, era
    // 4, year of era 369 and day of year 306, which makes 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

struct Civil {
    int64_t year, month, day;
};

// The inverse of daysFromCivil, with the same years from March and the same eras; the two must be
// changed together.
Civil civilFromDays(int64_t z)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. For day 0 doe is 135080, and (135080 - 92 +
    // 3 - 0) / 365 gives 369.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months run here from 0 for March to 11 for February. Day of year 306 gives 10, which is
    // January, and so the year goes up by one in the result.
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp + (mp < 10 ? 3 : -9);
    return {yoe + era * 400 + (m <= 2), m, d};
}

int64_t hostDays(int64_t y, int64_t m, int64_t d) { return daysFromCivil(y, m, d) + kEpochShift; }
Civil civilOf(int64_t days) { return civilFromDays(days - kEpochShift); }

// The month must be 1 to 12, as it indexes the table; readDate tests the month before it calls
// this. 1900 has 28 days in February, 2000 has 29.
int64_t monthLength(int64_t y, int64_t m)
{
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : lengths[m - 1];
}

// The number of `n` digits at `at`, -1 when they are not all digits.
int64_t digitsAt(const std::string& s, size_t at, size_t n)
{
    // A text too short also gives -1, so callers may ask for digits at places they haven't
    // checked.
    if (at + n > s.size())
        return -1;
    int64_t v = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

// The place of the separators picks the order of the fields. Only the form with dashes may be
// longer than ten characters, since a time can follow it. The moment is written only after the
// date has passed its checks.
bool readDate(const std::string& s, HostMoment& m)
{
    int64_t y = -1, mo = -1, d = -1;
    if (s.size() >= 10 && s[4] == '-' && s[7] == '-') {
        y = digitsAt(s, 0, 4), mo = digitsAt(s, 5, 2), d = digitsAt(s, 8, 2);
    } else if (s.size() == 10 && s[2] == '/' && s[5] == '/') {
        mo = digitsAt(s, 0, 2), d = digitsAt(s, 3, 2), y = digitsAt(s, 6, 4);
    } else if (s.size() == 10 && s[2] == '.' && s[5] == '.') {
        d = digitsAt(s, 0, 2), mo = digitsAt(s, 3, 2), y = digitsAt(s, 6, 4);
    } else if (s.size() == 7 && digitsAt(s, 0, 7) >= 0) {
        // yyyyddd: a year and a day of it.
        int64_t year = digitsAt(s, 0, 4), day = digitsAt(s, 4, 3);
        if (year < 1 || day < 1 || day > (monthLength(year, 2) == 29 ? 366 : 365))
            return false;
        m.hasDate = true;
        // 2024060 is the 60th day of 2024: 59 days after January 1, or February 29.
        m.days = hostDays(year, 1, 1) + day - 1;
        return true;
    }
    // A text in none of the forms still has -1 in the year and fails here. The month is tested
    // before monthLength uses it.
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > monthLength(y, mo))
        return false;
    m.hasDate = true;
    m.days = hostDays(y, mo, d);
    return true;
}

// "HH:MM[:SS[.ffffff]]" or with periods, from `at`.
bool readTime(const std::string& s, size_t at, HostMoment& m)
{
    int64_t h = digitsAt(s, at, 2), mi = digitsAt(s, at + 3, 2), sec = 0;
    // Both numbers being read proves the text reaches at + 5, so the separator can be looked at
    // after that.
    if (h < 0 || mi < 0 || (s[at + 2] != ':' && s[at + 2] != '.'))
        return false;
    size_t end = at + 5;
    if (end < s.size()) {
        sec = digitsAt(s, at + 6, 2);
        if (sec < 0)
            return false;
        end = at + 8;
    }
    if (h > 24 || mi > 59 || sec > 59)
        return false;
    int64_t micros = 0, scale = 100000;
    // Each digit is worth a tenth of the one before: ".5" is 500000 microseconds. After six digits
    // the scale is 0 and the rest is cut, not rounded.
    if (end < s.size() && s[end] == '.')
        for (size_t i = end + 1; i < s.size() && scale > 0 && s[i] >= '0' && s[i] <= '9'; ++i, scale /= 10)
            micros += (s[i] - '0') * scale;
    m.hasTime = true;
    m.seconds = h * 3600 + mi * 60 + sec;
    m.micros = micros;
    return true;
}

std::string trimmed(const std::string& s)
{
    size_t a = s.find_first_not_of(' ');
    size_t b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

} // namespace

// Tries the forms by length and separators: fourteen digits as yyyymmddhhmmss, then a time alone,
// then a date with or without a time. Blanks around the text don't count.
std::optional<HostMoment> parseMoment(const std::string& text)
{
    std::string s = trimmed(text);
    HostMoment m;
    if (s.size() == 14 && digitsAt(s, 0, 14) >= 0) {
        // Rewritten with separators so that readDate and readTime apply their own range checks.
        std::string d = s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6, 2);
        std::string t = s.substr(8, 2) + ":" + s.substr(10, 2) + ":" + s.substr(12, 2);
        return readDate(d, m) && readTime(t, 0, m) ? std::optional(m) : std::nullopt;
    }
    if (s.size() >= 5 && s.size() <= 8 && (s[2] == ':' || s[2] == '.') && s.size() != 7)
        return readTime(s, 0, m) ? std::optional(m) : std::nullopt;
    if (!readDate(s, m))
        return std::nullopt;
    // A plain date stops at the length test and never reaches readTime, so no time is marked for
    // it.
    if (s.size() > 10 && (s[10] == ' ' || s[10] == '-' || s[10] == 'T') && !readTime(s, 11, m))
        return std::nullopt;
    return m;
}

std::string dateText(int64_t days)
{
    Civil c = civilOf(days);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld", static_cast<long long>(c.year),
                  static_cast<long long>(c.month), static_cast<long long>(c.day));
    return buf;
}

// Hours aren't wrapped at a day: the 86400 seconds readTime makes of 24:00:00 are written as
// 24:00:00 again.
std::string timeText(int64_t seconds)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return buf;
}

std::string momentText(const HostMoment& m)
{
    char fraction[16];
    std::snprintf(fraction, sizeof fraction, ".%06lld", static_cast<long long>(m.micros));
    return dateText(m.days) + " " + timeText(m.seconds) + fraction;
}

namespace {

using Args = sqlite3_value**;

// The moment of a function's argument; false (and a null result) for a
// null, and the host's error for a text that is no date or time.
bool momentArg(sqlite3_context* ctx, sqlite3_value* v, HostMoment& m)
{
    if (sqlite3_value_type(v) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return false;
    }
    // An integer is a day number as DAYS returns it, from 1 for 0001-01-01 to 3652059 for
    // 9999-12-31. One outside that range falls through to the error below.
    if (sqlite3_value_type(v) == SQLITE_INTEGER) {
        m.hasDate = true;
        m.days = sqlite3_value_int64(v);
        if (m.days >= 1 && m.days <= hostDays(9999, 12, 31))
            return true;
    } else if (std::optional<HostMoment> parsed = parseMoment(valueString(v))) {
        m = *parsed;
        return true;
    }
    sqlite3_result_error(ctx, kNotAMoment.text, -1);
    return false;
}

void dateFunction(sqlite3_context* ctx, int, Args argv)
{
    HostMoment m;
    // A time alone has no date to show and gives an empty text.
    if (momentArg(ctx, argv[0], m))
        resultText(ctx, m.hasDate ? dateText(m.days) : std::string());
}

void timeFunction(sqlite3_context* ctx, int, Args argv)
{
    HostMoment m;
    if (momentArg(ctx, argv[0], m))
        resultText(ctx, timeText(m.seconds));
}

void timestampFunction(sqlite3_context* ctx, int argc, Args argv)
{
    HostMoment m, t;
    // The second argument is read only when there is one; a null in either has already set the
    // null result.
    if (!momentArg(ctx, argv[0], m) || (argc == 2 && !momentArg(ctx, argv[1], t)))
        return;
    if (argc == 2) {
        m.seconds = t.seconds;
        m.micros = t.micros;
    }
    resultText(ctx, momentText(m));
}

// A part of a date or time, by the function's user data.
enum class Part { Year, Month, Day, DayOfWeek, DayOfWeekIso, DayOfYear, Quarter, Week, Hour, Minute, Second, Micro, Days };

int64_t datePart(Part part, const HostMoment& m)
{
    Civil c = civilOf(m.days);
    int64_t dayOfYear = m.days - hostDays(c.year, 1, 1) + 1;
    // Day 1, 0001-01-01, was a Monday and gives 2, so the remainder 0 is a Sunday.
    int64_t weekDay = m.days % 7 + 1;  // 1 Sunday
    switch (part) {
    case Part::Year: return c.year;
    case Part::Month: return c.month;
    case Part::Day: return c.day;
    case Part::DayOfWeek: return weekDay;
    case Part::DayOfWeekIso: return weekDay == 1 ? 7 : weekDay - 1;
    case Part::DayOfYear: return dayOfYear;
    case Part::Quarter: return (c.month + 2) / 3;
    // Weeks start on Sunday and January 1 is always in week 1. 2024 began on a Monday, remainder
    // 1, so January 7 gives (6 + 1) / 7 + 1 = 2.
    case Part::Week: return (dayOfYear - 1 + hostDays(c.year, 1, 1) % 7) / 7 + 1;
    case Part::Days: return m.days;
    case Part::Hour: return m.seconds / 3600;
    case Part::Minute: return m.seconds / 60 % 60;
    case Part::Second: return m.seconds % 60;
    case Part::Micro: return m.micros;
    }
    return 0;
}

void partFunction(sqlite3_context* ctx, int, Args argv)
{
    HostMoment m;
    if (momentArg(ctx, argv[0], m))
        sqlite3_result_int64(ctx, datePart(*static_cast<Part*>(sqlite3_user_data(ctx)), m));
}

HostMoment now()
{
    auto clock = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(clock);
    std::tm local{};
    // Fills a struct of the caller's own, where localtime would share one between threads.
    localtime_r(&t, &local);
    HostMoment m;
    m.hasDate = m.hasTime = true;
    // The C library counts years from 1900 and months from 0.
    m.days = hostDays(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    m.seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    m.micros = std::chrono::duration_cast<std::chrono::microseconds>(clock.time_since_epoch()).count() % 1000000;
    return m;
}

void curdateFunction(sqlite3_context* ctx, int, Args) { resultText(ctx, dateText(now().days)); }
void curtimeFunction(sqlite3_context* ctx, int, Args) { resultText(ctx, timeText(now().seconds)); }
void nowFunction(sqlite3_context* ctx, int, Args) { resultText(ctx, momentText(now())); }

// Months added the host's way: a day past the new month's end is its last day.
void addMonths(HostMoment& m, int64_t months)
{
    Civil c = civilOf(m.days);
    // Months counted from year 0, so a carry into the year needs no case of its own. 2024-01-31
    // plus one month is 24289, which splits into 2024 and February, and the day comes down from 31
    // to 29.
    int64_t total = c.year * 12 + (c.month - 1) + months;
    int64_t y = total / 12, mo = total % 12 + 1;
    m.days = hostDays(y, mo, std::min(c.day, monthLength(y, mo)));
}

void addMicros(HostMoment& m, int64_t micros)
{
    const int64_t perDay = kSecondsPerDay * 1000000;
    int64_t total = m.seconds * 1000000 + m.micros + micros;
    // Rounds down for negative totals too, so the time left lies within a day. One microsecond
    // before midnight gives a shift of -1 and 23:59:59.999999.
    int64_t dayShift = total >= 0 ? total / perDay : -((-total + perDay - 1) / perDay);
    total -= dayShift * perDay;
    // A time without a date wraps around midnight: 23:30:00 plus one hour is 00:30:00.
    if (m.hasDate)
        m.days += dayShift;
    m.seconds = total / 1000000;
    m.micros = total % 1000000;
}

// The unit of a labeled duration, singular or plural, in microseconds; 0
// for months and years, which have no fixed length.
int64_t unitMicros(const std::string& unit)
{
    // Units are compared in upper case, with a final S taken off.
    std::string u = unit.back() == 'S' ? unit.substr(0, unit.size() - 1) : unit;
    if (u == "DAY")
        return kSecondsPerDay * 1000000;
    if (u == "HOUR")
        return 3600LL * 1000000;
    if (u == "MINUTE")
        return 60LL * 1000000;
    if (u == "SECOND")
        return 1000000;
    if (u == "MICROSECOND")
        return 1;
    return 0;
}

// ADD_DURATION(moment, amount, unit): moment + amount UNIT.
void addDurationFunction(sqlite3_context* ctx, int, Args argv)
{
    HostMoment m;
    if (!momentArg(ctx, argv[0], m))
        return;
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    int64_t amount = sqlite3_value_int64(argv[1]);
    std::string unit = valueString(argv[2]);
    // Units of fixed length go through microseconds, so a day is always 24 hours. The others go
    // through addMonths: a year as twelve months, whatever else is left as months.
    if (int64_t micros = unitMicros(unit))
        addMicros(m, amount * micros);
    else
        addMonths(m, unit.rfind("YEAR", 0) == 0 ? amount * 12 : amount);
    // The result keeps the form of the moment: only one that has both halves is written as a
    // timestamp, and a date stays a date whatever unit was added.
    if (m.hasDate && m.hasTime)
        resultText(ctx, momentText(m));
    else
        resultText(ctx, m.hasDate ? dateText(m.days) : timeText(m.seconds));
}

// Date duration yyyymmdd of a - b for a >= b, borrowing the host's way.
int64_t dateDuration(int64_t a, int64_t b)
{
    Civil x = civilOf(a), y = civilOf(b);
    int64_t days = x.day - y.day, months = x.month - y.month, years = x.year - y.year;
    if (days < 0) {
        // Borrows the length of the earlier date's month, which is at least its day, so the days
        // can't stay negative. 2024-03-15 less 2024-01-31 gives -16 + 31 = 15 days and one month,
        // 115.
        days += monthLength(y.year, y.month);
        --months;
    }
    if (months < 0) {
        months += 12;
        --years;
    }
    return years * 10000 + months * 100 + days;
}

// The digits read hhmmss: 3725 seconds are 1 hour, 2 minutes and 5 seconds, or 10205.
int64_t timeDuration(int64_t seconds) { return seconds / 3600 * 10000 + seconds / 60 % 60 * 100 + seconds % 60; }

// DURATION(a, b): a - b as the host gives it: a date duration yyyymmdd for
// dates, a time duration hhmmss for times, yyyymmddhhmmss.ffffff for
// timestamps; negative when a is earlier.
void durationFunction(sqlite3_context* ctx, int, Args argv)
{
    HostMoment a, b;
    if (!momentArg(ctx, argv[0], a) || !momentArg(ctx, argv[1], b))
        return;
    // Puts both moments on one scale of microseconds, so that the earlier can be swapped into b.
    // The subtractions below rely on a not being before b; the sign is put back at the end.
    auto key = [](const HostMoment& m) { return (m.days * kSecondsPerDay + m.seconds) * 1000000 + m.micros; };
    bool negative = key(a) < key(b);
    if (negative)
        std::swap(a, b);
    if (!a.hasTime || !b.hasTime) {
        int64_t d = dateDuration(a.days, b.days);
        sqlite3_result_int64(ctx, negative ? -d : d);
        return;
    }
    if (!a.hasDate || !b.hasDate) {
        int64_t t = timeDuration(a.seconds - b.seconds);
        sqlite3_result_int64(ctx, negative ? -t : t);
        return;
    }
    int64_t micros = a.micros - b.micros, seconds = a.seconds - b.seconds, days = a.days;
    if (micros < 0)
        micros += 1000000, --seconds;
    // The borrowed day comes off before the date duration is taken. 2024-03-01 00:00:00 less
    // 2024-02-28 23:00:00 leaves 3600 seconds and February 29 as the date, hence 1010000.000000.
    if (seconds < 0)
        seconds += kSecondsPerDay, --days;
    char buf[64];
    // The time takes six places with leading zeros, so that the digits before it always read as
    // the date part.
    std::snprintf(buf, sizeof buf, "%s%lld%06lld.%06lld", negative ? "-" : "",
                  static_cast<long long>(dateDuration(days, b.days)), static_cast<long long>(timeDuration(seconds)),
                  static_cast<long long>(micros));
    resultDecimalText(ctx, buf);
}

struct NamedPart {
    const char* name;
    Part part;
};

// SQLite keeps a pointer to each part as the function's user data, so the table must outlive the
// connections; as a static it does.
const NamedPart kParts[] = {
    {"YEAR", Part::Year},        {"MONTH", Part::Month},          {"DAY", Part::Day},
    {"DAYOFMONTH", Part::Day},   {"DAYOFWEEK", Part::DayOfWeek},  {"DAYOFWEEK_ISO", Part::DayOfWeekIso},
    {"DAYOFYEAR", Part::DayOfYear}, {"QUARTER", Part::Quarter},   {"WEEK", Part::Week},
    {"HOUR", Part::Hour},        {"MINUTE", Part::Minute},        {"SECOND", Part::Second},
    {"MICROSECOND", Part::Micro}, {"DAYS", Part::Days},
};

} // namespace

void registerDateFunctions(sqlite3* db)
{
    const int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "DATE", 1, pure, nullptr, dateFunction, nullptr, nullptr);
    sqlite3_create_function(db, "TIME", 1, pure, nullptr, timeFunction, nullptr, nullptr);
    sqlite3_create_function(db, "TIMESTAMP", 1, pure, nullptr, timestampFunction, nullptr, nullptr);
    sqlite3_create_function(db, "TIMESTAMP", 2, pure, nullptr, timestampFunction, nullptr, nullptr);
    // One function serves the whole table and reads its part back from the user data. A new part
    // needs a row here and a case in datePart.
    for (const NamedPart& p : kParts)
        sqlite3_create_function(db, p.name, 1, pure, const_cast<Part*>(&p.part), partFunction, nullptr, nullptr);
    // These three read the clock, so they are registered without the deterministic flag; with it
    // SQLite could treat their results as constant for equal arguments.
    sqlite3_create_function(db, "CURDATE", 0, SQLITE_UTF8, nullptr, curdateFunction, nullptr, nullptr);
    sqlite3_create_function(db, "CURTIME", 0, SQLITE_UTF8, nullptr, curtimeFunction, nullptr, nullptr);
    sqlite3_create_function(db, "NOW", 0, SQLITE_UTF8, nullptr, nowFunction, nullptr, nullptr);
    sqlite3_create_function(db, "ADD_DURATION", 3, pure, nullptr, addDurationFunction, nullptr, nullptr);
    sqlite3_create_function(db, "DURATION", 2, pure, nullptr, durationFunction, nullptr, nullptr);
}

} // namespace kvhost
