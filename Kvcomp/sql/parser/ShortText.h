// Word-wise reads and copies of the short texts that symbols and keys
// mostly are; none touches a byte past its text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kvsql {

inline std::uint32_t Load32(const char* text)
{
    std::uint32_t word;
    std::memcpy(&word, text, sizeof word);
    return word;
}

inline std::uint64_t Load64(const char* text)
{
    std::uint64_t word;
    std::memcpy(&word, text, sizeof word);
    return word;
}

// The `length` (1 to 8) bytes at `text` as one little-endian word: two
// reads that may overlap.
inline std::uint64_t LoadShort(const char* text, int length)
{
    if (length >= 4)
        return Load32(text) | static_cast<std::uint64_t>(Load32(text + length - 4)) << (8 * (length - 4));
    std::uint64_t word = static_cast<unsigned char>(text[0]);
    if (length > 1)
        word |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[1])) << 8;
    if (length > 2)
        word |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[2])) << 16;
    return word;
}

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
