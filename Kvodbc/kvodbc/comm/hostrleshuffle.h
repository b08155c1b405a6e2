// HostRleShuffle: expansion of coded data that repeats one pattern of runs,
// a whole period per step: the period's control bytes are checked together
// and its bytes put in place by byte permutes (AVX-512 VBMI processors).
#pragma once

#include <cstddef>
#include <cstdint>

struct HostRleShuffle {
    static constexpr size_t kCodedMax = 128;
    static constexpr size_t kExpandedMax = 256;
    // Per expanded byte, its coded byte's offset in the planned periods;
    // 0x40 (a blank) where `sourced` has no bit.
    alignas(64) uint8_t index[kExpandedMax];
    alignas(64) uint8_t expected[kCodedMax];  // each control byte at its offset
    uint64_t sourced[kExpandedMax / 64];
    uint64_t controls[kCodedMax / 64];        // the offsets of the control bytes
    uint8_t periodsBefore[kCodedMax];         // per coded offset, the whole periods before it
    size_t codedStride;                       // of one period
    size_t expandedStride;
    size_t periods;                           // of the pattern, planned back to back
};

// True when this processor has the byte permutes the plans need and they
// are not set aside.
bool HostRleShuffleAvailable();
// Sets the byte permutes aside, or takes them up again where the processor
// has them, so that tests also run the paths of processors without them.
void HostRleSetShuffleAside(bool aside);

// Plans as many periods of the `runs` runs with these control bytes as a
// plan holds, so that one step loads, checks and stores several rows; false
// when a single period's coded or expanded bytes pass what a plan holds.
bool HostRleShufflePlan(const uint8_t* controls, size_t runs, HostRleShuffle* plan);

struct HostRleShuffled {
    const uint8_t* in;  // where the coded bytes and the target go on,
    uint8_t* out;       // between runs
    size_t periods;     // whole periods expanded
    bool poor;          // stopped as its resumes gave too few periods
};

// Expands whole periods at in/out while the coded bytes keep to the
// pattern, up to the last period that fits before inEnd and outEnd. A
// period that leaves the pattern is expanded run by run, and the pattern
// taken up where it resumes within a few runs; when a few resumes in a row
// give only a few periods each, it stops with `poor` set. (Positions go in
// and out by value: the caller's stay in registers.)
HostRleShuffled HostRleShuffleRepeat(const HostRleShuffle& plan, const uint8_t* in, const uint8_t* inEnd, uint8_t* out,
                                     uint8_t* outEnd);
