// HostRleRunHistory and HostRlePlans: the control bytes of the last runs
// the run-by-run expander took, and the shuffle plans of the short patterns
// they were found to repeat, as rows of fixed-width fields code.
#pragma once

#include "hostrleshuffle.h"

#include <cstddef>
#include <cstdint>

// A small value the expander keeps in registers: the control bytes are
// never stored byte by byte, as wide loads of bytes just stored would wait.
struct HostRleRunHistory {
    static constexpr size_t kWindow = 24;  // control bytes kept
    static constexpr size_t kMaxRuns = 8;  // longest pattern
    static constexpr uint64_t kOnes = 0x0101010101010101;

    unsigned __int128 recent = 0;  // the latest 16, the latest in the low byte
    uint64_t older = 0;            // the 8 before them
    size_t fresh = 0;              // how many of the 24 count

    // `notes` holds the control bytes of the `runs` runs taken, the last in
    // its low byte; of more than 8 runs only the last 8 are known.
    void Took(size_t runs, uint64_t notes)
    {
        if (runs >= 8) {  // whole words move
            older = runs == 8 ? uint64_t(recent >> 64) : 0;
            recent = runs == 8 ? recent << 64 | notes : notes;
            fresh = runs == 8 && fresh + 8 < kWindow ? fresh + 8 : runs == 8 ? kWindow : 8;
            return;
        }
        unsigned shift = unsigned(8 * runs);
        older = older << shift | uint64_t(recent >> (128 - shift));
        recent = recent << shift | (notes & ((uint64_t(1) << shift) - 1));
        fresh = fresh + runs < kWindow ? fresh + runs : kWindow;
    }
    // A byte with its top bit for each pattern length p whose last two runs
    // equal the two p runs before them (with, at times, false marks above a
    // true one, which Repeats turns down); byte 0 for p = 1.
    uint64_t Candidates() const
    {
        uint64_t last = uint64_t(recent);
        uint64_t differ = ZeroBytes(uint64_t(recent >> 8) ^ (last & 0xFF) * kOnes);
        uint64_t differNext = ZeroBytes(uint64_t(recent >> 16) ^ (last >> 8 & 0xFF) * kOnes);
        return fresh >= 3 ? differ & differNext : 0;
    }
    // True when the last 3 * runs control bytes repeat with period `runs`.
    bool Repeats(size_t runs) const
    {
        using Bits = unsigned __int128;
        Bits before = (recent >> (8 * runs)) | (Bits(older) << (128 - 8 * runs));
        Bits kept = runs == kMaxRuns ? ~Bits(0) : (Bits(1) << (16 * runs)) - 1;
        return 3 * runs <= fresh && ((recent ^ before) & kept) == 0;
    }

    // The top bit of each byte of `word` that is zero (and at times of a
    // byte above one, which callers check again).
    static uint64_t ZeroBytes(uint64_t word) { return (word - kOnes) & ~word & (kOnes << 7); }
};

class HostRlePlans
{
public:
    // The plan for the next runs when the history's last runs repeat a
    // pattern of 1-8 runs at least three times (the shortest such pattern)
    // and the pattern fits a plan; else null. `candidates` is the
    // history's Candidates().
    const HostRleShuffle* Find(HostRleRunHistory history, uint64_t candidates);
    // The plan found last, while it is kept; else null. Rows of one
    // reply code alike from block to block.
    const HostRleShuffle* Last() const;
    // A kept plan whose pattern's control bytes stand at `in` for two
    // whole periods, so that a pattern met before is taken up again without
    // three periods of looking; else null.
    const HostRleShuffle* Opening(const uint8_t* in, size_t available) const;

private:
    static constexpr size_t kPlans = 8;  // patterns, each in the phases met
    struct Entry {
        uint64_t pattern = 0;  // its first run in the low byte
        size_t runs = 0;       // 0: unused
        uint64_t used = 0;     // when last found, to let the oldest go
        bool usable = false;   // false: the pattern is longer than a plan holds
        HostRleShuffle plan;
    };
    const HostRleShuffle* Use(uint64_t pattern, size_t runs);

    uint64_t uses_ = 0;
    size_t last_ = kPlans;  // the entry found last
    uint64_t firsts_ = 0;   // per usable entry its first control byte, to pick out openings at once
    uint64_t usable_ = 0;   // 0x80 in the byte of each usable entry
    Entry plans_[kPlans];
};
