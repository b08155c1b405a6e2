// Texts moved between callers' fixed-size areas and message fields: cut to
// a field's size on a character boundary, read from a record that may lack
// its NUL, and decimal integers read strictly.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pvapi {

// At most fieldSize - 1 bytes of text, never ending inside a UTF-8 character.
std::string CutToField(std::string_view text, size_t fieldSize);
// The text of a caller's record of recordSize bytes, up to its NUL and never
// past the record; cut to the record on a character boundary.
std::string ReadRecord(const char* record, size_t recordSize);
// Copies text, cut to the area, with its NUL, into an area of areaSize bytes.
void WriteToArea(char* area, size_t areaSize, std::string_view text);
// A whole decimal integer with an optional sign; false otherwise.
bool ReadInteger(std::string_view text, long long& value);

} // namespace pvapi
