/*
 * Formats date, time and timestamp values through the internal mask and reads text back into
 * values. ApplyEditMask settles the cases that need no picture (no rows, another kind of column,
 * null, the replaced literal) and passes the rest to FormatValue, where WritePicture puts the
 * parts in and FinalizeFormat lays the result out. WritePicture therefore leaves quotes, fills and
 * some escapes in its output for that second pass. CountLetters steps over quotes and pairs by the
 * same rules, so the two must change together. The clock used by parsing is one for the whole
 * process.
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
#include <iterator>
#include <memory>
#include <string>

IMPLEMENT_DYNAMIC(DulEditMaskDateTime, DulEditMask)

using Status = DulEditMask::Status;

namespace {

std::time_t (*g_clock)() = nullptr;

// Appends value in decimal, with leading zeros to digits places.
void AppendNumber(std::string& out, unsigned value, int digits)
{
    // Digits come out lowest first and are turned round at the end. The do loop makes 0 give at
    // least one digit; 7 with two places gives "07".
    char reversed[16];
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value && count < 16);
    while (count < digits && count < 16)
        reversed[count++] = '0';
    while (count > 0)
        out += reversed[--count];
}

std::string Number(unsigned value, int digits)
{
    std::string text;
    AppendNumber(text, value, digits);
    return text;
}

// A separator as literal characters the layout pass copies as they are.
void AppendLiteral(std::string& out, const CString& text)
{
    // Steps by character length, so the later bytes of a longer character are not tested as layout
    // characters.
    for (int i = 0; i < text.GetLength(); i += DulCharAt(text, i)) {
        if (DulIsLayoutCharacter(text[i]))
            out += '\\';
        out.append(static_cast<const char*>(text) + i, DulCharAt(text, i));
    }
}

// The fraction (billionths) to at most places digits, trailing zeros cut; a
// fraction that rounds up to a whole second shows nines.
std::string FractionDigits(unsigned long fraction, int places)
{
    places = std::min(places, 9);
    unsigned long unit = 1;
    for (int k = places; k < 9; ++k)
        unit *= 10;
    // For three places unit is 1000000: 123456789 gives 123, and 999700000 gives 1000, which
    // reaches whole and shows "999", so no carry into the seconds is needed.
    unsigned long rounded = (fraction + unit / 2) / unit;
    unsigned long whole = 1000000000UL / unit;
    std::string digits = rounded >= whole ? std::string(places, '9') : Number(static_cast<unsigned>(rounded), places);
    // A fraction of only zeros finds nothing; npos + 1 wraps to 0 and the text becomes empty,
    // which EmptyFractionFollows looks for.
    digits.erase(digits.find_last_not_of('0') + 1);
    return digits;
}

std::string EraText(const TIMESTAMP_STRUCT& value, int field, int run)
{
    static const char* const forms[] = {"", "g", "gg", "ggg"};
    // A single r asks for the era year alone, two or more put the era's full name before it.
    // Longer g runs are cut to 3, the last entry of forms.
    CString form = field == kEraNameField ? CString(forms[std::min(run, 3)])
                   : field == kEraYearNamedField && run >= 2 ? CString("r") : CString();
    short eraYear = 0;
    CString name;
    // No era, as before 1900: the western year stands in for whichever era field was asked.
    if (!DulEditMaskDate::ApplyJapanCalender(value.year, value.month, value.day, eraYear, name, form))
        return Number(static_cast<unsigned>(value.year), 4);
    std::string named(name, static_cast<size_t>(name.GetLength()));
    if (field == kEraNameField)
        return named;
    if (field == kEraYearNamedField)
        return named + Number(static_cast<unsigned>(eraYear), 2);
    return Number(static_cast<unsigned>(eraYear), std::min(run, 2));
}

// Appends one field of run letters.
void AppendField(std::string& out, const TIMESTAMP_STRUCT& value, int field, int run, bool amPm)
{
    int digits = std::min(run, 2);
    switch (field) {
    case kYearField:
        // One or two letters show the last two digits of the year, 2007 as "07"; three or more
        // show four.
        if (run >= 3)
            AppendNumber(out, static_cast<unsigned>(value.year), 4);
        else
            AppendNumber(out, static_cast<unsigned>(value.year) % 100, 2);
        return;
    case kMonthField: return AppendNumber(out, value.month, digits);
    case kDayField: return AppendNumber(out, value.day, digits);
    case kHourField: return AppendNumber(out, amPm && value.hour > 12 ? value.hour - 12u : value.hour, digits);
    case kMinuteField: return AppendNumber(out, value.minute, digits);
    case kSecondField: return AppendNumber(out, value.second, digits);
    case kFractionField:
        out += FractionDigits(value.fraction, run);
        return;
    default:
        out += EraText(value, field, run);
    }
}

const CString& SeparatorOf(char c)
{
    return c == '-' ? DulProfileInfo::DateSeparator()
           : c == ':' ? DulProfileInfo::TimeSeparator()
                      : DulProfileInfo::DecimalSeparator();
}

} // namespace

void DulEditMaskDateTime::SetClock(std::time_t (*now)())
{
    g_clock = now;
}

// A point before fraction letters that show no digit is left out.
static bool EmptyFractionFollows(const CString& mask, int next, unsigned long fraction)
{
    // With "ss.nnn" and a fraction of 0 the seconds would end in a bare point. A point with no n
    // behind it is kept.
    int run = 0;
    while (next + run < mask.GetLength() && mask[next + run] == 'n')
        ++run;
    return run > 0 && FractionDigits(fraction, run).empty();
}

void DulEditMaskDateTime::ApplyFormat(CString& text, TIMESTAMP_STRUCT& value)
{
    std::string out;
    WritePicture(out, value);
    text += CString(out.data(), static_cast<int>(out.size()));
}

void DulEditMaskDateTime::WritePicture(std::string& out, const TIMESTAMP_STRUCT& value) const
{
    const CString& mask = fInternalMask;
    const char* letters = mask;
    int length = mask.GetLength();
    bool fillSeen = false;
    int i = 0;
    // Writes the first section only. A ";" inside quotes or behind a backslash is stepped over
    // with its run and does not end the section.
    while (i < length && letters[i] != ';') {
        char c = letters[i];
        int next = i + DulCharLength(letters + i, length - i);
        int field = FieldOf(c);
        if (c == '\\' && next < length && !DulIsLayoutCharacter(letters[next])) {
            // A literal the layout pass would copy as it is.
            next = DulSkipPair(mask, i);
            out.append(letters + i + 1, next - i - 1);
        } else if (c == '"' || c == '\\' || (c == '*' && !fillSeen)) {
            next = c == '"' ? DulSkipQuoted(mask, i) : DulSkipPair(mask, i);
            out.append(letters + i, next - i);
        } else if (c == '_') {
            next = DulSkipPair(mask, i);
            out += ' ';
        } else if (field != kNoField) {
            while (next < length && letters[next] == c)
                ++next;
            AppendField(out, value, field, next - i, fAmPm);
        } else if (fAmPm && std::strncmp(letters + i, "AM/PM", 5) == 0) {
            next = i + 5;
            const CString& symbol = value.hour < 12 ? DulProfileInfo::MorningSymbol()
                                                     : DulProfileInfo::AfternoonSymbol();
            // The profile's symbol may hold layout characters, so it goes through AppendLiteral;
            // an empty one falls back to AM or PM.
            AppendLiteral(out, symbol.IsEmpty() ? CString(value.hour < 12 ? "AM" : "PM") : symbol);
        } else if (IsSeparator(c)) {
            if (!(c == '.' && EmptyFractionFollows(mask, next, value.fraction)))
                AppendLiteral(out, SeparatorOf(c));
        } else {
            out.append(letters + i, next - i);
        }
        fillSeen = fillSeen || c == '*';
        i = next;
    }
}

Status DulEditMaskDateTime::FormatValue(CString& text, const TIMESTAMP_STRUCT& value, unsigned short scale,
                                        short width)
{
    fStatus = Done;
    std::string out;
    out.reserve(64);
    if (fInternalMask.IsEmpty()) {
        // An empty or invalid mask shows the locale's format.
        std::unique_ptr<DulEditMaskDateTime> locale(MakeFromUserText(LocaleFormat(scale)));
        // A locale format that yields no mask part can't be written, so the call ends here with
        // text untouched.
        if (locale->fPartCount == 0)
            return fStatus = Invalid;
        locale->WritePicture(out, value);
    } else {
        WritePicture(out, value);
    }
    FinalizeFormat(out, text, width);
    return fStatus;
}

Status DulEditMaskDateTime::ApplyEditMask(CString& text, const DulData& data, long row, short width)
{
    fStatus = Done;
    width = ResolveWidth(data, width);
    text.Empty();
    if (data.GetRowCount() == 0)
        return fStatus = Failed;
    // A column whose category the mask doesn't handle is shown as plain text rather than refused.
    if (!HandlesCategory(data.DataTypeCategory()))
        return ApplyPlainText(text, data, row, width);
    TIMESTAMP_STRUCT value{};
    int isNull = 0;
    // A failed read counts only when the cell isn't null: a null shows fNullText whatever the read
    // returned.
    if (data.GetCData(value, isNull, row) != DulData::DataOk && !isNull)
        return fStatus = Failed;
    if (isNull) {
        text = fNullText;
        return fStatus;
    }
    TIMESTAMP_STRUCT literal{};
    // The literal is read as a value and compared by SameValue, so its spelling need not match the
    // cell's; a literal that can't be read is passed over. The replacement isn't laid out to
    // width.
    if (!fLiteral.IsEmpty() &&
        ConvertStringToTimeStamp(fLiteral, GetTypeConst(), literal, data.GetScale(), data.GetPrecision(), 0) &&
        SameValue(literal, value)) {
        text = fLiteralReplacement;
        return fStatus;
    }
    return FormatValue(text, value, data.GetScale(), width);
}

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
            // An escaped character is shown without its backslash; a "_" pair keeps both
            // characters.
            out += c == '\\' ? DulCharText(mask, i + 1) : mask.Mid(i, next - i);
        } else if (type == Time && mask.Mid(i, 5) == "AM/PM") {
            next = i + 5;
            const CString& am = DulProfileInfo::MorningSymbol();
            const CString& pm = DulProfileInfo::AfternoonSymbol();
            out += am.IsEmpty() || pm.IsEmpty() ? CString("AM/PM") : am + "/" + pm;
        } else if (type == Date && std::strchr("-./:", c)) {
            // All four marks show as the profile's date separator, so "dd-MM-yyyy" reads
            // "dd/MM/yyyy" where that is "/".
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

// Builds a column and an empty mask of the type, lets the mask read the trimmed text into row 0,
// and takes the value out of the column again. If the mask can't read the text, the column's own
// SetValueAt gets a try. The result is 1 only for a value that reads back and is not null; a type
// other than the three gives 0 at once.
int DulEditMask::ConvertStringToTimeStamp(const CString& text, Type type, TIMESTAMP_STRUCT& value,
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

// The caller keeps fillSeen: only the first "*" begins a fill pair, later ones are escaped.
int DulEditMaskDateTime::InternalLiteral(const CString& text, int i, bool fillSeen, CString& internal)
{
    const char c = text[i];
    if (c == '\\' || c == '_' || (c == '*' && !fillSeen)) {
        const int next = DulSkipPair(text, i);
        internal += text.Mid(i, next - i);
        return next;
    }
    const int next = i + DulCharAt(text, i);
    internal += c == ' ' ? CString(' ') : "\\" + text.Mid(i, next - i);
    return next;
}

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
            // "yy-yy" shows the difference: strict sees "-" before the third y and refuses it,
            // otherwise last is still the year and the count reaches 4.
            bool apart = strict ? i == 0 || mask[i - 1] != c : last != field;
            if (counts[field] > 0 && apart)
                return -1;
            ++counts[field];
            last = field;
        }
        // An A inside quotes or behind a backslash is stepped over, so sawA tells of a bare one.
        sawA = sawA || c == 'A';
        fillSeen = fillSeen || c == '*';
        i = next;
    }
    // Keeps the end within length if the last step went past it.
    return std::min(i, length);
}
