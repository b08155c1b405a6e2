/*
 * Translates between the schedule map's texts and the fields of a ScheduleTiming. Loading lets the
 * FREQ text pick the choice and then reads the day or date key that goes with it; saving does the
 * reverse. The weekday and month-day helpers come in pairs, so what one writes the other can read.
 * The checks at the end judge typed texts and change nothing.
 */
#include "ScheduleTiming.h"

#include <PVAPIKeys.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace mdlr {

namespace {

const char* const kDays[7] = {PVAPIKeyValues::S_MONDAY,   PVAPIKeyValues::S_TUESDAY, PVAPIKeyValues::S_WEDNESDAY,
                              PVAPIKeyValues::S_THURSDAY, PVAPIKeyValues::S_FRIDAY,  PVAPIKeyValues::S_SATURDAY,
                              PVAPIKeyValues::S_SUNDAY};

CString ValueOr(const CMapStringToString& map, const char* key, const char* missing = "")
{
    CString value;
    return map.Lookup(key, value) ? value : CString(missing);
}

// Digits where the form has '9', the form's own character elsewhere.
bool Shaped(const CString& text, const char* form)
{
    const int length = static_cast<int>(std::strlen(form));
    if (text.GetLength() != length)
        return false;
    for (int i = 0; i < length; ++i)
        if (form[i] == '9' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != form[i])
            return false;
    return true;
}

void LoadWeekdays(ScheduleTiming& timing, const CString& days)
{
    // Cleared first because the none text sets nothing below. Otherwise each day's name is looked
    // for anywhere in the text, so their order does not matter.
    timing.weekdays.fill(0);
    if (days == PVAPIKeyValues::S_ALL_DAYS)
        timing.weekdays.fill(1);
    else if (days != PVAPIKeyValues::S_NONE_DAYS)
        for (int i = 0; i < 7; ++i)
            timing.weekdays[size_t(i)] = days.Find(kDays[i]) >= 0 ? 1 : 0;
}

void LoadMonthDay(ScheduleTiming& timing, const CString& day)
{
    if (day.IsEmpty() || day == PVAPIKeyValues::S_MONTHSTR) {
        timing.monthlyKind = kFirstDay;
    } else if (day == PVAPIKeyValues::S_MONTHEND) {
        timing.monthlyKind = kLastDay;
    } else {
        timing.monthlyKind = kDayNumber;
        CString digits = day;
        digits.TrimRight();
        // *CURRENT, 0 and a text that does not start with a number all give day 1; "15" with
        // trailing blanks gives 15.
        const int number = day == PVAPIKeyValues::S_CURRENT ? 1 : std::atoi(digits);
        timing.dayOfMonth = number == 0 ? 1 : number;
    }
}

CString WeekdayText(const std::array<int, 7>& weekdays)
{
    int set = 0;
    CString days;
    for (int i = 0; i < 7; ++i)
        if (weekdays[size_t(i)]) {
            ++set;
            days += kDays[i];
        }
    // Monday and Friday become their two names with nothing between them; LoadWeekdays finds them
    // again by searching.
    return set == 7 ? CString(PVAPIKeyValues::S_ALL_DAYS) : set == 0 ? CString(PVAPIKeyValues::S_NONE_DAYS) : days;
}

CString MonthDayText(int kind, int day)
{
    if (kind == kFirstDay)
        return PVAPIKeyValues::S_MONTHSTR;
    if (kind == kLastDay)
        return PVAPIKeyValues::S_MONTHEND;
    CString text;
    text.Format("%d", day);
    // Day 5 becomes "5" and nine blanks, ten characters in all; LoadMonthDay trims the blanks off
    // again.
    while (text.GetLength() < 10)
        text += ' ';
    return text;
}

} // namespace

