/*
 * Splits a mask's internal text into sections and carries cells to display text and back. Showing
 * a cell goes in two steps: its text is read and either swapped for the null or literal
 * replacement or wrapped in quotes, then FinalizeFormat resolves quotes, escapes, blanks and the
 * fill. Derived masks build their own quoted pattern and share that last step. fStatus is common
 * to all of this: applying or removing a mask resets it to Done first, and ApplyMaskToData turns
 * anything above Done into a data error.
 */
#include "DulEditMask.h"

#include "DulMaskScan.h"
#include "DulProfileInfo.h"

#include <KvProfile.h>
#include <mfc/CArchive.h>
#include <mfc/CArchiveException.h>

#include <algorithm>
#include <cstring>
#include <string>

IMPLEMENT_SERIAL(DulEditMask, CObject, 1)

using Status = DulEditMask::Status;

DulEditMask::DulEditMask() = default;

// Sections are not scanned here: during base construction the virtual InitEditMaskPart would reach
// only the base version, so a derived constructor calls SetEditMask itself.
DulEditMask::DulEditMask(const CString& internalMask) : fInternalMask(internalMask) {}

DulEditMask::~DulEditMask() = default;

CString DulEditMask::InternalizeEditMask(const CString& text)
{
    return text;
}

// The base mask has no section separator, so the first section takes the whole text and the scan
// ends.
short DulEditMask::InitEditMaskPart(short, short part, short length)
{
    fPartKind[part] = 0;
    return length;
}

void DulEditMask::SetEditMask()
{
    fPartCount = 0;
    // Section starts are 16-bit: a longer text is no mask.
    if (fInternalMask.GetLength() > 0x7FFF)
        fStatus = Invalid;
    short length = static_cast<short>(std::min(fInternalMask.GetLength(), 0x7FFF));
    short position = 0;
    // Text after the third section stays in the mask but gets no section of its own.
    while (fStatus != Invalid && position < length && fPartCount < kMaxParts) {
        short part = fPartCount++;
        fPartKind[part] = 0;
        fPartStart[part] = position;
        // Taking at least position + 1 guarantees progress even if an override returns a position
        // that does not advance.
        position = std::max<short>(InitEditMaskPart(position, part, length), position + 1);
    }
    // An invalid mask is left empty with no sections, so no half-scanned state remains.
    if (fStatus == Invalid) {
        fPartCount = 0;
        fInternalMask.Empty();
        fPartKind[0] = 0;
    }
}

void DulEditMask::SetNullValueReplacementText(const CString& text)
{
    fNullText = text;
}

void DulEditMask::SetStringLiteralReplacementText(const CString& literal, const CString& replacement)
{
    fLiteral = literal;
    fLiteralReplacement = replacement;
}

void DulEditMask::GetMaskReplacementTextInfo(CString& nullText, int& literalFlag, CString& literal,
                                             CString& replacement) const
{
    nullText = fNullText;
    literalFlag = fLiteral.IsEmpty() ? 0 : 1;
    literal = fLiteral;
    replacement = fLiteralReplacement;
}

void DulEditMask::GetEditMaskForDisplay(CString& out, int)
{
    out = fInternalMask;
}

short DulEditMask::ResolveWidth(const DulData& data, short width) const
{
    if (width >= 0)
        return width;
    // Added up as long and capped, since the sum may exceed a short: a mask of 10 and a display
    // size of 20 give 30, and anything above 32767 gives 32767.
    long total = fInternalMask.GetLength() + static_cast<long>(data.GetDisplaySize());
    return static_cast<short>(std::min<long>(total, 0x7FFF));
}

bool DulEditMask::ReadCellText(const DulData& data, long row, CString& text, int& isNull)
{
    isNull = 0;
    if (data.GetCData(text, isNull, row, nullptr, -1) != DulData::DataOk)
        return false;
    text.TrimRight(' ');
    return true;
}

bool DulEditMask::MatchesLiteral(const CString& text) const
{
    return !fLiteral.IsEmpty() && text.CompareNoCase(fLiteral) == 0;
}

CString DulEditMask::QuotedText(const CString& text)
{
    CString quoted = "\"";
    for (int i = 0; i < text.GetLength(); ++i) {
        // Resolve turns this pair back into a plain quote, so a"b is carried as "a\"b" instead of
        // ending the literal early.
        if (text[i] == '"')
            quoted += '\\';
        quoted += text[i];
    }
    return quoted + "\"";
}

