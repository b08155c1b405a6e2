/*
 * Converts numeric edit masks between the user's form, with the profile's separators and currency
 * symbol, and an internal form with fixed characters, and works out what each section asks for.
 * Typed text is converted first; the section scans read only the internal mask. InitEditMaskPart
 * handles one section per call: it finds the end, counts placeholders, then settles the kind,
 * leaving the results in fParts and fPartKind and setting fStatus to Invalid for a contradictory
 * section. GetEditMaskForDisplay goes back to the user's form.
 */
#include "DulEditMaskNumeric.h"

#include "DulMaskScan.h"
#include "DulProfileInfo.h"

#include <mfc/CArchive.h>

#include <algorithm>
#include <cstring>

IMPLEMENT_SERIAL(DulEditMaskNumeric, DulEditMask, 1)

DulEditMaskNumeric::DulEditMaskNumeric()
{
    fPartCount = 1;
}

DulEditMaskNumeric::DulEditMaskNumeric(const CString& text, int internal)
{
    // Has to be in place before SetEditMask, because the section scans read it.
    fInternalMask = internal ? text : InternalizeEditMask(text);
    SetEditMask();
}

void DulEditMaskNumeric::Serialize(CArchive& ar)
{
    // Comes first because the checks below need the length of the loaded mask.
    SerializeBase(ar);
    for (Part& part : fParts) {
        if (ar.IsStoring()) {
            ar << static_cast<WORD>(part.digits) << static_cast<WORD>(part.hasPoint)
               << static_cast<WORD>(part.decimals) << static_cast<WORD>(part.minDecimals)
               << static_cast<WORD>(part.scaling) << static_cast<WORD>(part.grouping);
            continue;
        }
        WORD values[6] = {};
        for (WORD& value : values) {
            ar >> value;
            // These are flags or counts of characters in the mask, so none can exceed its length.
            CheckLoadedCount(value, fInternalMask.GetLength());
        }
        // The order must match the one used for storing, or saved masks load with their counts
        // mixed up.
        part = {static_cast<short>(values[0]), values[1], static_cast<short>(values[2]),
                static_cast<short>(values[3]), static_cast<short>(values[4]), values[5]};
    }
    if (ar.IsLoading())
        for (int kind : fPartKind)
            CheckLoadedCount(kind, Number);
}

namespace {

// The user's form of one character outside quotes, in internal form.
CString InternalCharacter(const CString& text, int& i, bool& fillSeen)
{
    const CString& currency = DulProfileInfo::CurrencySymbol();
    char c = text[i];
    if (std::strchr("0#?%+-;", c)) {
        ++i;
        return CString(c);
    }
    // With a comma as decimal and a dot as thousand separator, "#.##0,00" becomes "#,##0.00" here.
    if (c == DulProfileInfo::DecimalSeparator()[0]) {
        ++i;
        return ".";
    }
    if (c == DulProfileInfo::ThousandSeparator()[0]) {
        ++i;
        return ",";
    }
    if (!currency.IsEmpty() && text.Mid(i, currency.GetLength()) == currency) {
        i += currency.GetLength();
        return "$";
    }
    bool sign = i + 1 < text.GetLength() && (text[i + 1] == '+' || text[i + 1] == '-');
    // A small e always starts an exponent, a capital E only before a sign; otherwise it ends up as
    // a literal below.
    if (c == 'e' || (c == 'E' && sign)) {
        CString exponent = "E" + DulCharText(text, i + 1);
        i = DulSkipPair(text, i);
        return exponent;
    }
    if (c == '_' || c == '\\' || (c == '*' && !fillSeen)) {
        fillSeen = fillSeen || c == '*';
        int start = i;
        i = DulSkipPair(text, i);
        return text.Mid(start, i - start);
    }
    // Whatever has no meaning in a mask is escaped as a whole character, so a typed "(" becomes
    // "\(" and the scans skip it.
    int length = DulCharAt(text, i);
    CString escaped = "\\" + text.Mid(i, length);
    i += length;
    return escaped;
}

} // namespace

CString DulEditMaskNumeric::InternalizeEditMask(const CString& text)
{
    CString internal;
    bool fillSeen = false;
    int i = 0;
    while (i < text.GetLength()) {
        if (text[i] == '"') {
            int end = DulSkipQuoted(text, i);
            internal += text.Mid(i, end - i);
            i = end;
        } else {
            internal += InternalCharacter(text, i, fillSeen);
        }
    }
    return internal;
}

// Gives the index of the section's closing semicolon, or the mask length for the last section.
// Quoted and escaped semicolons are stepped over, so they stay literal text.
int DulEditMaskNumeric::SectionEnd(int part) const
{
    int end = fPartStart[part];
    int length = fInternalMask.GetLength();
    while (end < length && fInternalMask[end] != ';') {
        char c = fInternalMask[end];
        end = c == '"' ? DulSkipQuoted(fInternalMask, end)
              : c == '\\' || c == '_' || c == '*' ? DulSkipPair(fInternalMask, end)
                                                  : end + 1;
    }
    return std::min(end, length);
}

