/*
 * Moves text into and out of fixed-size areas and reads integers strictly. CutToField holds the
 * size rule, one byte kept for the NUL, and both ReadRecord and WriteToArea go through it.
 */
#include "FieldText.h"

#include <charconv>
#include <cstring>

namespace pvapi {

std::string CutToField(std::string_view text, size_t fieldSize)
{
    if (fieldSize == 0)
        return {};
    if (text.size() < fieldSize)
        return std::string(text);
    // "ab€" is 5 bytes; for a field of 5, end starts at 4, steps back over two continuation bytes
    // to 2, and "ab" is left.
    size_t end = fieldSize - 1;
    // Back off over continuation bytes to the start of the cut character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

std::string ReadRecord(const char* record, size_t recordSize)
{
    if (record == nullptr || recordSize == 0)
        return {};
    return CutToField(std::string_view(record, strnlen(record, recordSize)), recordSize);
}

void WriteToArea(char* area, size_t areaSize, std::string_view text)
{
    if (area == nullptr || areaSize == 0)
        return;
    const std::string cut = CutToField(text, areaSize);
    std::memcpy(area, cut.data(), cut.size());
    area[cut.size()] = '\0';
}

bool ReadInteger(std::string_view text, long long& value)
{
    const bool plus = !text.empty() && text.front() == '+';
    // std::from_chars takes no plus sign, so it is removed first; "+-5" is then refused
    // explicitly.
    if (plus)
        text.remove_prefix(1);
    if (text.empty() || (plus && text.front() == '-'))
        return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12x" stops early and gives false although value is already 12, so callers may use value
    // only on true.
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace pvapi
