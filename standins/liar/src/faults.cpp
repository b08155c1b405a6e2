/*
 * Makes the planned fault out of one reply message. The entry point copies the message, lets a
 * seeded generator choose which bytes to damage, then sets the flags for faults of delivery and
 * frames the result for the wire. Damage is done before framing, so the block headers fit the
 * damaged message. All draws come from one generator in a fixed order: adding, removing or moving
 * a draw changes what existing seeds produce.
 */
#include "faults.h"

#include <algorithm>
#include <array>
#include <random>
#include <vector>

namespace kvliar {

namespace {

struct Named {
    Fault fault;
    const char* name;
};

// The size must match the entries: a larger one would leave entries with a null name, which
// faultNamed would then compare with a string.
constexpr std::array<Named, 14> kNames = {{
    {Fault::None, "none"},       {Fault::Flip, "flip"},       {Fault::Cut, "cut"},
    {Fault::ItemLength, "length"}, {Fault::Count, "count"},   {Fault::Kind, "kind"},
    {Fault::Request, "request"}, {Fault::Repeat, "repeat"},   {Fault::Drop, "drop"},
    {Fault::Reorder, "reorder"}, {Fault::Stall, "stall"},     {Fault::Delay, "delay"},
    {Fault::Close, "close"},     {Fault::Date, "date"},
}};

using Random = std::mt19937_64;

// Gives an index from 0 to n - 1. For n of 0 it gives 0, because n - 1 would wrap round to the
// largest size_t.
size_t pick(Random& random, size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(random); }

// Where an item of this kind keeps a count, from the item's start; 0: none.
size_t countOffset(uint16_t kind)
{
    switch (kind) {
    case 0x0400:
    case 0x0407: return 10;  // columns, after a word not used
    case 0x0402:
    case 0x0403:
    case 0x0406: return 8;  // messages, entries, rows
    default: return 0;
    }
}

void flip(Random& random, Bytes& m)
{
    // One bit is toggled, so the byte is sure to differ: 0x40 with bit 3 becomes 0x48.
    m[pick(random, m.size())] ^= static_cast<uint8_t>(1u << pick(random, 8));
}

void changeLength(Random& random, Bytes& m, const Item& item)
{
    // No delta is 0, so the length is sure to change. Only the two length bytes are written; the
    // data stays, so a reader that follows the lengths lands off the next item: 20 with +2 claims
    // 22.
    static constexpr int kDeltas[] = {-6, -2, -1, 1, 2, 6, 300};
    int length = item.length + kDeltas[pick(random, std::size(kDeltas))];
    put16(m, item.at, static_cast<uint16_t>(std::max(length, 0)));
}

void changeCount(Random& random, Bytes& m, const std::vector<Item>& items)
{
    std::vector<Item> counted;
    // The two bytes of the count must lie inside the item, so kind 0x0402 with its count at 8
    // needs a length of at least 10.
    for (const Item& i : items)
        if (countOffset(i.kind) != 0 && i.length >= countOffset(i.kind) + 2)
            counted.push_back(i);
    // A reply with no count in it gets a wrong length instead, so the plan still damages it.
    if (counted.empty()) {
        changeLength(random, m, items[pick(random, items.size())]);
        return;
    }
    const Item& item = counted[pick(random, counted.size())];
    size_t at = item.at + countOffset(item.kind);
    static constexpr int kDeltas[] = {-3, -1, 1, 2};
    int count = get16(m, at);
    // One draw in four writes 0, the others shift the count a little. A shift below zero becomes
    // count + 1: a count of 2 with -3 would be -1, so 3 is written and not 65535.
    int changed = pick(random, 4) == 0 ? 0 : count + kDeltas[pick(random, std::size(kDeltas))];
    put16(m, at, static_cast<uint16_t>(changed < 0 ? count + 1 : changed));
}

void changeRequest(Random& random, Bytes& m, const Item& item)
{
    // Byte 7 is the last of the eight bytes itemsOf requires of an item, so it exists. Adding 1 to
    // 3 modulo 256 cannot give the old value back: 254 + 3 becomes 1.
    size_t at = item.at + 7;
    m[at] = static_cast<uint8_t>(m[at] + 1 + pick(random, 3));
}

// Whether a date text in the host's code (yyyy-mm-dd: digits F0 to F9,
// dashes 60) starts here.
bool dateTextAt(const Bytes& m, size_t at, size_t end)
{
    static constexpr char kShape[] = "dddd-dd-dd";
    // The size of kShape counts its closing null, hence the - 1 for ten characters. The caller
    // keeps at below end, so the subtraction cannot wrap.
    if (end - at < sizeof kShape - 1)
        return false;
    for (size_t i = 0; i + 1 < sizeof kShape; ++i) {
        uint8_t b = m[at + i];
        if (kShape[i] == 'd' ? (b < 0xF0 || b > 0xF9) : b != 0x60)
            return false;
    }
    return true;
}

// One digit of a date text in a row item becomes 0x54: è in the host's
// code, but 'T' in ASCII, so a check of the characters of a date lets it
// pass. A reply without a date goes as it came.
void spoilDate(Random& random, Bytes& m, const std::vector<Item>& items)
{
    std::vector<size_t> dates;
    for (const Item& item : items) {
        if (item.kind != 0x0401 && item.kind != 0x0406)
            continue;
        size_t end = std::min(m.size(), item.at + item.length);
        // Starts after the eight bytes of the item's header and tries every offset, since where
        // the columns lie in a row is not known here.
        for (size_t at = item.at + 8; at < end; ++at)
            if (dateTextAt(m, at, end))
                dates.push_back(at);
    }
    if (dates.empty())
        return;
    // The offsets of the digits in yyyy-mm-dd; 4 and 7 are left out because the dashes stand
    // there. Offset 8 turns 2024-03-14 into 2024-03-è4.
    static constexpr size_t kDigits[] = {0, 1, 2, 3, 5, 6, 8, 9};
    m[dates[pick(random, dates.size())] + kDigits[pick(random, std::size(kDigits))]] = 0x54;
}

// Faults that change the bytes of the message itself.
void mutate(Fault fault, Random& random, Bytes& m)
{
    // Date stands after Request in the enum, so it must be handled before the range check below
    // turns it away.
    if (fault == Fault::Date) {
        spoilDate(random, m, itemsOf(m));
        return;
    }
    // Relies on the order of the enum: the faults from Flip to Request change bytes, and those
    // from Repeat to Close are left to tell.
    if (fault < Fault::Flip || fault > Fault::Request)
        return;
    std::vector<Item> items = itemsOf(m);
    // Without a readable item there is nothing for the other faults to aim at, so they flip a bit
    // too.
    if (items.empty() || fault == Fault::Flip) {
        flip(random, m);
        return;
    }
    const Item& item = items[pick(random, items.size())];
    switch (fault) {
    // Keeps at least one byte and drops at least one: of 20 bytes, 1 to 19 stay. An item was
    // found, so the size is at least 8 here.
    case Fault::Cut: m.resize(1 + pick(random, m.size() - 1)); break;
    case Fault::ItemLength: changeLength(random, m, item); break;
    case Fault::Count: changeCount(random, m, items); break;
    case Fault::Kind: put16(m, item.at + 2, pick(random, 2) ? 0x0777 : 0x0000); break;
    case Fault::Request: changeRequest(random, m, item); break;
    default: break;
    }
}

} // namespace

// Names must match exactly. No match gives nullopt, which the command line refuses and a plan file
// treats as no fault.
std::optional<Fault> faultNamed(const std::string& name)
{
    for (const Named& n : kNames)
        if (name == n.name)
            return n.fault;
    return std::nullopt;
}

const char* faultName(Fault fault)
{
    for (const Named& n : kNames)
        if (n.fault == fault)
            return n.name;
    return "?";
}

Lie tell(const Plan& plan, const Bytes& message)
{
    Random random(plan.seed);
    Lie lie;
    Bytes m = message;
    mutate(plan.fault, random, m);
    switch (plan.fault) {
    case Fault::Repeat: lie.sendTwice = true; break;
    case Fault::Reorder: lie.holdForNext = true; break;
    case Fault::Drop: lie.stall = true; break;
    // Drop sets stall alone, so later replies still go out; stopAfter is what silences the rest of
    // the connection.
    case Fault::Stall: lie.stall = lie.stopAfter = true; break;
    case Fault::Delay: lie.delayMs = 200; break;
    case Fault::Close: lie.closeAfter = true; break;
    default: break;
    }
    lie.wire = frameMessage(m);
    // Cuts the framed bytes, unlike Cut, so the block header still announces data that never
    // comes. The size drawn is below the full one and may be 0, or end inside the header.
    if (plan.fault == Fault::Close)
        lie.wire.resize(pick(random, lie.wire.size()));
    return lie;
}

} // namespace kvliar
