#include "kvconnect/KvConnectValue.h"

#include <algorithm>

namespace kvconnect {

bool NeedsBraces(std::string_view value)
{
    if (value.find_first_of(";{}") != std::string_view::npos)
        return true;
    // A reader that honours double quotes (the driver's) would run past the
    // next ";" after an unpaired one; paired quotes leave it where it was.
    if (std::count(value.begin(), value.end(), '"') % 2 != 0)
        return true;
    // Readers drop blanks around a plain value, and the driver skips every
    // "=" in front of one.
    return !value.empty() && (value.front() == ' ' || value.front() == '=' || value.back() == ' ');
}

std::string QuoteValue(std::string_view value)
{
    if (!NeedsBraces(value))
        return std::string(value);
    std::string quoted = "{";
    for (char c : value) {
        quoted += c;
        if (c == '}')
            quoted += '}';
    }
    return quoted + "}";
}

std::size_t ReadBracedValue(std::string_view text, std::size_t at, std::string& value)
{
    value.clear();
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] != '}') {
            value += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '}') {
            value += '}';
            ++i;
            continue;
        }
        return i + 1;
    }
    return std::string_view::npos;
}

} // namespace kvconnect
