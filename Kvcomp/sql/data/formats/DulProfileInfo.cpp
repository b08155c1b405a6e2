/*
 * Keeps the process-wide copy of the regional settings, checked so that masks and dates can be
 * parsed with them. The first instance, normally the one in DulGetProfile, runs OnChange, which
 * reads the current locale source and overwrites the static fields. Separators are checked in
 * order, each against the one settled before it. A refused value is replaced by a usable one and
 * the user is told through Notify. The getters call EnsureLoaded before they touch the fields.
 */
#include "DulProfileInfo.h"

#include "DulLocaleSource.h"
#include "DulMessageBox.h"

#include <KvProfile.h>
#include <mfc/KvHooks.h>

#include <cstdlib>
#include <cstring>

// These starting values stand until the first OnChange.
CString DulProfileInfo::fListSeparator;
DulProfileInfo::Units DulProfileInfo::fUnits = DulProfileInfo::Metric;
DulProfileInfo::ClockFormat DulProfileInfo::fClockFormat = DulProfileInfo::TwelveHour;
CString DulProfileInfo::fCurrencySymbol;
DulProfileInfo::CurrencyPlacement DulProfileInfo::fCurrencyPlacement = DulProfileInfo::Prefix;
int DulProfileInfo::fCurrencyDigits = 0;
CString DulProfileInfo::fDecimalSeparator;
CString DulProfileInfo::fThousandSeparator;
int DulProfileInfo::fDigits = 0;
CString DulProfileInfo::fDateSeparator;
CString DulProfileInfo::fTimeSeparator;
CString DulProfileInfo::fShortDateFormat;
int DulProfileInfo::fShortDateType = 0;
CString DulProfileInfo::fLongDateFormat;
CString DulProfileInfo::fMorningSymbol;
CString DulProfileInfo::fAfternoonSymbol;
int DulProfileInfo::fLeadTimesWithZero = 0;
int DulProfileInfo::fLeadFractionsWithZero = 0;
bool DulProfileInfo::fJapanese = false;
CString DulProfileInfo::fDayNames[7];
CString DulProfileInfo::fMonthNames[12];
int DulProfileInfo::fInstanceCounter = 0;
bool DulProfileInfo::fLoaded = false;
unsigned DulProfileInfo::fGeneration = 0;

namespace {

constexpr unsigned kInvalidListSeparator = 23058;
constexpr unsigned kInvalidDecimalSeparator = 23059;
constexpr unsigned kInvalidThousandSeparator = 23060;
constexpr unsigned kShortDateWithoutSeparator = 23061;

// The sizes the settings are read into, terminator included.
constexpr int kTextSize = 280;
constexpr int kCharacterSize = 2;
constexpr int kNumberSize = 4;
constexpr int kRegistryDateSize = 20;

CString Sized(const CString& text, int size)
{
    // Keeps size - 1 bytes, leaving out the terminator that size counts: kCharacterSize keeps one
    // byte and kNumberSize three, so "1234" is read as 123.
    return text.Left(size - 1);
}

int Number(const CString& text)
{
    return std::atoi(Sized(text, kNumberSize));
}

bool StartsWithOneOf(const CString& text, const char* set)
{
    // The empty test is needed because strchr also finds the terminator of the set.
    return !text.IsEmpty() && std::strchr(set, text[0]) != nullptr;
}

} // namespace

DulProfileInfo::DulProfileInfo()
{
    // Only a count rising from zero loads. Further instances share what is there.
    if (fInstanceCounter++ == 0)
        OnChange();
}

DulProfileInfo::~DulProfileInfo()
{
    // The fields keep their values, but once the count is back at zero the next instance loads
    // again.
    --fInstanceCounter;
}

void DulProfileInfo::Notify(unsigned id, const CString& value)
{
    CString text;
    // Without the text resource no message appears. The replacement value has already been set by
    // then.
    if (!KvLoadStringResource(id, text))
        return;
    text.Replace("%1", value);
    DulMessageBox(text, MB_OK);
}

