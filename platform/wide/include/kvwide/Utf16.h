// UTF-16 text (the ODBC wide character, two bytes a unit) to and from the
// PC's UTF-8 text. Ill-formed input becomes U+FFFD, never lost silently.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

std::string YUtf16ToUtf8(const uint16_t* units, size_t count);
std::u16string YUtf8ToUtf16(std::string_view text);
// The units before the first zero unit, at most `limit`.
size_t YUtf16Length(const uint16_t* units, size_t limit);
