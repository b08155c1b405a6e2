/*
 * Turns date, time and timestamp values into text by an edit mask, and text back into timestamps.
 * ApplyEditMask settles nulls and the literal, then ApplyThrough runs ApplyFormat with this mask,
 * or with one made from the locale's format if this one is empty, and ends with FinalizeFormat.
 * ApplyFormat, GetEditMaskForDisplay and CountLetters each walk the mask themselves, stepping over
 * quoted parts and pairs, so a change to the mask syntax concerns all three. The clock is one
 * setting shared by the whole program.
 */
#include "DulEditMaskDate.h"

#include "DulDateMaskFields.h"
#include "DulDateTimeData.h"
#include "DulMaskScan.h"
#include "DulProfileInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

IMPLEMENT_DYNAMIC(DulEditMaskDateTime, DulEditMask)

using Status = DulEditMask::Status;

namespace {

// Null means the system time; DulMaskNow makes that choice on each call.
std::time_t (*g_clock)() = nullptr;

// The digits are a least width, not a limit: 7 with two digits gives 07, while 12 with one digit
// still gives 12.
CString Number(unsigned value, int digits)
{
    CString text;
    if (digits >= 2)
        text.Format("%0*u", digits, value);
    else
        text.Format("%u", value);
    return text;
}

// A separator as literal characters the layout pass copies as they are.
CString Literal(const CString& text)
{
    CString escaped;
    // The step is the length of the whole character, so one that takes several bytes gets a single
    // backslash in front.
    for (int i = 0; i < text.GetLength(); i += DulCharAt(text, i))
        escaped += "\\" + DulCharText(text, i);
    return escaped;
}

// The fraction (billionths) to at most places digits, trailing zeros cut; a
// fraction that rounds up to a whole second shows nines.
CString FractionDigits(unsigned long fraction, int places)
{
    // For three places unit is 1000000 and whole is 1000. A fraction of 123456789 rounds to 123;
    // 999999999 rounds to 1000, which reaches whole and shows 999 instead of carrying into the
    // seconds. 500000000 gives 500 and is cut to 5, and a fraction of 0 ends up empty.
    places = std::min(places, 9);
    unsigned long unit = 1;
    for (int k = places; k < 9; ++k)
        unit *= 10;
    unsigned long rounded = (fraction + unit / 2) / unit;
    unsigned long whole = 1000000000UL / unit;
    CString digits = rounded >= whole ? CString('9', places) : Number(static_cast<unsigned>(rounded), places);
    digits.TrimRight('0');
    return digits;
}

// Gives the era name, the era year, or both, depending on the field. The run length picks the form
// of the name, with runs above three treated as three. A date that ApplyJapanCalender does not
// take shows its plain year in four digits, whichever field was asked for.
CString EraText(const TIMESTAMP_STRUCT& value, int field, int run)
{
    static const char* const forms[] = {"", "g", "gg", "ggg"};
    CString form = field == kEraNameField ? CString(forms[std::min(run, 3)])
                   : field == kEraYearNamedField && run >= 2 ? CString("r") : CString();
    short eraYear = 0;
    CString name;
    if (!DulEditMaskDate::ApplyJapanCalender(value.year, value.month, value.day, eraYear, name, form))
        return Number(static_cast<unsigned>(value.year), 4);
    if (field == kEraNameField)
        return name;
    if (field == kEraYearNamedField)
        return name + Number(static_cast<unsigned>(eraYear), 2);
    return Number(static_cast<unsigned>(eraYear), std::min(run, 2));
}

} // namespace

void DulEditMaskDateTime::SetClock(std::time_t (*now)())
{
    g_clock = now;
}

// One field of run letters.
static CString FieldText(const TIMESTAMP_STRUCT& value, int field, int run, bool amPm)
{
    switch (field) {
    case kYearField:
        // Three or more letters give the full year, fewer give two digits even for a single
        // letter: 2005 shows as 2005 or 05.
        return run >= 3 ? Number(static_cast<unsigned>(value.year), 4)
                        : Number(static_cast<unsigned>(value.year) % 100, 2);
    case kMonthField: return Number(value.month, std::min(run, 2));
    case kDayField: return Number(value.day, std::min(run, 2));
    case kHourField: {
        unsigned hour = value.hour;
        // With a morning or afternoon sign in the mask, 15 shows as 3 while 12 stays 12.
        if (amPm && hour > 12)
            hour -= 12;
        return Number(hour, std::min(run, 2));
    }
    case kMinuteField: return Number(value.minute, std::min(run, 2));
    case kSecondField: return Number(value.second, std::min(run, 2));
    case kFractionField: return FractionDigits(value.fraction, run);
    default: return EraText(value, field, run);
    }
}

