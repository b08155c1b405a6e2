// The checks of names and answers before they reach a script or query.
#include "EssNameRules.h"

#include "EssRptTexts.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <cmath>
#include <string>

namespace EssNameRules {

// An empty name passes, and so does one of exactly kMaximumName bytes; one byte more is refused.
// The message is written on refusal only.
bool CheckQuoted(const CString& name, CString& message)
{
    if (name.GetLength() > kMaximumName) {
        message = EssRptTexts::Format(kEssRptNameTooLong, {name, std::to_string(kMaximumName).c_str()});
        return false;
    }
    for (int i = 0; i < name.GetLength(); ++i) {
        // Without the cast, a byte above 0x7F could be negative where char is signed and would be
        // refused as a control character.
        const auto c = static_cast<unsigned char>(name[i]);
        if (c == '"' || c < 0x20 || c == 0x7F) {
            message = EssRptTexts::Format(kEssRptNameNotQuotable, {name});
            return false;
        }
    }
    return true;
}

bool CheckBare(const CString& name, CString& message)
{
    // An empty name starts as not bare, so it skips the loop and is refused.
    bool bare = !name.IsEmpty();
    for (int i = 0; bare && i < name.GetLength(); ++i) {
        const char c = name[i];
        bare = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    }
    if (!bare)
        message = EssRptTexts::Format(kEssRptNotBareName, {name});
    return bare;
}

bool ReadNumber(const CString& answer, double& value, CString& message)
{
    const char* begin = answer;
    const char* end = begin + answer.GetLength();
    const auto [stop, error] = std::from_chars(begin, end, value);
    // The stop test refuses text after the number, so "1,5" fails at the comma; the finite test
    // refuses "inf", which from_chars accepts.
    if (answer.IsEmpty() || error != std::errc() || stop != end || !std::isfinite(value)) {
        message = EssRptTexts::Format(kEssRptNotOneNumber, {answer});
        return false;
    }
    return true;
}

bool ReadCell(std::string_view text, double& value)
{
    if (text.empty())
        return false;
    // A cell that is a plain number whole reads the same either way; the C
    // library takes the rest (signs, spaces, hexadecimal, text after a number).
    const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
    if (read.ec == std::errc() && read.ptr == text.data() + text.size())
        return true;
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    // Reached by "+5", which from_chars refuses and strtod_l reads as 5, and by "12abc", which
    // gives 12. A text without a number gives 0 and still returns true. The copy supplies the
    // terminator a string_view may lack.
    value = strtod_l(std::string(text).c_str(), nullptr, c);
    return true;
}

CString FormatNumber(double value)
{
    char text[64];
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written as 0.3.
    const auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::general, 15);
    return CString(text, static_cast<int>(result.ptr - text));
}

} // namespace EssNameRules