void DulProfileInfo::ReadSeparators(const DulLocaleItems& items)
{
    fListSeparator = Sized(items.listSeparator, kTextSize);
    // The list separator is settled first, because the decimal separator is compared with it
    // below.
    if (!StartsWithOneOf(fListSeparator, ",;!%[\\]^`|~")) {
        fListSeparator = ",";
        Notify(kInvalidListSeparator, fListSeparator);
    }
    fUnits = Sized(items.measurement, kCharacterSize) == "0" ? Metric : US;
    fClockFormat = Sized(items.clockFormat, kCharacterSize) == "1" ? TwentyFourHour : TwelveHour;
    fCurrencySymbol = Sized(items.currencySymbol, kTextSize);
    // The digit becomes the enum value, so "3" gives 3. An empty text counts as 0.
    fCurrencyPlacement = static_cast<CurrencyPlacement>(
        items.currencyPlacement.IsEmpty() ? 0 : items.currencyPlacement[0] - '0');
    fCurrencyDigits = Number(items.currencyDigits);
    fDecimalSeparator = Sized(items.decimalSeparator, kTextSize);
    // With list "," and decimal "," the decimal becomes ".". That can't clash again, since "." is
    // not an accepted list separator.
    if (!StartsWithOneOf(fDecimalSeparator, ".,![]^`|~") || fDecimalSeparator[0] == fListSeparator[0]) {
        fDecimalSeparator = ".";
        Notify(kInvalidDecimalSeparator, fDecimalSeparator);
    }
    fThousandSeparator = Sized(items.thousandSeparator, kTextSize);
    // Digits and characters such as # and ? are refused as thousand separators. An empty one is
    // refused too, so a locale without grouping gets the fallback and a message.
    if (fThousandSeparator.IsEmpty() || StartsWithOneOf(fThousandSeparator, "0123456789#?%+-_\\*;E") ||
        fThousandSeparator[0] == fDecimalSeparator[0]) {
        // Picks whichever of comma and point the decimal separator leaves free.
        fThousandSeparator = fDecimalSeparator[0] == '.' ? "," : ".";
        Notify(kInvalidThousandSeparator, fThousandSeparator);
    }
}

// The short date format must hold the date separator; the separator the
// user set in Control Panel/International may be the one it holds.
void DulProfileInfo::ReadDateSeparator(const DulLocaleItems& items)
{
    fDateSeparator = Sized(items.dateSeparator, kTextSize);
    fShortDateFormat = Sized(items.shortDateFormat, kTextSize);
    // Usually met with the POSIX source, which takes the separator from the picture itself.
    if (!fDateSeparator.IsEmpty() && fShortDateFormat.Find(fDateSeparator[0]) >= 0)
        return;
    bool found = false;
    QString stored = KvRegistry::GetString("Control Panel/International", "sDate", &found);
    CString registry = Sized(CString(stored.toUtf8().constData()), kRegistryDateSize);
    // The stored separator is taken only if the format contains it. The format itself then stays
    // unchanged.
    if (found && !registry.IsEmpty() && fShortDateFormat.Find(registry[0]) >= 0) {
        fDateSeparator = registry;
        return;
    }
    // Neither separator fits, so the format is rebuilt around the given one: "/" yields
    // "M/d/yyyy".
    fShortDateFormat = "M" + fDateSeparator + "d" + fDateSeparator + "yyyy";
    Notify(kShortDateWithoutSeparator, fShortDateFormat);
}

void DulProfileInfo::OnChange()
{
    fLoaded = true;
    // Rises by one with each load, so a value remembered from an earlier load can be recognised as
    // old.
    ++fGeneration;
    DulLocaleItems items = DulLocaleSource::Current().Read();
    ReadSeparators(items);
    fDigits = Number(items.digits);
    fTimeSeparator = Sized(items.timeSeparator, kTextSize);
    ReadDateSeparator(items);
    fShortDateType = Number(items.shortDateType);
    fLongDateFormat = Sized(items.longDateFormat, kTextSize);
    fMorningSymbol = Sized(items.morningSymbol, kTextSize);
    fAfternoonSymbol = Sized(items.afternoonSymbol, kTextSize);
    fLeadTimesWithZero = Sized(items.leadTimesWithZero, kCharacterSize) == "1";
    fLeadFractionsWithZero = Sized(items.leadFractionsWithZero, kCharacterSize) == "1";
    fJapanese = items.japanese;
    for (int day = 0; day < 7; ++day)
        fDayNames[day] = items.dayNames[day].Left(255);
    for (int month = 0; month < 12; ++month)
        fMonthNames[month] = items.monthNames[month].Left(255);
}

void DulProfileInfo::GetDayName(int day, CString& name)
{
    EnsureLoaded();
    // Day 0 is Sunday. An index outside 0 to 6 gives an empty name.
    name = day >= 0 && day < 7 ? fDayNames[day] : CString();
}

void DulProfileInfo::GetMonthName(int month, CString& name)
{
    EnsureLoaded();
    name = month >= 0 && month < 12 ? fMonthNames[month] : CString();
}

void DulProfileInfo::DefaultNumericMask(CString& mask)
{
    EnsureLoaded();
    // With a leading zero and a decimal comma the mask is "0,", otherwise it begins with "#".
    mask = fLeadFractionsWithZero ? "0" : "#";
    if (!fDecimalSeparator.IsEmpty())
        mask += fDecimalSeparator[0];
}

DulProfileInfo& DulGetProfile()
{
    // Built on the first call and kept until the program ends, so the count stays above zero
    // meanwhile and other instances don't reload the settings.
    static DulProfileInfo profile;
    return profile;
}
