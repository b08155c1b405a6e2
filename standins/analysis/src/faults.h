// The lies the stand-in tells on one reply of a connection, as its plan
// names: changed replies, wrong lengths, extra, cut or missing bytes.
#pragma once

#include "wire.h"

#include <string>

namespace kvanalysis {

// What to send for one reply, and what the connection does after it.
struct Sending {
    std::string bytes;  // the frame(s) to write
    bool close = false; // close the connection after writing
    bool stall = false; // answer nothing from now on
};

// The reply changed before it is written (code, not-understood, status, fields).
void changeReply(const std::string& fault, Reply& reply);
// The written frame changed (close, stall, long, short, item, item-top, extra).
Sending changeFrame(const std::string& fault, const std::string& body);

} // namespace kvanalysis
