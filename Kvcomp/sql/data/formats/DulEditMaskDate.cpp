/*
 * Turns a date mask as the user types it into the internal text, counts and checks its picture
 * letters, and works out Japanese eras. User text goes through InternalizeEditMask, which settles
 * on one spelling for letters and separators; the counting in InitEditMaskPart relies on that
 * spelling. FieldOf tells the shared date and time code which letters are fields, and that code
 * comes back to ApplyJapanCalender for the era letters.
 */
#include "DulEditMaskDate.h"

#include "DulDateMaskFields.h"
#include "DulMaskScan.h"
#include "DulProfileInfo.h"

#include <mfc/CArchive.h>
#include <mfc/KvHooks.h>

#include <cstring>

IMPLEMENT_SERIAL(DulEditMaskDate, DulEditMaskDateTime, 1)

DulEditMaskDate::DulEditMaskDate()
{
    fPartCount = 1;
}

DulEditMaskDate::DulEditMaskDate(const CString& text, int internal)
{
    fInternalMask = internal ? text : InternalizeEditMask(text);
    SetEditMask();
}

void DulEditMaskDate::Serialize(CArchive& ar)
{
    // The three counts are read in the order they are written; a change here breaks masks already
    // stored.
    SerializeBase(ar);
    if (ar.IsStoring()) {
        ar << static_cast<WORD>(fYearCode) << static_cast<WORD>(fMonthDigits) << static_cast<WORD>(fDayDigits);
        return;
    }
    WORD year = 0, month = 0, day = 0;
    ar >> year >> month >> day;
    CheckLoadedCount(year, 230);
    CheckLoadedCount(month, 2);
    CheckLoadedCount(day, 2);
    fYearCode = static_cast<short>(year);
    fMonthDigits = static_cast<short>(month);
    fDayDigits = static_cast<short>(day);
}

int DulEditMaskDate::FieldOf(char letter) const
{
    switch (letter) {
    case 'y': return kYearField;
    case 'M': return kMonthField;
    case 'd': return kDayField;
    default: break;
    }
    // Without the Japanese calendar r, g and e are plain characters, the same rule by which
    // InternalizeEditMask escapes them.
    if (!DulProfileInfo::JapaneseCalendar())
        return kNoField;
    return letter == 'r' ? kEraYearNamedField : letter == 'g' ? kEraNameField : letter == 'e' ? kEraYearField : kNoField;
}

// A date has no minutes, so m and M both become M: with "/" as separator "DD/mm/yyyy" gives
// "dd-MM-yyyy". The profile's separator is stored as "-" and put back when a value is shown.
CString DulEditMaskDate::InternalizeEditMask(const CString& text)
{
    const CString& separator = DulProfileInfo::DateSeparator();
    CString internal;
    bool fillSeen = false;
    int i = 0;
    while (i < text.GetLength()) {
        char c = text[i];
        int next = i + DulCharAt(text, i);
        if (c == '"') {
            next = DulSkipQuoted(text, i);
            internal += text.Mid(i, next - i);
        } else if (!separator.IsEmpty() && c == separator[0]) {
            internal += '-';
        } else if (std::strchr("YyMmDd", c)) {
            internal += c == 'Y' || c == 'y' ? 'y' : c == 'M' || c == 'm' ? 'M' : 'd';
        } else if (c == '\\' || c == '_' || (c == '*' && !fillSeen)) {
            next = DulSkipPair(text, i);
            internal += text.Mid(i, next - i);
        } else if (c == ' ' || (DulProfileInfo::JapaneseCalendar() && std::strchr("rge", c))) {
            internal += c;
        } else {
            // The backslash keeps any other character from being taken for a picture letter or a
            // separator: "d.m" becomes "d\.M" when the separator is "/".
            internal += "\\" + text.Mid(i, next - i);
        }
        fillSeen = fillSeen || c == '*';
        i = next;
    }
    return internal;
}

short DulEditMaskDate::InitEditMaskPart(short position, short part, short length)
{
    short counts[kFieldCount] = {};
    bool sawA = false;
    int end = CountLetters(position, length, false, counts, sawA);
    int units = counts[kYearField] + counts[kEraYearNamedField];
    if (end < 0 || counts[kYearField] > 4 || counts[kMonthField] > 2 || counts[kDayField] > 2 ||
        counts[kEraYearNamedField] > 2 || units > 4 || counts[kEraNameField] > 4 || counts[kEraYearField] > 2) {
        fStatus = Invalid;
        return length;
    }
    // Packs three counts by decimal place: "gge" gives 2 * 10 + 1 * 100 = 120, "yyyy" gives 4. The
    // limits above keep each count to one digit, so none runs into the next.
    fYearCode = static_cast<short>(units + 10 * counts[kEraNameField] + 100 * counts[kEraYearField]);
    fMonthDigits = counts[kMonthField];
    fDayDigits = counts[kDayField];
    fPartKind[part] = 4;
    return static_cast<short>(end + 1);
}

bool DulEditMaskDate::SameValue(const TIMESTAMP_STRUCT& a, const TIMESTAMP_STRUCT& b) const
{
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

CString DulEditMaskDate::LocaleFormat(unsigned short) const
{
    return DulProfileInfo::ShortDateFormat();
}

DulEditMaskDateTime* DulEditMaskDate::MakeFromUserText(const CString& text) const
{
    return new DulEditMaskDate(text, FALSE);
}

namespace {

struct Era {
    short year, month, day; // its first day
    short offset;           // era year = year - offset
    unsigned full, kanji, initial;
};

// Newest first; Reiwa follows Heisei from 1 May 2019.
const Era kEras[] = {
    {2019, 5, 1, 2018, 10051, 10053, 10052},
    {1989, 1, 8, 1988, 10042, 10050, 10046},
    {1926, 12, 25, 1925, 10041, 10049, 10045},
    {1912, 7, 30, 1911, 10040, 10048, 10044},
    {1900, 1, 1, 1867, 10039, 10047, 10043},
};

bool OnOrAfter(short year, short month, short day, const Era& era)
{
    if (year != era.year)
        return year > era.year;
    return month != era.month ? month > era.month : day >= era.day;
}

} // namespace

int DulEditMaskDate::ApplyJapanCalender(short year, short month, short day, short& eraYear, CString& eraName,
                                        CString form)
{
    eraName.Empty();
    // eraYear is left as it was; EraText writes the western year instead.
    if (year < 1900)
        return 0;
    // The first hit wins, so the newest era must come first: 30 April 2019 fails the first row by
    // its month, passes the 1989 row and gives year 2019 - 1988 = 31.
    for (const Era& era : kEras) {
        if (!OnOrAfter(year, month, day, era))
            continue;
        eraYear = static_cast<short>(year - era.offset);
        unsigned id = form == "r" || form == "ggg" ? era.full : form == "gg" ? era.kanji : form == "g" ? era.initial : 0;
        if (id)
            KvLoadStringResource(id, eraName);
        return 1;
    }
    return 0;
}
