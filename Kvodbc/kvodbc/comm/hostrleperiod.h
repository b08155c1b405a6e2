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

    unsigned __int128 recent = 0;  // the latest 16, the latest in the low byte
    uint64_t older = 0;            // the 8 before them
    size_t fresh = 0;              // how many of the 24 count

    // `notes` holds the control bytes of the `runs` runs taken (1-8), the
    // last in its low byte.
    void Took(size_t runs, uint64_t notes)
    {
        unsigned shift = unsigned(8 * runs);
        older = (shift < 64 ? older << shift : 0) | uint64_t(recent >> (128 - shift));
        recent = (recent << shift) | (shift < 64 ? notes & ((uint64_t(1) << shift) - 1) : notes);
        fresh = fresh + runs < kWindow ? fresh + runs : kWindow;
    }
    // A byte with its top bit for each pattern length whose run that far
    // back equals the last run (with false marks above a true one at times,
    // which Repeats turns down); byte 0 for one run.
    uint64_t Candidates() const
    {
        constexpr uint64_t kOnes = 0x0101010101010101;
        uint64_t differ = uint64_t(recent >> 8) ^ (uint64_t(recent & 0xFF) * kOnes);
        return fresh >= 3 ? (differ - kOnes) & ~differ & (kOnes << 7) : 0;
    }
    // True when the last 3 * runs control bytes repeat with period `runs`.
    bool Repeats(size_t runs) const
    {
        using Bits = unsigned __int128;
        Bits before = (recent >> (8 * runs)) | (Bits(older) << (128 - 8 * runs));
        Bits kept = runs == kMaxRuns ? ~Bits(0) : (Bits(1) << (16 * runs)) - 1;
        return 3 * runs <= fresh && ((recent ^ before) & kept) == 0;
    }
};

class HostRlePlans
{
public:
    // The plan for the next runs when the history's last runs repeat a
    // pattern of 1-8 runs at least three times (the shortest such pattern)
    // and the pattern fits a plan; else null. `candidates` is the
    // history's Candidates().
    const HostRleShuffle* Find(HostRleRunHistory history, uint64_t candidates);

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
    Entry plans_[kPlans];
};
