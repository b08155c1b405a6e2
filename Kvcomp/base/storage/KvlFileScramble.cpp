// The key stream of KvlFile: the password repeated, one generation of the
// game of life over its bits, then the run-time generator seeded by the sum
// of the password's characters; bytes are XORed with it a word at a time.
#include "KvlCrtRandom.h"
#include "KvlFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

BOOL KvlFile::GetCell(const char* grid, UINT a, UINT b, UINT width)
{
    const UINT bit = a * width + b;
    return (static_cast<unsigned char>(grid[bit / 8]) >> (bit % 8)) & 1u;
}

void KvlFile::SetCell(char* grid, UINT a, UINT b, UINT width, int value)
{
    const UINT bit = a * width + b;
    const unsigned char mask = static_cast<unsigned char>(1u << (bit % 8));
    if (value)
        grid[bit / 8] = static_cast<char>(grid[bit / 8] | mask);
    else
        grid[bit / 8] = static_cast<char>(grid[bit / 8] & ~mask);
}

void KvlFile::Mutate(char* grid, char* next, UINT columns, UINT rows)
{
    for (UINT r = 0; r < rows; ++r) {
        for (UINT c = 0; c < columns; ++c) {
            int neighbours = 0;
            for (UINT dr = rows - 1; dr <= rows + 1; ++dr) {
                for (UINT dc = columns - 1; dc <= columns + 1; ++dc) {
                    if (dr == rows && dc == columns)
                        continue;
                    neighbours += GetCell(grid, (r + dr) % rows, (c + dc) % columns, columns);
                }
            }
            const bool alive = GetCell(grid, r, c, columns);
            SetCell(next, r, c, columns, alive ? (neighbours == 2 || neighbours == 3) : neighbours == 3);
        }
    }
}

void KvlFile::InitEncrypt()
{
    const UINT n = static_cast<UINT>(m_keyLength);
    const UINT p = static_cast<UINT>(m_password.GetLength());
    const char* password = m_password;
    m_key->block.assign(2 * n, 0);
    char* key = m_key->block.data();
    char* work = key + n;

    for (UINT i = 0; i < n; ++i)
        key[i] = password[i % p];

    const UINT side = static_cast<UINT>(std::sqrt(8.0 * n));
    Mutate(key, work, side, side);
    for (UINT i = 0; i < n; ++i)
        key[i] = static_cast<char>(key[i] ^ work[i]);

    std::int32_t seed = 0;
    for (UINT i = 0; i < p; ++i)
        seed += static_cast<signed char>(password[i]);
    KvlCrtRandom random(static_cast<std::uint32_t>(seed));
    for (UINT i = 0; i < n; ++i)
        key[i] = static_cast<char>(key[i] ^ (random.Next() % 256));
}

UINT KvlFile::EncryptWords(const char* from, char* to, UINT words, UINT firstWord) const
{
    // The key repeats every n bytes: XOR in runs up to its end, each run a
    // plain loop the compiler can widen.
    const char* key = m_key->block.data();
    const UINT keyWords = static_cast<UINT>(m_keyLength) / 4;
    UINT w = firstWord;
    while (words > 0) {
        const UINT run = std::min(words, keyWords - w);
        const char* k = key + 4 * w;
        for (UINT i = 0; i < 4 * run; ++i)
            to[i] = static_cast<char>(from[i] ^ k[i]);
        from += 4 * run;
        to += 4 * run;
        words -= run;
        w = (w + run == keyWords) ? 0 : w + run;
    }
    return w;
}

void KvlFile::EncryptTail(const char* from, char* to, UINT count, UINT nextWord) const
{
    // Trailing bytes start one word past the next word's key bytes; at the
    // last word that is the first byte after the stream.
    const char* key = m_key->block.data();
    const UINT n = static_cast<UINT>(m_keyLength);
    UINT index = 4 * nextWord + 4;
    for (UINT i = 0; i < count; ++i) {
        to[i] = static_cast<char>(from[i] ^ key[index]);
        index = (index >= n - 1) ? 0 : index + 1;
    }
}

void KvlFile::Encrypt(const char* from, char* to, UINT count) const
{
    const UINT next = EncryptWords(from, to, count / 4, 0);
    EncryptTail(from + count / 4 * 4, to + count / 4 * 4, count % 4, next);
}
