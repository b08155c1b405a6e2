// TunerRawMessage: identifier numbers, the substitution values and the
// wrapping of second-level texts.
#include "TunerRawMessage.h"

#include <DulString.h>

#include <algorithm>

namespace {

// A position in this table is the message's number, and QueryTuner::CollectStatistics switches on
// those numbers, so the order must stay. UnknownMessage is 22, the count of entries, and has to
// move up if an identifier is appended.
const char* const kMessageIds[] = {"CPI4321", "CPI4322", "CPI4323", "CPI4324", "CPI4325", "CPI4326",
                                   "CPI4327", "CPI4329", "CPI432A", "CPI432C", "CPI432D", "CPI432E",
                                   "CPI4330", "CPF427F", "DUL6203", "DUL6204", "DUL6205", "DUL6206",
                                   "DUL6207", "DUL6208", "DUL6209", "SQL0666"};

// The prefix goes once before a piece's first line; lineBreak goes between its wrapped lines and
// carries their indent.
struct FormatRule {
    const char* prefix;
    const char* lineBreak;
};

// Indexed by FormatType. A paragraph has its first line indented deeper than the rest, a bullet
// the other way round.
const FormatRule kFormats[] = {
    {"", "\r\n"},
    {"", "\r\n\t"},
    {"\t\t", "\r\n\t"},
    {"\t", "\r\n\t\t"},
};

// The bytes of the UTF-8 character at i, never past the end.
int CharacterLength(const CString& text, int i)
{
    // Plain char may be signed, and a lead byte such as 0xC3 would then compare as negative.
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    int end = i + 1;
    // Stops at a byte that does not continue the character, so 0xE2 followed by 'A' counts as one
    // byte and 'A' is kept as its own character.
    while (end < i + length && end < text.GetLength() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
    return end - i;
}

// Where the line from start ends: the first byte that does not fit, or a
// line feed after the first byte; the text's length when all of it fits.
int LineEnd(const CString& text, int start, int width, int& lastBlank)
{
    lastBlank = -1;
    int i = start;
    while (i < text.GetLength()) {
        // A line feed at start is the one the previous line was cut at; ending there again would
        // leave WrapLine at the same place forever.
        if (text[i] == '\n' && i > start)
            return i;
        const int length = CharacterLength(text, i);
        // The first character is taken even when it is wider than the line, so a width of 0 still
        // moves forward.
        if (i - start + length > width && i > start)
            return i;
        if (text[i] == ' ')
            lastBlank = i;
        i += length;
    }
    return i;
}

} // namespace

TunerRawMessage::TunerRawMessage(const CString& id, const CString& summary, const CString& details,
                                 const CString& rawData)
    : m_idNumber(MessageIDToIDNumber(id)), m_id(id), m_summary(summary), m_details(details)
{
    SeparateString(DulString(rawData), " / ", m_rawData);
}

CString TunerRawMessage::RawData(int i) const
{
    return i >= 0 && i < m_rawData.GetSize() ? m_rawData[i] : CString();
}

TunerRawMessage::RawMessageId TunerRawMessage::MessageIDToIDNumber(const CString& id)
{
    for (int i = 0; i < int(std::size(kMessageIds)); ++i)
        if (id == kMessageIds[i])
            return static_cast<RawMessageId>(i);
    return UnknownMessage;
}

// Pieces keep their positions because empty ones are added too: "1 /  / 3" gives "1", "" and "3".
// RawData's fixed indexes depend on that.
void TunerRawMessage::SeparateString(const DulString& text, const CString& separator, CStringArray& out)
{
    out.RemoveAll();
    const CString whole = text;
    int pieceStart = 0;
    int found = separator.IsEmpty() ? -1 : whole.Find(separator, 0);
    while (found >= 0) {
        out.Add(whole.Mid(pieceStart, found - pieceStart));
        pieceStart = found + separator.GetLength();
        // In "a / / b" the second " / " begins at 3, inside the first one's end at 4, so it is
        // passed over and the pieces are "a" and "/ b".
        found = whole.Find(separator, found + 1);
        while (found >= 0 && found < pieceStart) // an overlapping occurrence starts a piece of its own
            found = whole.Find(separator, found + 1);
    }
    const CString rest = whole.Mid(pieceStart);
    if (!rest.IsEmpty())
        out.Add(rest);
}

// The blank belongs to the code, so "&Name" stays plain text. Near the end of the text Mid returns
// fewer than three characters, which match nothing.
TunerRawMessage::FormatType TunerRawMessage::GetFormatType(const CString& text, int position)
{
    const CString code = text.Mid(position, 3);
    if (code == "&N ")
        return FormatNewLine;
    if (code == "&P ")
        return FormatParagraph;
    if (code == "&B ")
        return FormatBullet;
    return FormatPlain;
}

// An empty piece gets no prefix either, which lets FormatedDetails drop it instead of adding a
// line of tabs.
CString TunerRawMessage::ApplyFormatting(const CString& text, FormatType type, int width)
{
    if (text.IsEmpty())
        return text;
    return CString(kFormats[type].prefix) + WrapLine(text, width, kFormats[type].lineBreak);
}

// A code governs the piece after it. "Intro&N One&P Two" becomes "Intro", "One" and "Two", the
// last behind two tabs, each on its own line.
CString TunerRawMessage::FormatedDetails(int width) const
{
    CString result;
    auto add = [&](const CString& formatted) {
        if (formatted.IsEmpty())
            return;
        if (!result.IsEmpty())
            result += "\r\n";
        result += formatted;
    };
    FormatType type = FormatPlain;
    int segmentStart = 0;
    for (int i = 0; i < m_details.GetLength(); ++i) {
        const FormatType code = m_details[i] == '&' ? GetFormatType(m_details, i) : FormatPlain;
        if (code == FormatPlain)
            continue;
        // The piece before this code is still formatted with the code that opened it, so this must
        // come before type changes.
        add(ApplyFormatting(m_details.Mid(segmentStart, i - segmentStart), type, width));
        type = code;
        segmentStart = i + 3;
        // With the loop's own step this passes the three characters of the code.
        i += 2;
    }
    add(ApplyFormatting(m_details.Mid(segmentStart), type, width));
    return result + "\r\n";
}

// The width counts the text alone, not the tabs in lineBreak. "one two three" at width 7 gives
// "one two" and "three"; at width 6 the first line would end inside "two", so it is cut back to
// the blank, giving "one", "two" and "three".
CString TunerRawMessage::WrapLine(const CString& text, int width, const char* lineBreak)
{
    CString out;
    int start = 0;
    for (;;) {
        int lastBlank = -1;
        const int end = LineEnd(text, start, width, lastBlank);
        if (end >= text.GetLength())
            return out + text.Mid(start);
        int cut = end;
        // A blank at start itself is no use as a cut, since the line would come out empty. Without
        // a usable blank the word is broken at the width.
        if (text[end] != ' ' && text[end] != '\n' && lastBlank > start)
            cut = lastBlank;
        out += text.Mid(start, cut - start) + lineBreak;
        // Blanks at the cut are dropped, but a line feed stays and opens the next line.
        while (cut < text.GetLength() && text[cut] == ' ')
            ++cut;
        start = cut;
    }
}
