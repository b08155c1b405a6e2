// Member values of any bytes for a column of any type: each value gives its
// own predicates (one, or two for dates) whose operand is one number or one
// literal with its quotes doubled, or the whole list is refused.
#include "ColumnConstraints.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// One single-quoted literal: quotes inside come in pairs.
bool IsOneLiteral(const std::string& text)
{
    if (text.size() < 2 || text.front() != '\'' || text.back() != '\'')
        return false;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == '\'' && text[++i] != '\'')
            return false;
    }
    return true;
}

bool IsOneNumber(const std::string& text)
{
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && text.find_first_of(" \t'") == std::string::npos;
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const auto type = static_cast<SqlDataType>(data[0] % (SqlNull + 1));
    CStringArray values;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    for (size_t at = 0; at <= rest.size();) {
        const size_t end = std::min(rest.find('\0', at), rest.size());
        values.Add(rest.substr(at, end - at).c_str());
        at = end + 1;
    }
    CStringArray texts;
    if (!mdlr::MakeConstraints(type, values, texts)) {
        Check(texts.GetSize() == 0);
        return 0;
    }
    const bool dates = type == SqlDate || type == SqlTimeStamp;
    Check(texts.GetSize() == values.GetSize() * (dates ? 2 : 1));
    for (int i = 0; i < texts.GetSize(); ++i) {
        const std::string text = static_cast<const char*>(texts[i]);
        const size_t blank = text.find(' ');
        Check(blank != std::string::npos);
        const std::string op = text.substr(0, blank);
        const std::string operand = text.substr(blank + 1);
        Check(op == "=" || (dates && (op == ">=" || op == "<=" || op == "<")));
        Check(IsOneLiteral(operand) || (!dates && IsOneNumber(operand)));
    }
    return 0;
}
