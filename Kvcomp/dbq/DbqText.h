// Texts of the library: Windows-1252 in files, UTF-8 in documents, cut only
// between characters, and copied into fixed fields without overrunning them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dbq {

// Bytes of the UTF-8 character at text (1 for a byte that starts none).
std::size_t CharLength(const char* text);
// The longest prefix of text of at most max bytes that ends between characters.
std::size_t CutLength(std::string_view text, std::size_t max);
std::string FromWindows1252(std::string_view text);
// Copies text into a field of size bytes, cut between characters to leave
// room for the zero byte; false when it had to be cut.
bool CopyToField(char* field, std::size_t size, std::string_view text);
// The zero-terminated text of a field, never reading past it.
std::string_view FieldText(const char* field, std::size_t size);

} // namespace dbq
