// Data-type map definitions given to variable 126:
// "HOSTTYPE(length[,scale]) = TARGET" or "HOSTTYPE TARGET".
#include "yenv.h"

#include <cstdlib>
#include <string>

namespace {

// Returns s.size() when only characters of the set remain, which is still a valid start for substr
// and gives an empty string.
size_t SkipBlanks(const std::string& s, size_t i, const char* set)
{
    while (i < s.size() && std::string(set).find(s[i]) != std::string::npos)
        ++i;
    return i;
}

} // namespace

// "DECIMAL(9,2) = NUMERIC" gives host DECIMAL, length 9, scale 2 and target NUMERIC; "CHAR
// VARCHAR" keeps the unlimited length and any scale. Each failure posts a diagnostic before
// returning false.
bool YEnv::DefineTypeMapping(const char* text)
{
    if (!text) {
        PostError(2158, 1, false, 0, nullptr, 0);
        return false;
    }
    std::string s(text);
    size_t i = SkipBlanks(s, 0, " \t");
    std::string host;
    int32_t length = YDataTypeMap::kUnlimited;
    int16_t scale = YDataTypeMap::kAnyScale;
    if (s.find(')', i) != std::string::npos && s.find('(', i) != std::string::npos) {
        size_t open = s.find('(', i);
        host = s.substr(i, open - i);
        size_t close = s.find(')', open);
        std::string inside = s.substr(open + 1, close - open - 1);
        // strtol stops at the comma, so "9,2" reads as 9 here and the scale is parsed separately
        // from behind the comma.
        length = static_cast<int32_t>(std::strtol(inside.c_str(), nullptr, 10));
        size_t comma = inside.find(',');
        if (comma != std::string::npos)
            scale = static_cast<int16_t>(std::strtol(inside.c_str() + comma + 1, nullptr, 10));
        i = close + 1;
    } else {
        size_t end = s.find_first_of(" =", i);
        host = s.substr(i, end == std::string::npos ? std::string::npos : end - i);
        i = end == std::string::npos ? s.size() : end;
    }
    // Needed for blanks before the parenthesis: "CHAR (10)" leaves "CHAR " as the host.
    while (!host.empty() && (host.back() == ' ' || host.back() == '\t'))
        host.pop_back();
    // Must be read before SkipBlanks moves i. It tells "CHAR", where the text ends at the host
    // (origin 2), from "CHAR =", where only the target is lacking (origin 3).
    bool nothingAfter = i >= s.size();
    i = SkipBlanks(s, i, " =\t");
    std::string target = s.substr(i);
    while (!target.empty() && (target.back() == ' ' || target.back() == '\t'))
        target.pop_back();
    if (host.empty() || target.empty()) {
        PostError(2158, nothingAfter && !host.empty() ? 2 : 3, false, 0, nullptr, 0);
        return false;
    }
    if (!typeMap_.MapType(host.c_str(), target.c_str(), length, scale)) {
        PostError(2160, 1, false, 0, nullptr, 0);
        return false;
    }
    return true;
}