// Appends the value to text in the order of the mask and stops at the first semicolon outside
// quotes and pairs. Quoted parts and backslash pairs are copied with their marks, so the result is
// not final until ApplyThrough has passed it to FinalizeFormat.
void DulEditMaskDateTime::ApplyFormat(CString& text, TIMESTAMP_STRUCT& value)
{
    const CString& mask = fInternalMask;
    bool fillSeen = false;
    int i = 0;
    while (i < mask.GetLength() && mask[i] != ';') {
        char c = mask[i];
        int next = i + DulCharAt(mask, i);
        int field = FieldOf(c);
        if (c == '"') {
            next = DulSkipQuoted(mask, i);
            text += mask.Mid(i, next - i);
        } else if (c == '_' || c == '\\' || (c == '*' && !fillSeen)) {
            // These signs belong with the character after them, so both are taken in one step and
            // that character is not read as a field. An underscore pair becomes one space; the
            // others are copied whole.
            next = DulSkipPair(mask, i);
            text += c == '_' ? CString(' ') : mask.Mid(i, next - i);
        } else if (field != kNoField) {
            // The run of one letter is gathered first, since its length decides how many digits or
            // which form FieldText gives.
            while (next < mask.GetLength() && mask[next] == c)
                ++next;
            text += FieldText(value, field, next - i, fAmPm);
        } else if (fAmPm && mask.Mid(i, 5) == "AM/PM") {
            next = i + 5;
            const CString& symbol = value.hour < 12 ? DulProfileInfo::MorningSymbol()
                                                     : DulProfileInfo::AfternoonSymbol();
            text += Literal(symbol.IsEmpty() ? CString(value.hour < 12 ? "AM" : "PM") : symbol);
        } else if (IsSeparator(c)) {
            bool point = c == '.';
            // The point is dropped when no digits would follow it: with .nnn a fraction of 0 shows
            // neither point nor digits, while 250000000 gives 25 and keeps the point.
            if (point && next < mask.GetLength() && mask[next] == 'n') {
                int run = 0;
                while (next + run < mask.GetLength() && mask[next + run] == 'n')
                    ++run;
                if (FractionDigits(value.fraction, run).IsEmpty()) {
                    i = next;
                    continue;
                }
            }
            text += Literal(c == '-' ? DulProfileInfo::DateSeparator()
                            : c == ':' ? DulProfileInfo::TimeSeparator()
                                       : DulProfileInfo::DecimalSeparator());
        } else {
            text += mask.Mid(i, next - i);
        }
        // Only the first asterisk takes the next character with it; later ones are copied as
        // ordinary characters.
        fillSeen = fillSeen || c == '*';
        i = next;
    }
}

// The locale mask formats with its own settings, but FinalizeFormat and the status are those of
// this object. If the locale's format yields no parts, the result is Invalid and text is left
// without layout.
Status DulEditMaskDateTime::ApplyThrough(CString& text, TIMESTAMP_STRUCT& value, unsigned short scale,
                                         short width)
{
    if (fInternalMask.IsEmpty()) {
        // An empty or invalid mask shows the locale's format.
        std::unique_ptr<DulEditMaskDateTime> locale(MakeFromUserText(LocaleFormat(scale)));
        if (locale->fPartCount == 0)
            return fStatus = Invalid;
        locale->ApplyFormat(text, value);
    } else {
        ApplyFormat(text, value);
    }
    FinalizeFormat(text, width);
    return fStatus;
}

Status DulEditMaskDateTime::ApplyEditMask(CString& text, const DulData& data, long row, short width)
{
    fStatus = Done;
    width = ResolveWidth(data, width);
    text.Empty();
    if (data.GetRowCount() == 0)
        return fStatus = Failed;
    if (!HandlesCategory(data.DataTypeCategory()))
        return ApplyPlainText(text, data, row, width);
    TIMESTAMP_STRUCT value{};
    int isNull = 0;
    // A failed read counts only when the row is not flagged null, so a null row shows fNullText
    // whatever the read returned.
    if (data.GetCData(value, isNull, row) != DulData::DataOk && !isNull)
        return fStatus = Failed;
    if (isNull) {
        text = fNullText;
        return fStatus;
    }
    TIMESTAMP_STRUCT literal{};
    // The literal is parsed with the column's scale and precision and compared as a value, so
    // another spelling of the same moment matches too. A literal that cannot be parsed is passed
    // over and the value is formatted normally.
    if (!fLiteral.IsEmpty() &&
        ConvertStringToTimeStamp(fLiteral, GetTypeConst(), literal, data.GetScale(), data.GetPrecision(), 0) &&
        SameValue(literal, value)) {
        text = fLiteralReplacement;
        return fStatus;
    }
    return ApplyThrough(text, value, data.GetScale(), width);
}

