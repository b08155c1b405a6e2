// Catalogue texts filled with their argument.
#include "sqlmessages.h"

#include "languagelibrary.h"

#include <cstdio>

namespace sqlmsg {
namespace {

constexpr int kFormatSize = 129; // catalogue formats are read to 128 characters

// Cuts to 511 bytes, which leaves one byte of the buffer size for a terminating NUL.
std::string fit(std::string s)
{
    if (s.size() > size_t(ErrorBufferSize - 1))
        s.resize(size_t(ErrorBufferSize - 1));
    return s;
}

} // namespace

std::string text(int id)
{
    char format[kFormatSize];
    LoadDriverString(id, format, sizeof format);
    return format;
}

// Only the first %1s is replaced; a format without one comes back without the argument.
std::string text(int id, const std::string& argument)
{
    std::string format = text(id);
    auto at = format.find("%1s");
    if (at != std::string::npos)
        format.replace(at, 3, argument);
    return fit(format);
}

// The number goes in as decimal text, so a limit of 200 fills %1s with "200".
std::string text(int id, int argument)
{
    return text(id, std::to_string(argument));
}

} // namespace sqlmsg
