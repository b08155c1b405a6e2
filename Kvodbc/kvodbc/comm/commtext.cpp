/*
 * Copies a catalogue text to the result, putting an argument in place of each numbered placeholder
 * and its printf conversion.
 */
#include "commtext.h"

#include "languagelibrary.h"

#include <cstring>
#include <vector>

std::string FormatCommText(int32_t id, std::initializer_list<std::string> args)
{
    std::vector<std::string> values(args);
    char text[1024];
    if (LoadDriverString(id, text, sizeof text) == 0) {
        std::string fallback = "Message " + std::to_string(id);
        for (const std::string& v : values)
            fallback += " " + v;
        return fallback;
    }
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '9') {
            size_t index = static_cast<size_t>(p[1] - '1');
            p += 2;
            // Skip the printf conversion that follows the number.
            while (*p && std::strchr("-+ #0123456789.hlLzjt", *p))
                ++p;
            // A number beyond the arguments leaves nothing in the output.
            if (index < values.size())
                out += values[index];
            // The loop's own ++p steps over the conversion letter; at the end of the text it would
            // pass the terminator.
            if (!*p)
                break;
            continue;
        }
        out += *p;
    }
    return out;
}
