// Starting the query or report program from the suite's folder and
// connecting to the very instance started.
#pragma once

#include <kvdde/Ddeml.h>

#include <string>

namespace kvldde {

struct Program {
    const char* file;
    const char* service;
    const char* topic;
};
inline constexpr Program kQueryProgram {"orvel", "Orvel", "System"};
inline constexpr Program kReportProgram {"orvelpro", "OrvelPro", "Command"};

// The wait for the service ends when the program ends, or after this long.
inline constexpr int kConnectWaitMs = 30000;

HCONV startAndConnect(DWORD inst, const Program& program, bool serverSwitch);
HCONV connectOnce(DWORD inst, const std::string& service, const std::string& topic);

} // namespace kvldde