// Digit placeholders, point, decimals; returns the last placeholder's index.
int DulEditMaskNumeric::ScanPlaceholders(int part, int start, int end)
{
    Part& section = fParts[part];
    // Clears earlier counts, since the loop only adds to them.
    section = Part();
    int lastPlaceholder = -1;
    bool exponent = false, fillSeen = false;
    int i = start;
    while (i < end) {
        char c = fInternalMask[i];
        int next = i + 1;
        if (c == '"')
            next = DulSkipQuoted(fInternalMask, i);
        else if (c == '\\' || c == '_' || (c == '*' && !fillSeen))
            next = DulSkipPair(fInternalMask, i);
        else if (c == 'E' && i + 1 < end && (fInternalMask[i + 1] == '+' || fInternalMask[i + 1] == '-'))
            exponent = true;
        else if (c == '.')
            section.hasPoint = 1;
        else if (!exponent && (c == '#' || c == '0' || c == '?')) {
            ++section.digits;
            lastPlaceholder = i;
            if (section.hasPoint) {
                ++section.decimals;
                if (c == '0')
                    section.minDecimals = section.decimals;
            }
        }
        fillSeen = fillSeen || c == '*';
        i = next;
    }
    return lastPlaceholder;
}

// Kinds, grouping and scaling commas; false for a mask that is no mask.
bool DulEditMaskNumeric::ScanKinds(int part, int start, int end, int lastPlaceholder)
{
    Part& section = fParts[part];
    int& kind = fPartKind[part];
    bool point = false, exponent = false;
    int i = start;
    while (i < end) {
        char c = fInternalMask[i];
        int next = i + 1;
        if (c == '"')
            next = DulSkipQuoted(fInternalMask, i);
        else if (c == '*' || c == '\\' || c == '_')
            next = DulSkipPair(fInternalMask, i);
        else if (c == '$' || c == '%') {
            int wanted = c == '$' ? Currency : Percent;
            // A section has one kind: repeating the same sign is fine, but "$0%" is refused.
            if (kind != Unset && kind != wanted)
                return false;
            kind = wanted;
        } else if (c == 'E' && i + 2 < end && (fInternalMask[i + 1] == '+' || fInternalMask[i + 1] == '-')) {
            // An exponent needs a placeholder before it, as counted by ScanPlaceholders, and
            // cannot be combined with currency or percent.
            if (section.digits == 0 || (kind != Unset && kind != Scientific))
                return false;
            kind = Scientific;
            exponent = true;
        } else if (c == '.') {
            if (point || exponent)
                return false;
            point = true;
        } else if (c == ',') {
            // The place of the comma decides its meaning. In "#,##0,," the last placeholder is at
            // 4, so the comma at 1 turns on grouping and those at 5 and 6 make scaling 2.
            if (i <= lastPlaceholder)
                section.grouping = 1;
            else
                ++section.scaling;
        }
        i = std::min(next, end);
    }
    return true;
}

short DulEditMaskNumeric::InitEditMaskPart(short position, short part, short length)
{
    // SectionEnd starts from this value, so it is stored before the call.
    fPartStart[part] = position;
    int end = std::min<int>(SectionEnd(part), length);
    int lastPlaceholder = ScanPlaceholders(part, position, end);
    // An empty section, such as the middle one of "0;;0", is valid and counts as a plain number.
    if (end == position)
        fPartKind[part] = Number;
    else if (!ScanKinds(part, position, end, lastPlaceholder))
        fStatus = Invalid;
    if (fStatus != Invalid && fPartKind[part] == Unset)
        fPartKind[part] = Number;
    // Steps past the semicolon to the start of the next section: "0.00;0" returns 5 for its first.
    // After the last section the result is beyond the mask length.
    return static_cast<short>(end + 1);
}

void DulEditMaskNumeric::GetEditMaskForDisplay(CString& out, int plain)
{
    out.Empty();
    int i = 0;
    while (i < fInternalMask.GetLength()) {
        char c = fInternalMask[i];
        int next = i + DulCharAt(fInternalMask, i);
        if (c == '"') {
            next = DulSkipQuoted(fInternalMask, i);
            out += fInternalMask.Mid(i, next - i);
        } else if (c == '$') {
            // The currency symbol is quoted for the Japanese calendar unless the caller asks for
            // plain text.
            bool quote = !plain && DulProfileInfo::JapaneseCalendar();
            out += quote ? QuotedText(DulProfileInfo::CurrencySymbol()) : DulProfileInfo::CurrencySymbol();
        } else if (c == ',' || c == '.') {
            out += c == ',' ? DulProfileInfo::ThousandSeparator() : DulProfileInfo::DecimalSeparator();
        } else if (c == '\\') {
            // Drops the backslash that InternalizeEditMask added, so "\(0\)" is shown as "(0)".
            next = DulSkipPair(fInternalMask, i);
            out += DulCharText(fInternalMask, i + 1);
        } else {
            // The pair is copied together, so its second character is not translated as a
            // separator or currency sign.
            if (c == '_')
                next = DulSkipPair(fInternalMask, i);
            out += fInternalMask.Mid(i, next - i);
        }
        i = next;
    }
    // An empty mask still shows something: "0." where the decimal separator is a dot.
    if (out.IsEmpty())
        out = "0" + DulProfileInfo::DecimalSeparator();
}
