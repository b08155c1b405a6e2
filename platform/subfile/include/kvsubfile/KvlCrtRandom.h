#pragma once
// The C run-time's srand/rand generator of the platform the containers were
// first written on, spelled out so that every program and build makes the
// same scrambling key stream from the same seed.
#include <cstdint>

class KvlCrtRandom
{
public:
    explicit KvlCrtRandom(std::uint32_t seed) : m_state(seed) {}

    // 0 to 32767, as rand() gives.
    int Next()
    {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7fffu);
    }

private:
    std::uint32_t m_state;
};
