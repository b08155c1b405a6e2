// The lies: what becomes of the one reply a plan names. Every choice inside
// (which byte, which item, by how much) comes from the plan's seed, so the
// same plan tells the same lie.
#pragma once

#include "framing.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kvliar {

enum class Fault {
    None,        // every reply as the host sent it
    Flip,        // one byte of the message changed
    Cut,         // the message ends early, framed as if complete
    ItemLength,  // an item's length made longer or shorter
    Count,       // a count inside an item (columns, rows, messages) changed
    Kind,        // an item's kind made one no reader knows
    Request,     // an item names another request
    Repeat,      // the reply sent twice
    Drop,        // the reply never sent
    Reorder,     // the reply held back and sent after the next one
    Stall,       // the reply and everything after it held back for good
    Delay,       // the reply sent late (a fifth of a second)
    Close,       // the connection closed in the middle of the reply
    Date,        // a digit of a date text in a row made a byte the rows' check lets pass
};

std::optional<Fault> faultNamed(const std::string& name);
const char* faultName(Fault fault);

struct Plan {
    Fault fault = Fault::None;
    uint32_t reply = 0;  // which reply of the session, from 1
    uint64_t seed = 0;
};

// What the liar does with the planned reply.
struct Lie {
    Bytes wire;              // the bytes to send now (framed)
    bool sendTwice = false;  // Repeat
    bool holdForNext = false; // Reorder
    bool stall = false;      // Stall and Drop: nothing goes out now
    bool stopAfter = false;  // Stall: nothing more goes out at all
    bool closeAfter = false; // Close
    int delayMs = 0;         // Delay
};

// Applies the plan's fault to the message.
Lie tell(const Plan& plan, const Bytes& message);

} // namespace kvliar
