// Copies of the short texts that tree symbols mostly are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kvsql {

// Moves the bytes of one `Word` at `text` to `out`.
template <class Word>
inline void MoveWord(char* out, const char* text)
{
    Word word;
    std::memcpy(&word, text, sizeof word);
    std::memcpy(out, &word, sizeof word);
}

// Most symbols are a few characters, too short for a library call to pay:
// up to 16 go as two word moves that may overlap, reading and writing only
// the text's own characters.
inline void CopyShortText(char* out, const char* text, std::size_t length)
{
    if (length > 16) {
        std::memcpy(out, text, length);
    } else if (length >= 8) {
        MoveWord<std::uint64_t>(out, text);
        MoveWord<std::uint64_t>(out + length - 8, text + length - 8);
    } else if (length >= 4) {
        MoveWord<std::uint32_t>(out, text);
        MoveWord<std::uint32_t>(out + length - 4, text + length - 4);
    } else if (length > 0) {
        // 1 to 3 characters: the first, the middle and the last cover them.
        out[0] = text[0];
        out[length / 2] = text[length / 2];
        out[length - 1] = text[length - 1];
    }
}

} // namespace kvsql
