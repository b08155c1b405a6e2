// The record of set-value requests a job receives: one line NAME=VALUE per
// request appended to the file named by --record-values, so that a test can
// read back what the client asked of the host.
#pragma once

#include <string>

namespace kvhost {

struct ServerValue;

// Appends the request to the record file; nothing when none is named.
void recordSetValue(const std::string& file, const std::string& name, const ServerValue& value);

} // namespace kvhost
