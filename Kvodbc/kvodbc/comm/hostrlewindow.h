// HostRleWindows: expansion of coded data whose runs follow no pattern, 64
// coded bytes at a time. The places of a window's control bytes are found
// together by byte permutes (AVX-512 VBMI), so the runs are put out without
// each waiting on the load of its control byte to learn where the next one is.
#pragma once

#include "hostrleperiod.h"

#include <cstddef>
#include <cstdint>

struct HostRleWindowed {
    const uint8_t* in;  // the next control byte,
    uint8_t* out;       // and where its run goes
    size_t runs;        // whole runs expanded
};

// Expands whole runs from the control byte at `in`, window by window, while
// a window's coded bytes and the 64 after them (its last runs' operands) end
// before `inEnd` and each run's 64-byte store ends before `outEnd`; stops
// after a chunk of windows whose last runs may open a pattern. Those runs'
// control bytes go into `history`, so a pattern is seen as soon as it
// starts. Only with HostRleShuffleAvailable(); else, or with no room, it
// expands nothing.
HostRleWindowed HostRleExpandWindows(const uint8_t* in, const uint8_t* inEnd, uint8_t* out, uint8_t* outEnd,
                                     HostRleRunHistory& history);
