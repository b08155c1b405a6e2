// The fuzz input read as (position high byte, position low byte, value)
// triples written over a copy of a sound stored form, so that most runs load
// something close to valid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

template <class Byte>
std::vector<Byte> OverwritePairs(const std::vector<Byte>& sound, const uint8_t* data, size_t size)
{
    std::vector<Byte> changed = sound;
    for (size_t i = 0; i + 2 < size; i += 3)
        changed[(size_t(data[i]) << 8 | data[i + 1]) % changed.size()] = data[i + 2];
    return changed;
}
