#include "XmlEscape.h"

#include "IDOMNode.h"

namespace {

const char kReplacementCharacter[] = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// A four-byte UTF-8 sequence at i becomes "&#N;": the UTF-8 writer of the
// local text encodes such characters surrogate by surrogate, which no
// parser accepts, while a reference reads back as the character itself.
bool AppendSupplementary(std::string& out, const unsigned char* s, int length, int& i)
{
    if (s[i] < 0xF0 || s[i] > 0xF4 || i + 3 >= length || !IsContinuation(s[i + 1])
        || !IsContinuation(s[i + 2]) || !IsContinuation(s[i + 3]))
        return false;
    const unsigned long cp = (s[i] & 0x07ul) << 18 | (s[i + 1] & 0x3Ful) << 12 | (s[i + 2] & 0x3Ful) << 6
        | (s[i + 3] & 0x3Ful);
    // Overlong or out-of-range forms are no characters; the UTF-8 writer
    // replaces them.
    if (cp < 0x10000 || cp > 0x10FFFF)
        return false;
    out += "&#" + std::to_string(cp) + ";";
    i += 3;
    return true;
}

// U+FFFE and U+FFFF are no characters to XML either.
bool IsNonCharacter(const unsigned char* s, int length, int i)
{
    return s[i] == 0xEF && i + 2 < length && s[i + 1] == 0xBF && (s[i + 2] == 0xBE || s[i + 2] == 0xBF);
}

void AppendEscaped(std::string& out, const CString& text, bool attribute)
{
    const auto* s = reinterpret_cast<const unsigned char*>(static_cast<const char*>(text));
    const int length = text.GetLength();
    for (int i = 0; i < length; ++i) {
        switch (s[i]) {
        case '&': out += IDOMNode::kEntityAmp; continue;
        case '<': out += IDOMNode::kEntityLT; continue;
        case '\r': out += "&#13;"; continue;
        case '>':
            if (i >= 2 && s[i - 1] == ']' && s[i - 2] == ']') {
                out += IDOMNode::kEntityGT;
                continue;
            }
            break;
        case '"':
            if (attribute) {
                out += "&quot;";
                continue;
            }
            break;
        case '\t':
        case '\n':
            if (attribute) {
                out += s[i] == '\t' ? "&#9;" : "&#10;";
                continue;
            }
            break;
        default:
            // Control characters have no form in XML 1.0, not even as a
            // reference; one would make the whole file unreadable.
            if (s[i] < 0x20) {
                out += kReplacementCharacter;
                continue;
            }
            if (IsNonCharacter(s, length, i)) {
                out += kReplacementCharacter;
                i += 2;
                continue;
            }
            if (AppendSupplementary(out, s, length, i))
                continue;
            break;
        }
        out += static_cast<char>(s[i]);
    }
}

} // namespace

void XmlAppendEscapedText(std::string& out, const CString& text)
{
    AppendEscaped(out, text, false);
}

void XmlAppendEscapedAttribute(std::string& out, const CString& value)
{
    AppendEscaped(out, value, true);
}
