// ParseMemo: the trees of recent successful parses, by grammar entry and text,
// so that a text parsed again is copied instead of parsed. The object model
// parses the same clause texts many times while it validates and writes a
// statement, and a copy costs a fraction of a parse.
#pragma once

#include "AstArena.h"

#include <cstddef>
#include <cstdint>
#include <string>

class DulAbstractSyntaxTree;

namespace kvsql {

class ParseMemo {
public:
    ParseMemo() = default;
    ~ParseMemo();
    ParseMemo(const ParseMemo&) = delete;
    ParseMemo& operator=(const ParseMemo&) = delete;

    // A new copy of the tree kept for `length` characters of `text` at
    // `entry`, with the count of sub-queries its parse gave; null when none
    // is kept.
    DulAbstractSyntaxTree* Find(const char* text, int length, int entry, int& subQueries);
    // Called with each successful parse. The second time a text is parsed,
    // keeps a copy of `tree` (with its right peers) in place of the oldest
    // tree of its set: most texts are parsed once, and copying their trees
    // would cost more than it saves.
    void Keep(const char* text, int length, int entry, const DulAbstractSyntaxTree& tree, int subQueries);
    void Clear();

private:
    struct Entry {
        std::uint32_t hash = 0;
        int entry = 0;
        int subQueries = 0;
        std::string text;
        DulAbstractSyntaxTree* tree = nullptr;
    };
    // What tells a text seen once from others without keeping it.
    struct Sighting {
        std::uint32_t hash = 0;
        int entry = 0;
        int length = -1;
    };
    static constexpr int kSets = 128;
    static constexpr int kWays = 2;
    static constexpr int kSightings = 4;
    // Longer texts are seldom parsed twice and would hold much memory; the
    // texts kept hold at most kKeptBytes together (their trees take some
    // hundred bytes a character at most).
    static constexpr int kLongestText = 8192;
    static constexpr std::size_t kKeptBytes = 64 * 1024;

    static std::uint32_t Hash(const char* text, int length, int entry);
    static bool Matches(const Entry& kept, std::uint32_t hash, const char* text, int length, int entry);
    // Whether the text was seen before (the hash may rarely mistake another
    // text for it, which costs only a copy); notes it when it was not.
    bool SeenBefore(std::uint32_t hash, int length, int entry);
    void Store(Entry* set, std::uint32_t hash, const char* text, int length, int entry,
               const DulAbstractSyntaxTree& tree, int subQueries);

    // Set s holds m_entries[s * kWays] (the newest) to m_entries[s * kWays + kWays - 1].
    Entry m_entries[kSets * kWays];
    // Set s has seen the texts of m_sightings[s * kSightings...], the newest
    // at m_nextSighting[s] - 1.
    Sighting m_sightings[kSets * kSightings];
    unsigned char m_nextSighting[kSets] = {};
    // The text the last Find did not find, with its hash.
    struct Miss {
        const char* text = nullptr;
        int length = 0;
        int entry = 0;
        std::uint32_t hash = 0;
    };
    Miss m_lastMiss;
    std::size_t m_keptBytes = 0;
    // The kept trees are carved together, apart from the trees handed out.
    AstArena m_arena;
};

} // namespace kvsql
