// TunerRawMessage: one message of the host's query optimiser (identifier,
// first- and second-level text, substitution values) and the formatting of
// its second-level text for a window of a given width.
#pragma once

#include "KvsqlExport.h"

#include <mfc/Arrays.h>
#include <mfc/CString.h>

#include <cstdint>

class DulString;

class KVSQL_EXPORT TunerRawMessage {
public:
    enum RawMessageId : std::int32_t { UnknownMessage = 22 };
    enum FormatType : std::int32_t { FormatPlain = 0, FormatNewLine = 1, FormatParagraph = 2, FormatBullet = 3 };

    // rawData holds the substitution values joined by " / ".
    TunerRawMessage(const CString& id, const CString& summary, const CString& details, const CString& rawData);

    RawMessageId IdNumber() const { return m_idNumber; }
    const CString& IdString() const { return m_id; }
    const CString& Summary() const { return m_summary; }
    const CString& Details() const { return m_details; }
    void SetDetails(const CString& details) { m_details = details; }
    // Item i of the substitution values; empty past the last.
    CString RawData(int i) const;

    // The details cut at their formatting codes (&N, &P, &B), each piece
    // indented and wrapped by its code's rule, ending with a line break.
    CString FormatedDetails(int width) const;
    static FormatType GetFormatType(const CString& text, int position);
    static CString ApplyFormatting(const CString& text, FormatType type, int width);
    // Lines of at most width bytes, broken at blanks where one is, each
    // followed by lineBreak; every line takes at least one character and a
    // UTF-8 character is never split.
    static CString WrapLine(const CString& text, int width, const char* lineBreak);
    static RawMessageId MessageIDToIDNumber(const CString& id);
    // The pieces between separators (empty ones included) and the rest
    // after the last one when it is not empty.
    static void SeparateString(const DulString& text, const CString& separator, CStringArray& out);

private:
    RawMessageId m_idNumber;
    CString m_id;
    CString m_summary;
    CString m_details;
    CStringArray m_rawData;
};