Status DulEditMask::ApplyPlainText(CString& text, const DulData& data, long row, short width)
{
    int isNull = 0;
    if (!ReadCellText(data, row, text, isNull))
        return fStatus = Failed;
    if (isNull) {
        text = fNullText;
        // The status is not reset here, so the caller sets it beforehand. The width must be
        // resolved as well, because FinalizeFormat empties the text for a negative one.
        return fStatus;
    }
    text = QuotedText(text);
    FinalizeFormat(text, width);
    return fStatus;
}

Status DulEditMask::ApplyEditMask(CString& text, const DulData& data, long row, short width)
{
    fStatus = Done;
    // Must come before FinalizeFormat, which treats a negative width like 0 and returns an empty
    // text.
    width = ResolveWidth(data, width);
    int isNull = 0;
    if (!ReadCellText(data, row, text, isNull))
        return fStatus = Failed;
    // Replacement texts skip the layout pass: picture characters in them show as typed, and
    // neither the fill nor width 0 affects them.
    if (isNull)
        text = fNullText;
    else if (MatchesLiteral(text))
        text = fLiteralReplacement;
    else {
        text = QuotedText(text);
        FinalizeFormat(text, width);
    }
    return fStatus;
}

Status DulEditMask::RemoveEditMask(const CString& text, DulData& data, long row)
{
    fStatus = Done;
    // The word NULL in any case stores a null; other text goes to the column's own conversion.
    DulData::DataErrorStatus stored = text.CompareNoCase("NULL") == 0 ? data.SetNullValueAt(1, row)
                                                                      : data.SetValueAt(text, row);
    if (stored != DulData::DataOk)
        fStatus = Failed;
    return fStatus;
}

namespace {

// The first layout pass: picture characters resolved, the fill noted.
struct Pattern {
    std::string text;
    std::string fill;
    // A byte offset into the resolved text, not into the source; -1 while no fill was found.
    long fillPlace = -1;
};

// The length of the whole character at i of a text of length bytes.
int CharAt(const char* text, int i, int length)
{
    return DulCharLength(text + i, length - i);
}

void ResolveOutsideQuotes(const char* source, int length, int& i, Pattern& pattern)
{
    char c = source[i];
    // Measured as a whole UTF-8 character, so an escape, a skip or a fill never splits one. It is
    // 0 at the end of the text, where a trailing backslash then adds nothing.
    int follower = i + 1 < length ? CharAt(source, i + 1, length) : 0;
    switch (c) {
    case '#':
        ++i;
        return;
    case '?':
    case '_':
        pattern.text += ' ';
        // An underscore consumes the character after it and leaves one blank for both: "_)" gives
        // a single space.
        i += 1 + (c == '_' ? follower : 0);
        return;
    case '$':
        pattern.text.append(DulProfileInfo::CurrencySymbol(), DulProfileInfo::CurrencySymbol().GetLength());
        ++i;
        return;
    case '\\':
        pattern.text.append(source + i + 1, follower);
        i += 1 + follower;
        return;
    case '*':
        // Only the first star with a character after it sets the fill. Any other star falls
        // through to the copy below and is shown.
        if (pattern.fillPlace < 0 && follower > 0) {
            pattern.fill.assign(source + i + 1, follower);
            pattern.fillPlace = static_cast<long>(pattern.text.size());
            i += 1 + follower;
            return;
        }
        break;
    default:
        break;
    }
    int whole = CharAt(source, i, length);
    pattern.text.append(source + i, whole);
    i += whole;
}

Pattern Resolve(const char* source, int length)
{
    Pattern pattern;
    pattern.text.reserve(static_cast<size_t>(length) + 16);
    bool quoted = false;
    int i = 0;
    while (i < length) {
        char c = source[i];
        if (c == '"') {
            // The quote itself is dropped, and a quote that is never closed makes the rest of the
            // text literal.
            quoted = !quoted;
            ++i;
        } else if (quoted) {
            // Inside quotes only a backslash directly before a quote is an escape; before other
            // characters it is copied. Going byte by byte is fine, as UTF-8 trail bytes never
            // equal either sign.
            bool escapedQuote = c == '\\' && i + 1 < length && source[i + 1] == '"';
            pattern.text += escapedQuote ? '"' : c;
            i += escapedQuote ? 2 : 1;
        } else {
            ResolveOutsideQuotes(source, length, i, pattern);
        }
    }
    return pattern;
}

// Puts length bytes into text, in its own buffer when that is large enough.
void Assign(CString& text, const char* data, size_t length)
{
    char* buffer = text.GetBuffer(static_cast<int>(length));
    std::memcpy(buffer, data, length);
    text.ReleaseBuffer(static_cast<int>(length));
}

} // namespace

