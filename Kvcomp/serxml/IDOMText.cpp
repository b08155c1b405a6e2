/*
 * Writes a text node escaped from its unescaped m_text, and replaces substrings in a CString
 * through one scan.
 */
#include "IDOMText.h"

#include "XmlEscape.h"

#include <cstring>
#include <string>

IDOMText::IDOMText(IDOMDocument* ownerDocument, const CString& text)
    : IDOMNode(ownerDocument), m_text(text)
{
}

int IDOMText::GetXmlString(CString& out, bool startPass) const
{
    if (!startPass) {
        out.Empty();
        return 0;
    }
    std::string text;
    XmlAppendEscapedText(text, m_text);
    out = CString(text.data(), static_cast<int>(text.size()));
    return out.GetLength();
}

void IDOMText::ReplaceTextA(CString& s, const char* find, const char* with)
{
    const size_t findLength = std::strlen(find);
    // An empty find would match without moving from forward, so the loop would not end.
    if (findLength == 0)
        return;
    const std::string source(s, s.GetLength());
    std::string result;
    size_t from = 0;
    for (size_t at = source.find(find, 0, findLength); at != std::string::npos;
         at = source.find(find, from, findLength)) {
        result.append(source, from, at - from);
        result += with;
        // Searching resumes after the match: replacing "aa" by "b" in "aaa" gives "ba".
        from = at + findLength;
    }
    // No match was found, so s stays untouched.
    if (from == 0)
        return;
    result.append(source, from, std::string::npos);
    s = CString(result.data(), static_cast<int>(result.size()));
}
