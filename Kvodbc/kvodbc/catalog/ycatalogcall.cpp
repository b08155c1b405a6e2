#include "ycatalogcall.h"

#include <cstring>

std::optional<std::string> YCatalogText(const unsigned char* text, int16_t length)
{
    if (!text)
        return std::nullopt;
    const char* p = reinterpret_cast<const char*>(text);
    // The Driver Manager refuses lengths below -3 and other negatives.
    size_t n = length == -3 ? strnlen(p, 32767) : static_cast<size_t>(length < 0 ? 0 : length);
    return std::string(p, n);
}