void DulEditMask::FinalizeFormat(CString& text, short width) const
{
    // A copy is needed because text is both the input and the buffer that the result is written
    // to.
    std::string source(static_cast<const char*>(text), static_cast<size_t>(text.GetLength()));
    FinalizeFormat(source, text, width);
}

void DulEditMask::FinalizeFormat(const std::string& source, CString& text, short width) const
{
    if (width <= 0) {
        text.Empty();
        return;
    }
    // The width only decides the fill: what the mask formats is never cut.
    if (source.find_first_of(kDulLayoutCharacters) == std::string::npos) {
        Assign(text, source.data(), source.size());
        return;
    }
    Pattern pattern = Resolve(source.data(), static_cast<int>(source.size()));
    // For "*-12" at width 5 the resolved text is "12" with the fill at place 0, so 3 dashes are
    // inserted and the result is "---12". Text already as wide as the width gets no fill.
    long missing = width - static_cast<long>(pattern.text.size());
    if (pattern.fillPlace >= 0 && missing > 0) {
        std::string fill;
        for (long k = 0; k < missing; ++k)
            fill += pattern.fill;
        pattern.text.insert(static_cast<size_t>(pattern.fillPlace), fill);
    }
    Assign(text, pattern.text.data(), pattern.text.size());
}

void DulEditMask::CheckLoadedCount(long count, long limit) const
{
    if (count < 0 || count > limit)
        AfxThrowArchiveException(CArchiveException::badIndex);
}

void DulEditMask::SerializeBase(CArchive& ar)
{
    // Reading must follow the writing order exactly. All three section slots are stored even when
    // unused, which keeps the record's shape fixed; the user-defined and deleted flags are not
    // stored.
    if (ar.IsStoring()) {
        ar << fInternalMask << static_cast<WORD>(fPartCount);
        for (int part = 0; part < kMaxParts; ++part)
            ar << static_cast<WORD>(fPartKind[part]) << static_cast<WORD>(fPartStart[part]);
        ar << fNullText << fLiteral << fLiteralReplacement;
        return;
    }
    WORD count = 0;
    ar >> fInternalMask >> count;
    CheckLoadedCount(count, kMaxParts);
    // Section starts are shorts, so a longer mask is refused before they are read.
    // CheckLoadedCount throws an archive exception.
    CheckLoadedCount(fInternalMask.GetLength(), 0x7FFF);
    fPartCount = static_cast<short>(count);
    for (int part = 0; part < kMaxParts; ++part) {
        WORD kind = 0, start = 0;
        ar >> kind >> start;
        // A start may equal the mask's length but not pass it.
        CheckLoadedCount(start, fInternalMask.GetLength());
        fPartKind[part] = kind;
        fPartStart[part] = static_cast<short>(start);
    }
    ar >> fNullText >> fLiteral >> fLiteralReplacement;
    fStatus = Done;
}

void DulEditMask::Serialize(CArchive& ar)
{
    SerializeBase(ar);
}

CString DulEditMask::ChangeProfile(const CString& name)
{
    // The caller keeps this name and hands it to RestoreProfile when its reads are finished.
    CString previous = KvProfile::ProfileName().toUtf8().constData();
    KvProfile::SetProfileName(QString::fromUtf8(static_cast<const char*>(name)));
    return previous;
}

void DulEditMask::RestoreProfile(const CString& name)
{
    KvProfile::SetProfileName(QString::fromUtf8(static_cast<const char*>(name)));
}

DulData::DataErrorStatus ApplyMaskToData(CString& text, const DulData& data, long row,
                                         DulEditMask* mask, short width)
{
    if (!mask)
        return DulData::DataInvalid;
    // Truncated counts as an error too, since every status above Done does.
    return mask->ApplyEditMask(text, data, row, width) > DulEditMask::Done ? DulData::DataInvalid
                                                                           : DulData::DataOk;
}
