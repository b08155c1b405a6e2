/*
 * Gives time masks their own letters, checks and locale form on top of DulEditMaskDateTime. A mask
 * typed by the user is first rewritten by InternalizeEditMask into lower-case h, m and s, ':' and
 * "AM/PM", whatever the locale's symbols are; SetEditMask then follows on that internal text, and
 * InitEditMaskPart records how many letters each field has. LocaleFormat goes the other way and
 * builds a mask in the user's symbols, the kind of text MakeFromUserText takes. Serialize keeps
 * the letter counts behind the base data, so storing and loading must use the same order.
 */
#include "DulEditMaskDate.h"

#include "DulDateMaskFields.h"
#include "DulMaskScan.h"
#include "DulProfileInfo.h"

#include <mfc/CArchive.h>

#include <algorithm>
#include <cctype>
#include <cstring>

IMPLEMENT_SERIAL(DulEditMaskTime, DulEditMaskDateTime, 1)

DulEditMaskTime::DulEditMaskTime()
{
    fPartCount = 1;
}

DulEditMaskTime::DulEditMaskTime(const CString& text, int internal)
{
    fInternalMask = internal ? text : InternalizeEditMask(text);
    SetEditMask();
}

void DulEditMaskTime::Serialize(CArchive& ar)
{
    SerializeBase(ar);
    if (ar.IsStoring()) {
        ar << static_cast<WORD>(fHourDigits) << static_cast<WORD>(fMinuteDigits)
           << static_cast<WORD>(fSecondDigits) << static_cast<WORD>(fAmPm ? 1 : 0);
        return;
    }
    WORD values[4] = {};
    for (WORD& value : values) {
        ar >> value;
        CheckLoadedCount(value, 2);
    }
    fHourDigits = static_cast<short>(values[0]);
    fMinuteDigits = static_cast<short>(values[1]);
    fSecondDigits = static_cast<short>(values[2]);
    fAmPm = values[3] != 0;
}

int DulEditMaskTime::FieldOf(char letter) const
{
    return letter == 'h' ? kHourField : letter == 'm' ? kMinuteField : letter == 's' ? kSecondField : kNoField;
}

CString DulEditMaskTime::InternalizeEditMask(const CString& text)
{
    const CString& am = DulProfileInfo::MorningSymbol();
    const CString& pm = DulProfileInfo::AfternoonSymbol();
    // The first letter of the morning symbol announces the symbol pair; if either symbol is empty,
    // the 'A' of a plain "AM/PM" does.
    char marker = am.IsEmpty() || pm.IsEmpty() ? 'A' : static_cast<char>(std::toupper(static_cast<unsigned char>(am[0])));
    const CString& separator = DulProfileInfo::TimeSeparator();
    CString internal;
    bool fillSeen = false, amPmSeen = false;
    int i = 0;
    while (i < text.GetLength() && text[i] != ';') {
        char c = text[i];
        int next = i + DulCharAt(text, i);
        if (c == '"') {
            next = DulSkipQuoted(text, i);
            internal += text.Mid(i, next - i);
        } else if (std::toupper(static_cast<unsigned char>(c)) == static_cast<unsigned char>(marker)) {
            // The user's own text of the two symbols is passed over.
            int symbols = (am.IsEmpty() ? 2 : am.GetLength()) + (pm.IsEmpty() ? 2 : pm.GetLength());
            // Two symbols and the character between them: "AM/PM" is 2 + 2 + 1 = 5 characters. The
            // jump is cut at the end of the text.
            next = std::min(text.GetLength(), i + symbols + 1);
            if (amPmSeen)
                fStatus = Invalid;
            else
                internal += "AM/PM";
            amPmSeen = true;
        } else if (!separator.IsEmpty() && c == separator[0]) {
            internal += ':';
        } else if (std::strchr("HhMmSs", c)) {
            // Case carries no meaning here, since a time mask has no month that 'M' could stand
            // for.
            internal += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else {
            next = InternalLiteral(text, i, fillSeen, internal);
        }
        fillSeen = fillSeen || c == '*';
        i = next;
    }
    return internal;
}

short DulEditMaskTime::InitEditMaskPart(short position, short part, short length)
{
    short counts[kFieldCount] = {};
    bool sawA = false;
    int end = CountLetters(position, length, true, counts, sawA);
    // Three letters for one field, such as "hhh", make the mask invalid; length is then returned
    // instead of the position after the section, and the stored counts stay untouched.
    if (end < 0 || counts[kHourField] > 2 || counts[kMinuteField] > 2 || counts[kSecondField] > 2) {
        fStatus = Invalid;
        return length;
    }
    fHourDigits = counts[kHourField];
    fMinuteDigits = counts[kMinuteField];
    fSecondDigits = counts[kSecondField];
    fAmPm = sawA;
    fPartKind[part] = 4;
    return static_cast<short>(end + 1);
}

bool DulEditMaskTime::SameValue(const TIMESTAMP_STRUCT& a, const TIMESTAMP_STRUCT& b) const
{
    // The date members may differ; a time is compared down to its fraction.
    return a.hour == b.hour && a.minute == b.minute && a.second == b.second && a.fraction == b.fraction;
}

CString DulEditMaskTime::LocaleFormat(unsigned short) const
{
    const CString& separator = DulProfileInfo::TimeSeparator();
    CString format = (DulProfileInfo::LeadTimesWithZero() ? "hh" : "h") + separator + "mm" + separator + "ss";
    if (DulProfileInfo::TimeFormat() == DulProfileInfo::TwelveHour) {
        const CString& am = DulProfileInfo::MorningSymbol();
        const CString& pm = DulProfileInfo::AfternoonSymbol();
        format += " " + (am.IsEmpty() ? CString("AM") : am) + "/" + (pm.IsEmpty() ? CString("PM") : pm);
    }
    return format;
}

DulEditMaskDateTime* DulEditMaskTime::MakeFromUserText(const CString& text) const
{
    return new DulEditMaskTime(text, FALSE);
}
