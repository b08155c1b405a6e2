// The key stream: the password repeated, one generation of the game of life
// over its bits, then the run-time generator seeded by the sum of the
// password's characters; bytes are XORed with it a word at a time.
#include "DulScramble.h"

#include "KvlCrtRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>

namespace DulScramble {
namespace {

void SetCell(char* grid, unsigned a, unsigned b, unsigned width, bool value)
{
    const unsigned bit = a * width + b;
    const unsigned char mask = static_cast<unsigned char>(1u << (bit % 8));
    if (value)
        grid[bit / 8] = static_cast<char>(grid[bit / 8] | mask);
    else
        grid[bit / 8] = static_cast<char>(grid[bit / 8] & ~mask);
}

// The grid's bits (bit a * columns + b is cell a, b), one byte a cell.
std::vector<unsigned char> Cells(const char* grid, unsigned columns, unsigned rows)
{
    std::vector<unsigned char> cells(static_cast<std::size_t>(rows) * columns);
    for (std::size_t bit = 0; bit < cells.size(); ++bit)
        cells[bit] = (static_cast<unsigned char>(grid[bit / 8]) >> (bit % 8)) & 1u;
    return cells;
}

// One generation on a torus: the eight neighbours of each cell are the
// cells one row and one column either way, wrapping at the edges (so a grid
// one cell wide or high counts a cell more than once).
void Mutate(const char* grid, char* next, unsigned columns, unsigned rows)
{
    const std::vector<unsigned char> cells = Cells(grid, columns, rows);
    for (unsigned r = 0; r < rows; ++r) {
        const unsigned char* up = cells.data() + static_cast<std::size_t>((r + rows - 1) % rows) * columns;
        const unsigned char* row = cells.data() + static_cast<std::size_t>(r) * columns;
        const unsigned char* down = cells.data() + static_cast<std::size_t>((r + 1) % rows) * columns;
        for (unsigned c = 0; c < columns; ++c) {
            const unsigned left = c == 0 ? columns - 1 : c - 1;
            const unsigned right = c + 1 == columns ? 0 : c + 1;
            const int neighbours = up[left] + up[c] + up[right] + row[left] + row[right] + down[left] + down[c]
                                   + down[right];
            SetCell(next, r, c, columns, row[c] ? (neighbours == 2 || neighbours == 3) : neighbours == 3);
        }
    }
}

} // namespace

void BuildKey(const std::string& password, unsigned keyLength, std::vector<char>& block)
{
    const unsigned n = keyLength;
    const unsigned p = static_cast<unsigned>(password.size());
    block.assign(2 * n, 0);
    char* key = block.data();
    char* work = key + n;

    for (unsigned i = 0; i < n; ++i)
        key[i] = password[i % p];

    const unsigned side = static_cast<unsigned>(std::sqrt(8.0 * n));
    Mutate(key, work, side, side);
    for (unsigned i = 0; i < n; ++i)
        key[i] = static_cast<char>(key[i] ^ work[i]);

    std::int32_t seed = 0;
    for (unsigned i = 0; i < p; ++i)
        seed += static_cast<signed char>(password[i]);
    KvlCrtRandom random(static_cast<std::uint32_t>(seed));
    for (unsigned i = 0; i < n; ++i)
        key[i] = static_cast<char>(key[i] ^ (random.Next() % 256));
}

std::shared_ptr<const std::vector<char>> SharedKey(const std::string& password, unsigned keyLength)
{
    static std::mutex lock;
    static auto* keys = new std::map<std::pair<std::string, unsigned>, std::weak_ptr<const std::vector<char>>>;
    std::lock_guard guard(lock);
    auto& slot = (*keys)[{password, keyLength}];
    if (auto key = slot.lock())
        return key;
    auto key = std::make_shared<std::vector<char>>();
    BuildKey(password, keyLength, *key);
    slot = key;
    return key;
}

unsigned EncryptWords(const char* key, unsigned keyLength, const char* from, char* to, unsigned words,
                      unsigned firstWord)
{
    // The key repeats every n bytes: XOR in runs up to its end, each run a
    // plain loop the compiler can widen.
    const unsigned keyWords = keyLength / 4;
    unsigned w = firstWord;
    while (words > 0) {
        const unsigned run = std::min(words, keyWords - w);
        const char* k = key + 4 * w;
        for (unsigned i = 0; i < 4 * run; ++i)
            to[i] = static_cast<char>(from[i] ^ k[i]);
        from += 4 * run;
        to += 4 * run;
        words -= run;
        w = (w + run == keyWords) ? 0 : w + run;
    }
    return w;
}

void EncryptTail(const char* key, unsigned keyLength, const char* from, char* to, unsigned count, unsigned nextWord)
{
    // Trailing bytes start one word past the next word's key bytes; at the
    // last word that is the first byte after the stream.
    unsigned index = 4 * nextWord + 4;
    for (unsigned i = 0; i < count; ++i) {
        to[i] = static_cast<char>(from[i] ^ key[index]);
        index = (index >= keyLength - 1) ? 0 : index + 1;
    }
}

void Encrypt(const char* key, unsigned keyLength, const char* from, char* to, unsigned count)
{
    const unsigned next = EncryptWords(key, keyLength, from, to, count / 4, 0);
    EncryptTail(key, keyLength, from + count / 4 * 4, to + count / 4 * 4, count % 4, next);
}

} // namespace DulScramble