// Rewrites the mask with the user's own separators and day signs. Unlike ApplyFormat it goes on
// past a semicolon, so the sections behind it are shown as well.
void DulEditMaskDateTime::GetEditMaskForDisplay(CString& out, int)
{
    out.Empty();
    if (fInternalMask.IsEmpty()) {
        out = LocaleFormat(3);
        return;
    }
    const CString& mask = fInternalMask;
    Type type = GetTypeConst();
    int i = 0;
    while (i < mask.GetLength()) {
        char c = mask[i];
        int next = i + DulCharAt(mask, i);
        if (c == '"') {
            next = DulSkipQuoted(mask, i);
            out += mask.Mid(i, next - i);
        } else if (c == '\\' || c == '_') {
            next = DulSkipPair(mask, i);
            // A backslash is dropped and its character shown bare, while an underscore pair stays
            // as written.
            out += c == '\\' ? DulCharText(mask, i + 1) : mask.Mid(i, next - i);
        } else if (type == Time && mask.Mid(i, 5) == "AM/PM") {
            next = i + 5;
            const CString& am = DulProfileInfo::MorningSymbol();
            const CString& pm = DulProfileInfo::AfternoonSymbol();
            // The user's signs are used only when both exist; with one missing, the neutral AM/PM
            // is shown instead of half a pair.
            out += am.IsEmpty() || pm.IsEmpty() ? CString("AM/PM") : am + "/" + pm;
        } else if (type == Date && std::strchr("-./:", c)) {
            out += DulProfileInfo::DateSeparator();
        } else if (type != Date && c == ':') {
            out += DulProfileInfo::TimeSeparator();
        } else if (type == TimeStamp && (c == '-' || c == '.')) {
            out += c == '-' ? DulProfileInfo::DateSeparator() : DulProfileInfo::DecimalSeparator();
        } else {
            out += mask.Mid(i, next - i);
        }
        i = next;
    }
}

// Parses through a temporary one-row column and a default mask of the same type. Returns 1 with
// value filled, or 0 for another type, unreadable text or a null result.
int DulEditMaskDateTime::ConvertStringToTimeStamp(const CString& text, Type type, TIMESTAMP_STRUCT& value,
                                                  unsigned short scale, unsigned long precision, int)
{
    std::unique_ptr<DulData> column;
    std::unique_ptr<DulEditMask> mask;
    if (type == Date) {
        column = std::make_unique<DulDateData>(TRUE, TRUE);
        mask = std::make_unique<DulEditMaskDate>();
    } else if (type == Time) {
        column = std::make_unique<DulTimeData>(TRUE, TRUE);
        mask = std::make_unique<DulEditMaskTime>();
    } else if (type == TimeStamp) {
        column = std::make_unique<DulTimeStampData>(scale, precision, TRUE, TRUE);
        mask = std::make_unique<DulEditMaskTimeStamp>();
    } else {
        return 0;
    }
    CString trimmed = text;
    trimmed.TrimLeft(' ');
    trimmed.TrimRight(' ');
    // The mask gets the first try; only if it refuses the text is the trimmed string handed to the
    // column to convert by itself.
    if (mask->RemoveEditMask(trimmed, *column, 0) != Done &&
        column->SetValueAt(static_cast<const char*>(trimmed), 0) != DulData::DataOk)
        return 0;
    int isNull = 0;
    return column->GetCData(value, isNull, 0) == DulData::DataOk && !isNull ? 1 : 0;
}

// Today as the parsing defaults see it.
std::time_t DulMaskNow()
{
    return g_clock ? g_clock() : std::time(nullptr);
}

// Adds up the letters of each field from position on and returns where it stopped, at length or a
// semicolon, or -1 if a field turns up in a second place. The counts are added to and sawA is only
// ever set, so the caller has to prepare both.
int DulEditMaskDateTime::CountLetters(int position, int length, bool strict, short* counts, bool& sawA) const
{
    const CString& mask = fInternalMask;
    bool fillSeen = false;
    int last = kNoField;
    int i = position;
    while (i < length && mask[i] != ';') {
        char c = mask[i];
        int next = i + DulCharAt(mask, i);
        int field = FieldOf(c);
        if (c == '"') {
            next = DulSkipQuoted(mask, i);
        } else if (c == '_' || c == '\\' || (c == '*' && !fillSeen)) {
            next = DulSkipPair(mask, i);
        } else if (field != kNoField) {
            // Strict wants the letters side by side; otherwise only another field in between
            // separates them. If d is a field letter, dd-d fails when strict and counts three when
            // not, while dd-mm-dd fails both ways.
            bool apart = strict ? i == 0 || mask[i - 1] != c : last != field;
            if (counts[field] > 0 && apart)
                return -1;
            ++counts[field];
            last = field;
        }
        sawA = sawA || c == 'A';
        fillSeen = fillSeen || c == '*';
        i = next;
    }
    // Skipping a quoted part or a pair can step beyond length, so the result is cut back to it.
    return std::min(i, length);
}
