// Reading and writing the members of the byte records clients send and
// are sent: a text up to its NUL within its slot, little-endian integers
// and doubles at their offsets.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace kvanalysis {

inline std::string recordText(const std::string& record, size_t offset, size_t size)
{
    const std::string slot = record.substr(offset, size);
    return slot.substr(0, slot.find('\0'));
}

inline long long recordInteger(const std::string& record, size_t offset, size_t size, bool isSigned)
{
    uint64_t bits = 0;
    std::memcpy(&bits, record.data() + offset, size);
    if (!isSigned || size == 8)
        return static_cast<long long>(bits);
    const int shift = 64 - 8 * static_cast<int>(size);
    return static_cast<int64_t>(bits << shift) >> shift;
}

inline std::string recordReal(const std::string& record, size_t offset)
{
    double value = 0;
    std::memcpy(&value, record.data() + offset, sizeof value);
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

inline void putRecordText(std::string& record, size_t offset, size_t size, const std::string& text)
{
    const std::string cut = text.substr(0, size - 1);
    record.replace(offset, size, cut + std::string(size - cut.size(), '\0'));
}

} // namespace kvanalysis
