/*
 * Reads a system locale through the langinfo interface and fills the items the profile parses.
 * Read opens the locale, then passes it to the number, money and calendar steps, which write to
 * separate items. Each category is tested on its own for the C locale, so United States number
 * settings can stand beside another country's dates. Dates and times are first turned into
 * pictures, and separators, field order and clock type are worked out from those.
 */
#include "DulLocaleSource.h"

#include "DulCharLength.h"

#include <climits>
#include <cstring>
#include <langinfo.h>
#include <locale.h>

namespace {

class Locale {
public:
    // newlocale returns null for a name the system doesn't have. The C locale then takes its
    // place, so the other methods have a handle to work with.
    explicit Locale(const char* name) : fHandle(newlocale(LC_ALL_MASK, name, nullptr))
    {
        if (!fHandle)
            fHandle = newlocale(LC_ALL_MASK, "C", nullptr);
    }
    ~Locale() { freelocale(fHandle); }
    Locale(const Locale&) = delete;
    Locale& operator=(const Locale&) = delete;

    // The text belongs to the locale and must be copied before this object is destroyed.
    const char* Item(nl_item item) const { return nl_langinfo_l(item, fHandle); }
    // Numeric items are a raw byte, not digits. The signed cast turns 0xFF into -1 on platforms
    // where char is unsigned too.
    int Number(nl_item item) const { return static_cast<signed char>(*Item(item)); }
    // The C and POSIX locales carry no regional settings of their own.
    bool Plain(int category) const
    {
        // The "C." test also catches names such as C.UTF-8.
        const char* name = Item(_NL_LOCALE_NAME(category));
        return std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0 ||
               std::strncmp(name, "C.", 2) == 0;
    }

private:
    locale_t fHandle;
};

CString Decimal(int value)
{
    CString text;
    text.Format("%d", value);
    return text;
}

void ReadNumbers(const Locale& locale, DulLocaleItems& items)
{
    bool plain = locale.Plain(LC_NUMERIC);
    items.decimalSeparator = plain ? "." : locale.Item(RADIXCHAR);
    items.thousandSeparator = plain ? "," : locale.Item(THOUSEP);
    // POSIX has no list separator: the one that cannot be the decimal comma.
    items.listSeparator = items.decimalSeparator.Left(1) == "," ? ";" : ",";
    // These two are fixed and don't depend on the locale.
    items.digits = "2";
    items.leadFractionsWithZero = "1";
}

void ReadMoney(const Locale& locale, DulLocaleItems& items)
{
    if (locale.Plain(LC_MONETARY)) {
        items.currencySymbol = "$";
        items.currencyPlacement = "0";
        items.currencyDigits = "2";
        return;
    }
    items.currencySymbol = locale.Item(CURRENCY_SYMBOL);
    bool suffix = locale.Number(P_CS_PRECEDES) == 0;
    bool spaced = locale.Number(P_SEP_BY_SPACE) == 1;
    // A symbol after the amount with a space gives 1 + 2 = 3, and one before it without a space
    // gives 0.
    items.currencyPlacement = Decimal((suffix ? 1 : 0) + (spaced ? 2 : 0));
    int digits = locale.Number(FRAC_DIGITS);
    // A negative value or CHAR_MAX means unspecified and becomes 2, while a real 0 is kept for
    // currencies without decimals.
    items.currencyDigits = Decimal(digits < 0 || digits == CHAR_MAX ? 2 : digits);
}

// The first character of a picture that is no picture letter.
CString FirstLiteral(const CString& picture)
{
    int length = picture.GetLength();
    for (int i = 0; i < length; ++i) {
        // For "dd.MM.yyyy" this stops at the first dot. DulCharLength keeps a multibyte separator
        // whole.
        if (std::strchr("yMdHhmst", picture[i]) == nullptr)
            return CString(static_cast<const char*>(picture) + i,
                           DulCharLength(static_cast<const char*>(picture) + i, length - i));
    }
    return CString();
}

// 0 month-day-year, 1 day-month-year, 2 year-month-day, by the fields' order.
int DateOrder(const CString& picture)
{
    int year = picture.Find('y'), month = picture.Find('M'), day = picture.Find('d');
    // Find gives -1 for a missing field, hence the sign tests. "dd.MM.yyyy" has day 0, month 3 and
    // year 6, so the result is 1.
    if (year >= 0 && (month < 0 || year < month) && (day < 0 || year < day))
        return 2;
    return day >= 0 && month >= 0 && day < month ? 1 : 0;
}

void ReadDates(const char* dateFormat, const char* dateTimeFormat, DulLocaleItems& items)
{
    items.shortDateFormat = DulPictureFromStrftime(dateFormat);
    items.dateSeparator = FirstLiteral(items.shortDateFormat);
    items.shortDateType = Decimal(DateOrder(items.shortDateFormat));
    CString longDate = DulPictureFromStrftime(dateTimeFormat);
    // The time of day and what stands after it belong to the time format.
    int time = longDate.FindOneOf("Hhmst");
    // "ddd dd MMM yyyy HH:mm:ss" is cut at the first H, and the space left behind is trimmed
    // below. Capital M is not in the set, so the month survives.
    if (time >= 0)
        longDate = longDate.Left(time);
    longDate.TrimRight();
    items.longDateFormat = longDate;
}

void ReadTimes(const char* timeFormat, DulLocaleItems& items)
{
    CString picture = DulPictureFromStrftime(timeFormat);
    items.clockFormat = picture.Find('H') >= 0 ? "1" : "0";
    items.leadTimesWithZero = picture.Find("HH") >= 0 || picture.Find("hh") >= 0 ? "1" : "0";
    items.timeSeparator = FirstLiteral(picture);
}

void ReadCalendar(const Locale& locale, DulLocaleItems& items)
{
    bool plain = locale.Plain(LC_TIME);
    const char* timeFormat = plain ? "%I:%M:%S %p" : locale.Item(T_FMT);
    // %r stands for the locale's own 12-hour format. Fetching that keeps its layout, where the
    // picture table would give a fixed one.
    if (std::strcmp(timeFormat, "%r") == 0)
        timeFormat = locale.Item(T_FMT_AMPM);
    ReadDates(plain ? "%m/%d/%Y" : locale.Item(D_FMT),
              plain ? "%a %d %b %Y" : locale.Item(D_T_FMT), items);
    ReadTimes(timeFormat, items);
    items.morningSymbol = locale.Item(AM_STR);
    items.afternoonSymbol = locale.Item(PM_STR);
    for (int day = 0; day < 7; ++day)
        items.dayNames[day] = locale.Item(DAY_1 + day);
    // Relies on the month constants being consecutive, as the day constants above are.
    for (int month = 0; month < 12; ++month)
        items.monthNames[month] = locale.Item(MON_1 + month);
}

} // namespace

// A null name is treated as the empty one.
DulPosixLocaleSource::DulPosixLocaleSource(const char* name) : fName(name ? name : "") {}

DulLocaleItems DulPosixLocaleSource::Read() const
{
    // Opened anew on each call and freed on return, after the texts have been copied into items.
    Locale locale(fName);
    DulLocaleItems items;
    ReadNumbers(locale, items);
    ReadMoney(locale, items);
    ReadCalendar(locale, items);
    bool metric = !locale.Plain(LC_MEASUREMENT) && locale.Number(_NL_MEASUREMENT_MEASUREMENT) == 1;
    items.measurement = metric ? "0" : "1";
    items.japanese = std::strncmp(locale.Item(_NL_LOCALE_NAME(LC_CTYPE)), "ja_", 3) == 0;
    return items;
}
