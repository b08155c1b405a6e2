/*
 * Handles masks that show a date and a time together. InternalizeEditMask maps the typed letters
 * and the locale's separators onto a fixed set: y, M, d, h, m, s and n with '-', ':' and '.'.
 * InitEditMaskPart then counts the letters of a section into fCounts, whose seven entries run from
 * year to fraction and are what Serialize adds to the base data. Month and minute are typed with
 * the same letter, so the order of the fields in a typed mask decides which one is meant.
 */
#include "DulEditMaskDate.h"

#include "DulDateMaskFields.h"
#include "DulMaskScan.h"
#include "DulProfileInfo.h"

#include <mfc/CArchive.h>

#include <cstring>

IMPLEMENT_SERIAL(DulEditMaskTimeStamp, DulEditMaskDateTime, 1)

DulEditMaskTimeStamp::DulEditMaskTimeStamp()
{
    fPartCount = 1;
}

DulEditMaskTimeStamp::DulEditMaskTimeStamp(const CString& text, int internal)
{
    fInternalMask = internal ? text : InternalizeEditMask(text);
    SetEditMask();
}

void DulEditMaskTimeStamp::Serialize(CArchive& ar)
{
    SerializeBase(ar);
    // Upper limits in fCounts order, year first and fraction last. Those from year to second match
    // the checks in InitEditMaskPart; the last one is the largest value a 16-bit short holds.
    static const long kLimits[7] = {4, 2, 2, 2, 2, 2, 0x7FFF};
    for (int k = 0; k < 7; ++k) {
        if (ar.IsStoring()) {
            ar << static_cast<WORD>(fCounts[k]);
            continue;
        }
        WORD value = 0;
        ar >> value;
        CheckLoadedCount(value, kLimits[k]);
        fCounts[k] = static_cast<short>(value);
    }
}

int DulEditMaskTimeStamp::FieldOf(char letter) const
{
    switch (letter) {
    case 'y': return kYearField;
    case 'M': return kMonthField;
    case 'd': return kDayField;
    case 'h': return kHourField;
    case 'm': return kMinuteField;
    case 's': return kSecondField;
    case 'n': return kFractionField;
    default: return kNoField;
    }
}

// The internal letter of a typed one; an "M" or "m" is the month before
// any hour letter and the minute after it.
static char TimeStampLetter(char c, bool& afterHour)
{
    switch (c) {
    case 'Y': case 'y': return 'y';
    case 'D': case 'd': return 'd';
    // Once set, the flag stays set for the rest of the mask: in "mm/dd/yyyy hh:mm" the first pair
    // becomes "MM" and the last "mm".
    case 'H': case 'h': afterHour = true; return 'h';
    case 'M': case 'm': return afterHour ? 'm' : 'M';
    case 'S': case 's': return 's';
    case 'N': case 'n': return 'n';
    default: return 0;
    }
}

CString DulEditMaskTimeStamp::InternalizeEditMask(const CString& text)
{
    const CString separators[3] = {DulProfileInfo::DateSeparator(), DulProfileInfo::TimeSeparator(),
                                   DulProfileInfo::DecimalSeparator()};
    CString internal;
    bool fillSeen = false, afterHour = false;
    int i = 0;
    while (i < text.GetLength() && text[i] != ';') {
        char c = text[i];
        int next = i + DulCharAt(text, i);
        int separator = 0;
        // The index found here picks the internal character from "-:." below, so the array and
        // that string must keep the same order. Where two separators are the same, the earlier one
        // wins.
        while (separator < 3 && (separators[separator].IsEmpty() || separators[separator][0] != c))
            ++separator;
        char letter = TimeStampLetter(c, afterHour);
        if (c == '"') {
            next = DulSkipQuoted(text, i);
            internal += text.Mid(i, next - i);
        } else if (separator < 3) {
            internal += "-:."[separator];
        } else if (letter) {
            internal += letter;
        } else {
            next = InternalLiteral(text, i, fillSeen, internal);
        }
        fillSeen = fillSeen || c == '*';
        i = next;
    }
    return internal;
}

short DulEditMaskTimeStamp::InitEditMaskPart(short position, short part, short length)
{
    short counts[kFieldCount] = {};
    bool sawA = false;
    int end = CountLetters(position, length, true, counts, sawA);
    bool tooMany = counts[kYearField] > 4;
    for (int field = kMonthField; field <= kSecondField; ++field)
        tooMany = tooMany || counts[field] > 2;
    if (end < 0 || tooMany) {
        fStatus = Invalid;
        return length;
    }
    // Relies on the field constants following one another from kYearField in fCounts order.
    for (int k = 0; k < 7; ++k)
        fCounts[k] = counts[kYearField + k];
    fPartKind[part] = 4;
    return static_cast<short>(end + 1);
}

bool DulEditMaskTimeStamp::SameValue(const TIMESTAMP_STRUCT& a, const TIMESTAMP_STRUCT& b) const
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second && a.fraction == b.fraction;
}

CString DulEditMaskTimeStamp::LocaleFormat(unsigned short fractionDigits) const
{
    const CString& separator = DulProfileInfo::TimeSeparator();
    CString format = DulProfileInfo::ShortDateFormat() + " ";
    // The hour goes first, so that TimeStampLetter reads the "m" after it as the minute when this
    // text is internalized.
    if (DulProfileInfo::LeadTimesWithZero())
        format += "hh" + separator + "mm" + separator + "ss";
    else
        format += "h" + separator + "m" + separator + "s";
    if (fractionDigits > 0)
        format += DulProfileInfo::DecimalSeparator() + CString('n', fractionDigits);
    return format;
}

DulEditMaskDateTime* DulEditMaskTimeStamp::MakeFromUserText(const CString& text) const
{
    return new DulEditMaskTimeStamp(text, FALSE);
}
