/*
 * Applies the byte-wise steps to a buffer in place without resetting, so successive calls on one
 * object continue the same chain.
 */
#include "Scrambler.h"

namespace pvapi {

void Scrambler::Scramble(char* bytes, size_t n, const SessionKey& key)
{
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>(Scramble(static_cast<uint8_t>(bytes[i]), key));
}

void Scrambler::Unscramble(char* bytes, size_t n, const SessionKey& key)
{
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>(Unscramble(static_cast<uint8_t>(bytes[i]), key));
}

} // namespace pvapi
