#include "faults.h"

#include <array>
#include <random>

namespace kvliar {

namespace {

struct Named {
    Fault fault;
    const char* name;
};

constexpr std::array<Named, 13> kNames = {{
    {Fault::None, "none"},       {Fault::Flip, "flip"},       {Fault::Cut, "cut"},
    {Fault::ItemLength, "length"}, {Fault::Count, "count"},   {Fault::Kind, "kind"},
    {Fault::Request, "request"}, {Fault::Repeat, "repeat"},   {Fault::Drop, "drop"},
    {Fault::Reorder, "reorder"}, {Fault::Stall, "stall"},     {Fault::Delay, "delay"},
    {Fault::Close, "close"},
}};

using Random = std::mt19937_64;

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
    m[pick(random, m.size())] ^= static_cast<uint8_t>(1u << pick(random, 8));
}

void changeLength(Random& random, Bytes& m, const Item& item)
{
    static constexpr int kDeltas[] = {-6, -2, -1, 1, 2, 6, 300};
    int length = item.length + kDeltas[pick(random, std::size(kDeltas))];
    put16(m, item.at, static_cast<uint16_t>(std::max(length, 0)));
}

void changeCount(Random& random, Bytes& m, const std::vector<Item>& items)
{
    std::vector<Item> counted;
    for (const Item& i : items)
        if (countOffset(i.kind) != 0 && i.length >= countOffset(i.kind) + 2)
            counted.push_back(i);
    if (counted.empty()) {
        changeLength(random, m, items[pick(random, items.size())]);
        return;
    }
    const Item& item = counted[pick(random, counted.size())];
    size_t at = item.at + countOffset(item.kind);
    static constexpr int kDeltas[] = {-3, -1, 1, 2};
    int count = get16(m, at);
    int changed = pick(random, 4) == 0 ? 0 : count + kDeltas[pick(random, std::size(kDeltas))];
    put16(m, at, static_cast<uint16_t>(changed < 0 ? count + 1 : changed));
}

void changeRequest(Random& random, Bytes& m, const Item& item)
{
    size_t at = item.at + 7;
    m[at] = static_cast<uint8_t>(m[at] + 1 + pick(random, 3));
}

// Faults that change the bytes of the message itself.
void mutate(Fault fault, Random& random, Bytes& m)
{
    if (fault < Fault::Flip || fault > Fault::Request)
        return;
    std::vector<Item> items = itemsOf(m);
    if (items.empty() || fault == Fault::Flip) {
        flip(random, m);
        return;
    }
    const Item& item = items[pick(random, items.size())];
    switch (fault) {
    case Fault::Cut: m.resize(1 + pick(random, m.size() - 1)); break;
    case Fault::ItemLength: changeLength(random, m, item); break;
    case Fault::Count: changeCount(random, m, items); break;
    case Fault::Kind: put16(m, item.at + 2, pick(random, 2) ? 0x0777 : 0x0000); break;
    case Fault::Request: changeRequest(random, m, item); break;
    default: break;
    }
}

} // namespace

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
    case Fault::Stall: lie.stall = lie.stopAfter = true; break;
    case Fault::Delay: lie.delayMs = 200; break;
    case Fault::Close: lie.closeAfter = true; break;
    default: break;
    }
    lie.wire = frameMessage(m);
    if (plan.fault == Fault::Close)
        lie.wire.resize(pick(random, lie.wire.size()));
    return lie;
}

} // namespace kvliar
