// The liar between a client and the host: requests pass unchanged, replies
// are read whole and passed on, but for the one reply the plan names, which
// is passed on as the plan's fault makes it.
#pragma once

#include "faults.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace kvliar {

// The plan of the session in progress and how many replies it has seen,
// across the session's connections. A plan file, when given, is read again
// at every connection: a new plan starts a new count.
class Sessions {
public:
    Sessions(Plan fixed, std::string planFile) : plan_(fixed), planFile_(std::move(planFile)) {}
    // The plan for a new connection.
    void refresh();
    // Counts a reply; the plan when it is the planned one, else none.
    Plan nextReply();

private:
    std::mutex lock_;
    Plan plan_;
    std::string planFile_;
    std::string planText_;
    uint32_t replies_ = 0;
};

// Serves one client connection until either side ends it.
void serveConnection(int client, uint16_t hostPort, Sessions& sessions);

} // namespace kvliar
