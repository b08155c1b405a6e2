/*
 * Recognises short repeating patterns of control bytes and keeps their expansion plans in a small
 * table. Find confirms a pattern in the history and has Use look it up or replace the entry found
 * longest ago; Last and Opening only read what Find left there. The plans returned point into the
 * table, so a later Find may overwrite them.
 */
#include "hostrleperiod.h"

#include "hostrlewide.h"

const HostRleShuffle* HostRlePlans::Find(HostRleRunHistory history, uint64_t candidates)
{
    for (; candidates != 0; candidates &= candidates - 1) {
        // The mark for p runs is the top bit of byte p - 1: bit 15 gives 15 / 8 + 1 = 2. Taking
        // the lowest bit first tries shorter patterns first.
        size_t runs = size_t(__builtin_ctzll(candidates)) / 8 + 1;
        if (history.Repeats(runs)) {
            // The last `runs` control bytes in the order the runs came.
            uint64_t pattern = __builtin_bswap64(uint64_t(history.recent)) >> (8 * (8 - runs));
            return Use(pattern, runs);
        }
    }
    return nullptr;
}

// Finds or makes the pattern's plan; the plan found least recently makes way.
const HostRleShuffle* HostRlePlans::Use(uint64_t pattern, size_t runs)
{
    size_t oldest = 0;
    for (size_t i = 0; i < kPlans; ++i) {
        if (plans_[i].runs == runs && plans_[i].pattern == pattern) {
            oldest = i;
            break;
        }
        if (plans_[i].used < plans_[oldest].used)
            oldest = i;
    }
    Entry& entry = plans_[oldest];
    entry.used = ++uses_;
    last_ = oldest;
    if (entry.runs != runs || entry.pattern != pattern) {
        uint8_t controls[HostRleRunHistory::kMaxRuns];
        for (size_t i = 0; i < runs; ++i)
            controls[i] = uint8_t(pattern >> (8 * i));
        entry.pattern = pattern;
        entry.runs = runs;
        // A pattern too long for a plan keeps its entry too, so meeting it again returns null
        // without planning anew.
        entry.usable = HostRleShufflePlan(controls, runs, &entry.plan);
        unsigned shift = unsigned(8 * oldest);
        firsts_ = (firsts_ & ~(uint64_t(0xFF) << shift)) | (pattern & 0xFF) << shift;
        usable_ = (usable_ & ~(uint64_t(0x80) << shift)) | uint64_t(entry.usable ? 0x80 : 0) << shift;
    }
    return entry.usable ? &entry.plan : nullptr;
}

const HostRleShuffle* HostRlePlans::Last() const
{
    return last_ < kPlans && plans_[last_].usable ? &plans_[last_].plan : nullptr;
}

const HostRleShuffle* HostRlePlans::Opening(const uint8_t* in, size_t available) const
{
    uint64_t candidates = HostRleRunHistory::ZeroBytes(firsts_ ^ in[0] * HostRleRunHistory::kOnes) & usable_;
    for (; candidates != 0; candidates &= candidates - 1) {
        const Entry& entry = plans_[size_t(__builtin_ctzll(candidates)) / 8];
        // Two whole periods must be available, which keeps the reads of in[at] below within the
        // coded bytes.
        if (2 * entry.plan.codedStride > available)
            continue;
        size_t at = 0, j = 0;
        for (; j < 2 * entry.runs; ++j) {
            uint8_t control = uint8_t(entry.pattern >> (8 * (j % entry.runs)));
            if (in[at] != control)
                break;
            at += HostRleCodedSize(control);
        }
        if (j == 2 * entry.runs)
            return &entry.plan;
    }
    return nullptr;
}