void ScheduleTiming::LoadFromMap(const CMapStringToString& map)
{
    name = ValueOr(map, PVAPIKeys::INST_NAME);
    path = ValueOr(map, PVAPIKeys::REFOBJ_NAME);
    const CString freq = ValueOr(map, PVAPIKeys::FREQ, PVAPIKeyValues::S_NONE);
    const bool timed = freq == PVAPIKeyValues::S_ONCE || freq == PVAPIKeyValues::S_WEEKLY ||
                       freq == PVAPIKeyValues::S_MONTHLY;
    if (freq == PVAPIKeyValues::S_NONE)
        choice = kRunNever;
    if (freq == PVAPIKeyValues::S_ONCE) {
        date = ValueOr(map, PVAPIKeys::DATE);
        // Saving writes the same FREQ for immediately and once, so only the choice already held
        // tells them apart: 1 stays 1, while 0 or 3 becomes 2.
        choice = choice == kRunNow ? kRunNow : kRunOnce;
    }
    if (freq == PVAPIKeyValues::S_WEEKLY) {
        choice = kRunWeekly;
        LoadWeekdays(*this, ValueOr(map, PVAPIKeys::DAY_OF_WEEK));
    }
    if (freq == PVAPIKeyValues::S_MONTHLY) {
        choice = kRunMonthly;
        LoadMonthDay(*this, ValueOr(map, PVAPIKeys::DAY_OF_MONTH));
    }
    // Without a timed FREQ the present time stays; with one, a missing TIME key empties it.
    if (timed)
        time = ValueOr(map, PVAPIKeys::TIME);
    // A missing switch counts as on, though both fields start as 0.
    disableOnError = ValueOr(map, PVAPIKeys::DISABLE_ON_ERROR, "1") == "1";
    enabled = ValueOr(map, PVAPIKeys::ENABLED, "1") == "1";
}

void ScheduleTiming::SaveToMap(CMapStringToString& map) const
{
    map.SetAt(PVAPIKeys::INST_NAME, name);
    static const char* const kFreq[] = {PVAPIKeyValues::S_NONE, PVAPIKeyValues::S_ONCE, PVAPIKeyValues::S_ONCE,
                                        PVAPIKeyValues::S_WEEKLY, PVAPIKeyValues::S_MONTHLY};
    // A choice outside 0 to 4 is saved as never, which also keeps the index inside kFreq.
    map.SetAt(PVAPIKeys::FREQ, kFreq[choice >= kRunNever && choice <= kRunMonthly ? choice : kRunNever]);
    // Keys the choice does not use are left in the map as they are; loading passes over them
    // because it goes by FREQ.
    if (choice == kRunNow || choice == kRunOnce)
        map.SetAt(PVAPIKeys::DATE, date);
    if (choice >= kRunNow && choice <= kRunMonthly)
        map.SetAt(PVAPIKeys::TIME, time);
    if (choice == kRunWeekly)
        map.SetAt(PVAPIKeys::DAY_OF_WEEK, WeekdayText(weekdays));
    if (choice == kRunMonthly)
        map.SetAt(PVAPIKeys::DAY_OF_MONTH, MonthDayText(monthlyKind, dayOfMonth));
    map.SetAt(PVAPIKeys::DISABLE_ON_ERROR, disableOnError ? "1" : "0");
    map.SetAt(PVAPIKeys::ENABLED, enabled ? "1" : "0");
}

bool IsDateText(const CString& text)
{
    return text.CompareNoCase(PVAPIKeyValues::S_CURRENT) == 0 || Shaped(text, "9999-99-99");
}

bool IsTimeText(const CString& text)
{
    if (text.CompareNoCase(PVAPIKeyValues::S_CURRENT) == 0)
        return true;
    // The form is tested first, so the cuts at 0, 3 and 6 hold two digits each: 23.59.59 passes
    // and 24.00.00 does not.
    return Shaped(text, "99.99.99") && std::atoi(text.Left(2)) < 24 && std::atoi(text.Mid(3, 2)) < 60 &&
           std::atoi(text.Mid(6, 2)) < 60;
}

bool IsMapText(const CString& text)
{
    // The cast keeps bytes from 0x80 up, negative where char is signed, from counting as below
    // 0x20.
    for (int i = 0; i < text.GetLength(); ++i)
        if (static_cast<unsigned char>(text[i]) < 0x20 || text[i] == 0x7F)
            return false;
    return true;
}

} // namespace mdlr
