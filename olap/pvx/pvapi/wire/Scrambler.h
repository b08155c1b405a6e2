// The session scrambling of the analysis server's text: a 20-byte key agreed
// in the handshake, chained over each scrambled unit from key[0] and a
// previous byte of 0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pvapi {

using SessionKey = std::array<uint8_t, 20>;

class Scrambler {
public:
    // Starts a new unit: key index 0, previous byte 0.
    void Reset()
    {
        index_ = 0;
        previous_ = 0;
    }
    uint8_t Scramble(uint8_t plain, const SessionKey& key)
    {
        uint8_t c = plain ^ previous_ ^ key[index_];
        Step(c);
        return c;
    }
    // The chain runs on the received byte, not the plain one.
    uint8_t Unscramble(uint8_t received, const SessionKey& key)
    {
        uint8_t p = received ^ previous_ ^ key[index_];
        Step(received);
        return p;
    }
    void Scramble(char* bytes, size_t n, const SessionKey& key);
    void Unscramble(char* bytes, size_t n, const SessionKey& key);

private:
    void Step(uint8_t sent)
    {
        previous_ = sent;
        index_ = (index_ + 1) % 20;
    }

    unsigned index_ = 0;
    uint8_t previous_ = 0;
};

} // namespace pvapi
