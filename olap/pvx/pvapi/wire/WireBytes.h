// The control bytes of the analysis server's text messages, and 32-bit
// big-endian numbers as the frames and items carry them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pvapi {

constexpr char kSTX = 0x02;
constexpr char kETX = 0x03;
constexpr char kDC1 = 0x11;
constexpr char kGS = 0x1D;

inline void PutBigEndian32(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

inline void SetBigEndian32(char* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
}

inline uint32_t GetBigEndian32(const unsigned char* at)
{
    return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | uint32_t(at[3]);
}

// A field's text may hold none of the bytes that delimit fields and
// messages: DC1, ETX, STX (nor NUL, which no C text can hold).
inline bool IsPlainField(std::string_view text)
{
    return text.find_first_of(std::string_view("\x11\x03\x02\0", 4)) == std::string_view::npos;
}

} // namespace pvapi
