/*
 * Caches parsed trees in small sets picked by a hash of text, length and entry; a hit is confirmed
 * by comparing the text itself. A Find that misses leaves its hash for the Keep that follows the
 * parse. Keep at first only notes a sighting, and stores a tree once the same hash, length and
 * entry come again. Stored trees live in the memo's own arena, while a hit hands out a new copy.
 */
#include "ParseMemo.h"

#include "DulAbstractSyntaxTree.h"
#include "ShortText.h"

#include <cstring>
#include <utility>

namespace kvsql {

ParseMemo::~ParseMemo()
{
    // Frees the trees while m_arena, destroyed only after this body, still exists.
    Clear();
}

namespace {

constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

std::uint64_t Mix(std::uint64_t hash, std::uint64_t word)
{
    hash = (hash ^ word) * kMultiplier;
    return hash ^ (hash >> 29);
}

} // namespace

std::uint32_t ParseMemo::Hash(const char* text, int length, int entry)
{
    // Eight bytes a step; the last step reads the last eight bytes, which
    // may overlap the step before.
    std::uint64_t hash = Mix(static_cast<std::uint64_t>(length) << 32 | static_cast<std::uint32_t>(entry), 0);
    int at = 0;
    for (; at + 8 <= length; at += 8)
        hash = Mix(hash, Load64(text + at));
    // With 11 characters the loop reads bytes 0 to 7 and this step bytes 3 to 10; with 8 nothing
    // is left.
    if (at < length)
        hash = Mix(hash, length >= 8 ? Load64(text + length - 8) : LoadShort(text, length));
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

bool ParseMemo::Matches(const Entry& kept, std::uint32_t hash, const char* text, int length, int entry)
{
    return kept.tree && kept.hash == hash && kept.entry == entry && kept.text.size() == static_cast<size_t>(length) &&
           std::memcmp(kept.text.data(), text, static_cast<size_t>(length)) == 0;
}

DulAbstractSyntaxTree* ParseMemo::Find(const char* text, int length, int entry, int& subQueries)
{
    if (length > kLongestText)
        return nullptr;
    const std::uint32_t hash = Hash(text, length, entry);
    m_lastMiss = Miss{text, length, entry, hash};
    // Hash 300 falls in set 44, entries 88 and 89.
    Entry* set = m_entries + (hash % kSets) * kWays;
    for (int way = 0; way < kWays; ++way) {
        if (!Matches(set[way], hash, text, length, entry))
            continue;
        // The tree found becomes the newest of its set.
        for (int i = way; i > 0; --i)
            std::swap(set[i], set[i - 1]);
        m_lastMiss = Miss();
        subQueries = set[0].subQueries;
        return new DulAbstractSyntaxTree(*set[0].tree, 1);
    }
    return nullptr;
}

void ParseMemo::Keep(const char* text, int length, int entry, const DulAbstractSyntaxTree& tree, int subQueries)
{
    if (length > kLongestText)
        return;
    // Keep follows the Find that missed this text, which hashed it already.
    const bool found = m_lastMiss.text == text && m_lastMiss.length == length && m_lastMiss.entry == entry;
    // The miss is recognised by its pointer, not its characters, so the text must stay unchanged
    // between Find and Keep.
    const std::uint32_t hash = found ? m_lastMiss.hash : Hash(text, length, entry);
    m_lastMiss = Miss();
    if (SeenBefore(hash, length, entry))
        Store(m_entries + (hash % kSets) * kWays, hash, text, length, entry, tree, subQueries);
}

bool ParseMemo::SeenBefore(std::uint32_t hash, int length, int entry)
{
    const std::uint32_t set = hash % kSets;
    Sighting* sightings = m_sightings + set * kSightings;
    for (int i = 0; i < kSightings; ++i) {
        if (sightings[i].hash == hash && sightings[i].length == length && sightings[i].entry == entry)
            return true;
    }
    // Slots are reused in turn: a fifth new text in a set overwrites the first.
    Sighting& next = sightings[m_nextSighting[set]];
    next = Sighting{hash, entry, length};
    m_nextSighting[set] = static_cast<unsigned char>((m_nextSighting[set] + 1) % kSightings);
    return false;
}

void ParseMemo::Store(Entry* set, std::uint32_t hash, const char* text, int length, int entry,
                      const DulAbstractSyntaxTree& tree, int subQueries)
{
    Entry& oldest = set[kWays - 1];
    // The text to be replaced is not counted; over the limit, the set stays as it was.
    if (m_keptBytes - oldest.text.size() + static_cast<size_t>(length) > kKeptBytes)
        return;
    delete oldest.tree;
    // Null until the copy is complete, so Matches skips this entry if an allocation below throws.
    oldest.tree = nullptr;
    m_keptBytes -= oldest.text.size();
    oldest.text.assign(text, static_cast<size_t>(length));
    m_keptBytes += oldest.text.size();
    {
        AstArena::Scope scope(m_arena);
        oldest.tree = new DulAbstractSyntaxTree(tree, 1);
    }
    oldest.hash = hash;
    oldest.entry = entry;
    oldest.subQueries = subQueries;
    for (int i = kWays - 1; i > 0; --i)
        std::swap(set[i], set[i - 1]);
}

void ParseMemo::Clear()
{
    for (Entry& kept : m_entries) {
        delete kept.tree;
        kept.tree = nullptr;
        // Store subtracts this size from m_keptBytes, which restarts at 0, so a leftover text
        // would make it wrap.
        kept.text.clear();
    }
    m_keptBytes = 0;
    for (Sighting& sighting : m_sightings)
        sighting = Sighting();
}

} // namespace kvsql
